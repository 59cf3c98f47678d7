/*
 * Draws the grading pass with one lookup texture, and fades to another by running blendAmount down
 * to 0. During the fade the pass shows target_; on completion target_ becomes lookupTexture, so
 * the picture doesn't jump.
 */
#include "engine/addons/ColorGrading.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/tween/Tweens.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(ColorGrading)

void ColorGrading::Read(Fields& f) {
  f.field("blendAmount", blendAmount).field("lookupTexture", lookupTexture);
}

void ColorGrading::BlendTo(std::string texture, float duration, std::function<void()> done) {
  if (blend_) blend_->Kill();
  target_ = std::move(texture);
  // The completion goes through a Ref, so it can find the component gone and still run done.
  Ref<ColorGrading> self(this);
  auto t = world().System<Tweens>().Group("effects").Float(
      blendAmount, 0.0f, duration, [this](const float& v) { blendAmount = v; }, this);
  t->SetTimeBase(TimeBase::Unscaled);
  t->OnComplete([self, done = std::move(done)] {
    // The texture is handed over before done runs, because done may call BlendTo again and
    // overwrite target_.
    if (ColorGrading* g = self.Get()) g->lookupTexture = g->target_;
    if (done) done();
  });
  blend_ = t;
  if (duration <= 0.0f) t->Complete();
}

void ColorGrading::StopBlend() {
  if (blend_) blend_->Kill();
  blend_.reset();
}

bool ColorGrading::blending() const {
  return blend_ && blend_->isPlaying();
}

void ColorGrading::OnRenderImage(const RenderTarget& source, const RenderTarget& destination) {
  Material m("ColorGrading", "Hidden/ColorGrading");
  m.SetFloat("_Blend", blendAmount);
  m.SetTexture("_LookupTex", blending() ? target_ : lookupTexture);
  world().System<RenderSystem>().Blit(source, destination, &m, 0);
}

}  // namespace engine
