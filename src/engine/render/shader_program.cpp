/*
 * Turns a pair of GLSL sources into one linked GL program, or logs GL's own message and gives
 * false. Both stages are compiled before either result is checked, so one Build can report faults
 * in both. The program name is stored only after a successful link, so a failed Build leaves the
 * object as it was.
 */
#include "engine/render/shader_program.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <vector>

#include "engine/core/log.h"

namespace engine {

namespace {
GLuint Compile(const char* name, GLenum type, const char* src) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // At least one zeroed char, so an empty log still prints as a terminated string.
    std::vector<char> log(static_cast<size_t>(std::max(len, 1)));
    glGetShaderInfoLog(s, len, nullptr, log.data());
    Log::Error("Cannot compile the {} shader of {}: {}",
               type == GL_VERTEX_SHADER ? "vertex" : "fragment", name, log.data());
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

bool ShaderProgram::Build(const char* name, const char* vs, const char* fs) {
  GLuint v = Compile(name, GL_VERTEX_SHADER, vs);
  GLuint f = Compile(name, GL_FRAGMENT_SHADER, fs);
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Attached shaders are only flagged here; GL frees them together with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(static_cast<size_t>(std::max(len, 1)));
    glGetProgramInfoLog(p, len, nullptr, log.data());
    Log::Error("Cannot link the shader program {}: {}", name, log.data());
    glDeleteProgram(p);
    return false;
  }
  program_ = p;
  return true;
}

int ShaderProgram::Uniform(const char* uniformName) const {
  return program_ ? glGetUniformLocation(program_, uniformName) : -1;
}

}  // namespace engine
