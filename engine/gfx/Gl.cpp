/*
 * Looks up each listed GL function through SDL and publishes the complete table in `gl`.
 */
#include "engine/gfx/Gl.h"

#include <SDL.h>

namespace engine::gfx {

GlApi gl;

bool LoadGl(const char*& missing) {
  // Filled aside first, so a missing function leaves `gl` as it was.
  GlApi loaded;
#define VORLANE_GL_LOAD(name)                                                       \
  loaded.name = reinterpret_cast<decltype(loaded.name)>(SDL_GL_GetProcAddress("gl" #name)); \
  if (!loaded.name) {                                                              \
    missing = "gl" #name;                                                          \
    return false;                                                                  \
  }
  VORLANE_GL_FUNCTIONS(VORLANE_GL_LOAD)
#undef VORLANE_GL_LOAD
  gl = loaded;
  return true;
}

}  // namespace engine::gfx
