#pragma once

// The OpenGL calls the renderer makes, loaded at run time through SDL from whatever driver
// the context has. Kept to what OpenGL ES 3.0 also offers, so the same renderer runs on
// phones.
// The prototypes only give the pointer types; nothing calls them directly.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>

namespace engine::gfx {

#define VORLANE_GL_FUNCTIONS(X)                                   \
  X(Clear)                                        \
  X(ClearColor)                              \
  X(Viewport)                                  \
  X(Scissor)                                    \
  X(Enable)                                      \
  X(Disable)                                    \
  X(BlendFunc)                                \
  X(BlendFuncSeparate)                \
  X(DepthMask)                                \
  X(DepthFunc)                                                    \
  X(FrontFace)                                                    \
  X(CullFace)                                \
  X(GetError)                                  \
  X(GetString)                                \
  X(PixelStorei)                            \
  X(ReadPixels)                              \
  X(CreateShader)                          \
  X(ShaderSource)                          \
  X(CompileShader)                        \
  X(GetShaderiv)                            \
  X(GetShaderInfoLog)                  \
  X(DeleteShader)                          \
  X(CreateProgram)                        \
  X(AttachShader)                          \
  X(BindAttribLocation)              \
  X(LinkProgram)                            \
  X(GetProgramiv)                          \
  X(GetProgramInfoLog)                \
  X(DeleteProgram)                        \
  X(UseProgram)                              \
  X(GetUniformLocation)              \
  X(Uniform1i)                                \
  X(Uniform1f)                                \
  X(Uniform2f)                                \
  X(Uniform3f)                                \
  X(Uniform4f)                                \
  X(Uniform1iv)                              \
  X(Uniform3fv)                              \
  X(Uniform4fv)                              \
  X(UniformMatrix4fv)                  \
  X(GenVertexArrays)                    \
  X(DeleteVertexArrays)              \
  X(BindVertexArray)                    \
  X(GenBuffers)                              \
  X(DeleteBuffers)                        \
  X(BindBuffer)                              \
  X(BufferData)                              \
  X(BufferSubData)                        \
  X(VertexAttribPointer)            \
  X(EnableVertexAttribArray)    \
  X(VertexAttribDivisor)            \
  X(DrawArrays)                              \
  X(DrawElements)                          \
  X(DrawElementsInstanced)        \
  X(GenTextures)                            \
  X(DeleteTextures)                      \
  X(BindTexture)                            \
  X(ActiveTexture)                        \
  X(TexImage2D)                              \
  X(TexParameteri)                        \
  X(GenFramebuffers)                    \
  X(DeleteFramebuffers)              \
  X(BindFramebuffer)                    \
  X(FramebufferTexture2D)          \
  X(CheckFramebufferStatus)      \
  X(GenRenderbuffers)                  \
  X(DeleteRenderbuffers)            \
  X(BindRenderbuffer)                  \
  X(RenderbufferStorage)            \
  X(FramebufferRenderbuffer)

struct GlApi {
#define VORLANE_GL_MEMBER(name) decltype(&::gl##name) name = nullptr;
  VORLANE_GL_FUNCTIONS(VORLANE_GL_MEMBER)
#undef VORLANE_GL_MEMBER
};

// The loaded calls; valid once LoadGl has succeeded on a current context.
extern GlApi gl;

// Fills `gl` through SDL_GL_GetProcAddress; false (and the first missing name in `missing`)
// when the driver lacks one.
bool LoadGl(const char*& missing);

// A 2D texture of RGBA (or, single, one-channel) bytes, rows from the top; null pixels leave
// it undefined (render targets).
unsigned MakeTexture(int width, int height, const void* pixels, bool single, bool smooth);

}  // namespace engine::gfx
