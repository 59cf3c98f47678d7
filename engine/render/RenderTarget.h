#pragma once

#include <string>

namespace engine {

// An image a camera or an effect draws into, as a description: the viewer makes the pixels.
struct RenderTarget {
  std::string name;
  int width = 0;
  int height = 0;
  int depthBits = 0;
  // Made ready to draw into (Create); a description only until then.
  bool created = false;

  bool Create() { return created = width > 0 && height > 0; }
};

}  // namespace engine
