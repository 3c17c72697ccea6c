/*
 * Turns GLSL source into a linked program: the defines are spliced in, each stage is compiled, and
 * Link joins the two. Shader objects are needed only until the link, so Build deletes both
 * whatever the outcome. The program is stored with the GpuContext generation it was made in, and
 * is deleted only while that generation is current. On failure the driver's log goes to err, which
 * must not be null.
 */
#include "platform/render/ShaderProgram.h"

#include <vector>

#include <GLES3/gl3.h>

#include "platform/render/GpuContext.h"

namespace {

GLuint Compile(GLenum type, const std::string& source, std::string* err) {
    GLuint s = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zeroed byte, so log.data() is a terminated string even when the driver
        // reports no log.
        std::vector<char> log(static_cast<size_t>(std::max(len, 1)));
        glGetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
        *err = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Puts the defines after "#version ...\n", which must stay the first line.
std::string WithDefines(const char* source, const std::string& defines) {
    std::string s(source);
    size_t eol = s.find('\n');
    // Without a line break the source comes back unchanged and the defines are dropped. The
    // defines need their own final newline, or the last one runs into the next source line.
    if (eol == std::string::npos) return s;
    return s.substr(0, eol + 1) + defines + s.substr(eol + 1);
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    // After a context change the same number may name another program, so a stale one is left
    // alone.
    if (program_ && generation_ == GpuContext::Current()) glDeleteProgram(program_);
}

unsigned ShaderProgram::CompileShader(bool vertex, const char* source, const std::string& defines, std::string* err) {
    return Compile(vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, WithDefines(source, defines), err);
}

void ShaderProgram::DeleteShader(unsigned shader) {
    if (shader) glDeleteShader(shader);
}

bool ShaderProgram::Build(const char* vs, const char* fs, const std::string& defines, std::string* err) {
    GLuint v = CompileShader(true, vs, defines, err);
    if (!v) return false;
    GLuint f = CompileShader(false, fs, defines, err);
    const bool ok = f && Link(v, f, err);
    glDeleteShader(v);
    DeleteShader(f);
    return ok;
}

bool ShaderProgram::Link(unsigned v, unsigned f, std::string* err) {
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // An attached shader survives glDeleteShader until its program goes; detaching lets the
    // caller's delete free it.
    glDetachShader(p, v);
    glDetachShader(p, f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(std::max(len, 1)));
        glGetProgramInfoLog(p, static_cast<GLsizei>(log.size()), nullptr, log.data());
        *err = std::string("link: ") + log.data();
        glDeleteProgram(p);
        return false;
    }
    // The old program is replaced only after a successful link, so a failed one leaves it usable.
    // Uniform locations fetched before a relink must be fetched again.
    if (program_ && generation_ == GpuContext::Current()) glDeleteProgram(program_);
    program_ = p;
    generation_ = GpuContext::Current();
    return true;
}

void ShaderProgram::Use() const { glUseProgram(program_); }

int ShaderProgram::Uniform(const char* name) const { return glGetUniformLocation(program_, name); }
