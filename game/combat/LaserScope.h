#pragma once

#include <cstdint>
#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class LineRenderer;
class Renderer;
class Tween;
}  // namespace engine

namespace vorlane {

class PerFrameRaycast;

// The laser sight on a gun model's "WeaponNodes": a line from the node along its forward axis
// to what the per-frame ray beside it strikes (or to the ray's length), with a pulsing width,
// scrolling textures and a dot on the struck surface. Locking a target widens the line and the
// dot over a short tween; unlocking snaps both back.
class LaserScope : public engine::Component {
  VORLANE_COMPONENT(LaserScope)

 public:
  void Read(engine::Fields& f) override;
  void Awake() override;
  void Update() override;

  // The layers the beam stops at (handed to the per-frame ray).
  void SetLayerMask(std::uint32_t mask);
  void SetShow(bool doShow) { show_ = doShow; }
  bool show() const { return show_; }
  void SetTargeted(bool value);
  bool targeted() const { return targeted_; }
  // Line width base (the pulse rises from it to the top width) and the dot's size.
  void SetLineWidth(float w);
  void SetPointerWidth(float w);

  PerFrameRaycast* raycast() const { return raycast_.Get(); }
  engine::LineRenderer* line() const { return line_.Get(); }
  engine::GameObject* dot() const { return pointer.Get(); }
  engine::Renderer* dotRenderer() const { return dotRenderer_.Get(); }
  float width() const { return width_; }
  float currentMinWidth() const { return minWidth_; }
  float currentMaxWidth() const { return maxWidth_; }
  float deltaWidth() const { return deltaWidth_; }

  static constexpr float texScale = 0.4f;
  static constexpr float noiseScale = 0.1f;
  static constexpr float texScaleTargeted = 0.2f;
  static constexpr float noiseScaleTargeted = 0.3f;
  static constexpr float pointerScale = 0.009f;
  static constexpr float targetDuration = 0.1f;
  static constexpr float pointerOffset = 0.028f;

  float scrollSpeed = 0.5f;
  float pulseSpeed = 1.5f;
  float noiseSize = 1.0f;
  float textureScale = 0.1f;
  float maxWidth = 0.4f;
  float minWidth = 0.2f;
  float aniDir = 1.0f;
  engine::Ref<engine::GameObject> pointer;
  float maxWidthTargeted = 0.0f;
  float minWidthTargeted = 0.0f;
  float targetedPointerScale = 0.0f;

 private:
  void StopTweens();
  void Draw(float length);

  engine::Ref<engine::LineRenderer> line_;
  engine::Ref<engine::Renderer> dotRenderer_;
  engine::Ref<PerFrameRaycast> raycast_;
  std::shared_ptr<engine::Tween> widthTween_;
  std::shared_ptr<engine::Tween> pointerTween_;
  bool show_ = true;
  bool targeted_ = false;
  float minWidth_ = 0.2f;
  float maxWidth_ = 0.4f;
  float deltaWidth_ = 0.2f;
  float pulseTime_ = 1.5f;
  float width_ = 0.2f;
};

}  // namespace vorlane
