#pragma once
// One compiled and linked GLES program. Compile and link logs go to *err.
#include <string>

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // defines: extra "#define ..." lines put right after the #version line.
    bool Build(const char* vertexSource, const char* fragmentSource, const std::string& defines, std::string* err);
    // Links shaders made by CompileShader (they stay the caller's to delete), so
    // programs that share a stage compile it once.
    bool Link(unsigned vertexShader, unsigned fragmentShader, std::string* err);
    void Use() const;
    // -1 when the uniform does not exist (or was optimised out): glUniform ignores -1.
    int Uniform(const char* name) const;
    unsigned Name() const { return program_; }

    // One stage with the defines after its #version line; 0 with *err on failure.
    static unsigned CompileShader(bool vertex, const char* source, const std::string& defines, std::string* err);
    static void DeleteShader(unsigned shader);

private:
    unsigned program_ = 0;
    unsigned generation_ = 0;
};
