#pragma once
// A linked GLSL ES 3.00 program with its uniform locations looked up by name once. Render phase
// only; a compile or link fault is one error line with the program's name and GL's log.

#include <cstdint>
#include <string>

namespace engine {

class ShaderProgram {
 public:
  ShaderProgram() = default;
  // No GL in the destructor: the program goes with its context.
  ~ShaderProgram() = default;
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  bool Build(const char* name, const char* vertexSource, const char* fragmentSource);
  bool valid() const { return program_ != 0; }
  uint32_t id() const { return program_; }
  int Uniform(const char* uniformName) const;  // -1 when the program has no such uniform

 private:
  uint32_t program_ = 0;
};

}  // namespace engine
