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
    if (eol == std::string::npos) return s;
    return s.substr(0, eol + 1) + defines + s.substr(eol + 1);
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    if (program_ && generation_ == GpuContext::Current()) glDeleteProgram(program_);
}

bool ShaderProgram::Build(const char* vs, const char* fs, const std::string& defines, std::string* err) {
    GLuint v = Compile(GL_VERTEX_SHADER, WithDefines(vs, defines), err);
    if (!v) return false;
    GLuint f = Compile(GL_FRAGMENT_SHADER, WithDefines(fs, defines), err);
    if (!f) {
        glDeleteShader(v);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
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
    program_ = p;
    generation_ = GpuContext::Current();
    return true;
}

void ShaderProgram::Use() const { glUseProgram(program_); }

int ShaderProgram::Uniform(const char* name) const { return glGetUniformLocation(program_, name); }
