#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/render/ImageEffect.h"

namespace engine {

class Tween;

// A colour-grading screen effect: a lookup texture and a blend amount, where 1 shows the
// picture ungraded and 0 fully graded (values below 0 are allowed and push further).
// BlendTo fades to a new lookup texture on real time and calls back once.
class ColorGrading : public ImageEffect {
  VORLANE_COMPONENT(ColorGrading)

 public:
  void Read(Fields& f) override;

  float blendAmount = 1.0f;
  std::string lookupTexture;

  // From now: the target texture shows more and more until the amount reaches 0 after
  // `duration` real seconds; then the target is the lookup texture and done runs.
  void BlendTo(std::string texture, float duration, std::function<void()> done = {});
  bool blending() const;
  // Stops a running blend where it stands, without its callback.
  void StopBlend();
  const std::string& targetTexture() const { return target_; }

  void OnRenderImage(const RenderTarget& source, const RenderTarget& destination) override;

 private:
  std::string target_;
  std::shared_ptr<Tween> blend_;
};

}  // namespace engine
