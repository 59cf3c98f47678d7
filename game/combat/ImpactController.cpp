/*
 * Plays short additive hit clips, weighted by how a blow lines up with the body's own axes. Start
 * sets up the named clips once; after that a hit only picks clips and restarts them. An empty
 * impactFront is the off switch: Start clears it when the body can't react on every side, and
 * OnHit then plays nothing.
 */
#include "game/combat/ImpactController.h"

#include "engine/anim/Animation.h"
#include "engine/base/Vector.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(ImpactController)

void ImpactController::Read(engine::Fields& f) {
  f.field("impactFront", impactFront)
      .field("impactBack", impactBack)
      .field("impactLeft", impactLeft)
      .field("impactRight", impactRight)
      .field("impactForce", impactForce);
}

void ImpactController::Start() {
  animation_ = GetComponent<engine::Animation>();
  if (impactFront.empty()) return;
  if (impactBack.empty() || impactLeft.empty() || impactRight.empty() || !animation_) {
    // Without every side the reactions would be lopsided; the body takes none.
    impactFront.clear();
    return;
  }
  SetupAnimations(impactFront);
  SetupAnimations(impactBack);
  SetupAnimations(impactLeft);
  SetupAnimations(impactRight);
}

void ImpactController::SetupAnimations(const std::vector<std::string>& impactAnimations) {
  for (const std::string& name : impactAnimations) SetupAnimation(name);
}

void ImpactController::SetupAnimation(std::string_view impactAnimation) {
  engine::AnimationState* s = animation_ ? animation_->State(impactAnimation) : nullptr;
  // A name without a clip is only warned about here; StartAnimation later skips it silently.
  if (!s) {
    world().log().Warningf("[Warning] ImpactController on '{}': no clip \"{}\"",
                           gameObject().name(), impactAnimation);
    return;
  }
  s->SetWrapMode(engine::WrapMode::Once);
  s->SetBlendMode(engine::AnimationBlendMode::Additive);
  s->SetLayer(IMPACT_LAYER);
}

// The blow is turned into the body's own space, jittered, flattened and normalized, so its x and z
// become the clip weights and a diagonal blow plays two clips. If that leaves (0.6, 0, 0.8) and r
// is 0.75, a front clip gets 0.6 and a right clip 0.45.
void ImpactController::OnHit(engine::Vec3 direction) {
  engine::Vec3 d = transform().InverseTransformDirection(direction) +
                   world().random().insideUnitSphere() * 0.2f;
  d.y = 0.0f;
  d = engine::Normalize(d);
  if (impactFront.empty()) return;
  const float r = world().random().Range(0.6f, 1.0f);
  if (d.z > 0.0f) PlayOne(impactFront, d.z * r);
  if (d.z < 0.0f) PlayOne(impactBack, -d.z * r);
  if (d.x < 0.0f) PlayOne(impactLeft, -d.x * r);
  if (d.x > 0.0f) PlayOne(impactRight, d.x * r);
}

void ImpactController::PlayOne(const std::vector<std::string>& clips, float weight) {
  if (clips.empty()) return;
  const int i = world().random().Range(0, static_cast<int>(clips.size()));
  StartAnimation(clips[static_cast<size_t>(i)], weight);
}

void ImpactController::StartAnimation(std::string_view impactAnimation, float weight) {
  // The negated test turns away a NaN weight as well as zero and below.
  if (!(weight > 0.0f)) return;
  engine::AnimationState* s = animation_ ? animation_->State(impactAnimation) : nullptr;
  if (!s) return;
  s->SetEnabled(true);
  s->SetWeight(weight);
  // Starts one frame into the clip, about 0.033 s at 30 frames a second.
  s->SetTime(1.0f / s->clip().frameRate);
}

}  // namespace vorlane
