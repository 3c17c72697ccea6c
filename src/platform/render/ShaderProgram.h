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
    void Use() const;
    // -1 when the uniform does not exist (or was optimised out): glUniform ignores -1.
    int Uniform(const char* name) const;
    unsigned Name() const { return program_; }

private:
    unsigned program_ = 0;
    unsigned generation_ = 0;
};
