#pragma once

#include <string>
#include <vector>

#include "engine/base/Vec.h"

namespace engine {

// A plain copy of the physics state for tests and tools.
struct PhysicsDebugView {
  struct Body {
    std::string name;  // the body's object path
    int layer = 0;
    bool kinematic = false;
    bool sleeping = false;
    int colliders = 0;  // solid colliders in its shape
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
  };
  struct Collider {
    std::string name;  // object path
    std::string type;
    int layer = 0;
    bool trigger = false;
    std::string body;  // the body's object path, empty when static
  };
  struct Contact {
    std::string a, b;  // object paths, ordered by creation
    bool trigger = false;
    int points = 0;
  };
  std::vector<Body> bodies;
  std::vector<Collider> colliders;
  std::vector<Contact> contacts;  // the pairs touching after the last step
  long long steps = 0;
};

}  // namespace engine
