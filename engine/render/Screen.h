#pragma once

#include "engine/base/Vec.h"
#include "engine/scene/WorldSystem.h"

namespace engine {

// The size of the game's screen in pixels. A setting: the headless game and tests choose it.
class Screen final : public WorldSystem {
 public:
  using WorldSystem::WorldSystem;

  static constexpr int DEFAULT_WIDTH = 1280;
  static constexpr int DEFAULT_HEIGHT = 720;

  int width() const { return width_; }
  int height() const { return height_; }
  Vec2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  // Sizes below one pixel are raised to one.
  void SetSize(int width, int height) {
    width_ = width < 1 ? 1 : width;
    height_ = height < 1 ? 1 : height;
  }

 private:
  int width_ = DEFAULT_WIDTH;
  int height_ = DEFAULT_HEIGHT;
};

}  // namespace engine
