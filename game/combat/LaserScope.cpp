/*
 * Draws a pulsing, scrolling beam and places a dot where it lands. Awake finds the parts and
 * derives the targeted sizes; Update then reads the last ray hit each frame and passes the beam's
 * length to Draw. SetTargeted switches between two looks by changing the same working widths and
 * texture scales that Update and Draw read, so a switch shows on the next drawn frame.
 */
#include "game/combat/LaserScope.h"

#include <cmath>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/tween/Tweens.h"
#include "game/combat/PerFrameRaycast.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(LaserScope)

namespace {

constexpr const char* MAIN_TEX = "_MainTex";
constexpr const char* NOISE_TEX = "_NoiseTex";
constexpr const char* TWEEN_GROUP = "LaserScope";
constexpr engine::Vec3 UP{0.0f, 1.0f, 0.0f};

}  // namespace

void LaserScope::Read(engine::Fields& f) {
  f.field("scrollSpeed", scrollSpeed)
      .field("pulseSpeed", pulseSpeed)
      .field("maxWidth", maxWidth)
      .field("minWidth", minWidth)
      .ref("pointer", pointer);
}

void LaserScope::Awake() {
  line_ = GetComponent<engine::LineRenderer>();
  if (!pointer) {
    if (engine::Transform* d = transform().Find("LaserDot")) pointer = &d->gameObject();
  }
  if (engine::GameObject* d = pointer.Get()) dotRenderer_ = d->GetComponent<engine::Renderer>();
  // Both targeted widths derive from maxWidth, not minWidth: with the default 0.4 the pulse runs
  // from 0.6 to 0.8 instead of from 0.2 to 0.4.
  maxWidthTargeted = 2.0f * maxWidth;
  minWidthTargeted = 1.5f * maxWidth;
  targetedPointerScale = 1.8f * pointerScale;
  raycast_ = GetComponent<PerFrameRaycast>();
  // Despite its name, pulseSpeed is used as the seconds of one rise or one fall, so a larger value
  // pulses more slowly.
  pulseTime_ = pulseSpeed;
  SetPointerWidth(pointerScale);
  maxWidth_ = maxWidth;
  minWidth_ = minWidth;
  deltaWidth_ = maxWidth_ - minWidth_;
  width_ = minWidth_;
}

void LaserScope::SetLayerMask(std::uint32_t mask) {
  // Without a ray component, as before Awake has run, the mask is dropped and not kept for later.
  if (PerFrameRaycast* r = raycast_.Get()) r->SetLayerMask(mask);
}

void LaserScope::SetLineWidth(float w) {
  minWidth_ = w;
  // The top width stays where it is, so raising the base narrows the pulse. deltaWidth_ must
  // follow every change of minWidth_, or the peak would drift away from maxWidth_.
  deltaWidth_ = maxWidth_ - w;
}

void LaserScope::SetPointerWidth(float w) {
  if (engine::GameObject* d = pointer.Get()) d->transform().SetLocalScale(engine::Vec3(w));
}

void LaserScope::StopTweens() {
  // A look tween still running would overwrite the look switched to since.
  for (std::shared_ptr<engine::Tween>* t : {&widthTween_, &pointerTween_}) {
    if (*t) (*t)->Kill();
    t->reset();
  }
}

void LaserScope::SetTargeted(bool value) {
  targeted_ = value;
  StopTweens();
  if (!value) {
    textureScale = texScale;
    noiseSize = noiseScale;
    SetPointerWidth(pointerScale);
    maxWidth_ = maxWidth;
    minWidth_ = minWidth;
    deltaWidth_ = maxWidth_ - minWidth_;
    return;
  }
  // The top width jumps at once while the base is tweened up to it. Each tween step goes through
  // SetLineWidth, which also brings deltaWidth_ in line with the new top.
  maxWidth_ = maxWidthTargeted;
  textureScale = texScaleTargeted;
  noiseSize = noiseScaleTargeted;
  engine::TweenGroup& group = world().System<engine::Tweens>().Group(TWEEN_GROUP);
  widthTween_ = group.Float(minWidth_, minWidthTargeted, targetDuration,
                            [this](const float& w) { SetLineWidth(w); }, this);
  // Starting from the dot's present size avoids a jump when the tween begins on a dot that is
  // already enlarged.
  const float from = pointer ? pointer->transform().localScale().x : pointerScale;
  pointerTween_ = group.Float(from, targetedPointerScale, targetDuration,
                              [this](const float& w) { SetPointerWidth(w); }, this);
}

void LaserScope::Update() {
  engine::LineRenderer* line = line_.Get();
  engine::Renderer* dot = dotRenderer_.Get();
  // SetShow only stores the flag; the renderers are switched here, so the change takes effect at
  // the next Update.
  if (!show_) {
    if (dot) dot->SetEnabled(false);
    if (line) line->SetEnabled(false);
    return;
  }
  const engine::Time& time = world().time();
  if (line) {
    line->SetEnabled(true);
    const float t = time.time();
    if (engine::Material* m = line->sharedMaterial().get()) {
      // The noise offset is computed from the clock, while the main offset grows by each frame's
      // step. Their signs differ, so the two textures slide in opposite directions.
      m->SetTextureOffset(NOISE_TEX, engine::Vec2(-t * aniDir * scrollSpeed, 0.0f));
      const float x = m->GetTextureOffset(MAIN_TEX).x;
      m->SetTextureOffset(MAIN_TEX,
                          engine::Vec2(x + time.deltaTime() * aniDir * scrollSpeed, 0.0f));
    }
    // A triangle wave: up over one pulse time, down over the next.
    float phase = 0.0f;
    // A pulse time of zero or less would break the modulo and the division, so the width then
    // rests at its base.
    if (pulseTime_ > 0.0f) {
      // With a pulse time of 1.5 and t = 2, p is 2 and already falling: (3 - 2) / 1.5 gives a
      // phase of 0.67, and widths of 0.2 to 0.4 give 0.33.
      const float p = std::fmod(t, 2.0f * pulseTime_);
      phase = (p <= pulseTime_ ? p : 2.0f * pulseTime_ - p) / pulseTime_;
    }
    width_ = minWidth_ + deltaWidth_ * phase;
    line->startWidth = width_;
    line->endWidth = width_;
  }

  const PerFrameRaycast* ray = raycast_.Get();
  const engine::RaycastHit* hit = ray ? &ray->GetHitInfo() : nullptr;
  if (!hit || !hit->collider) {
    if (dot) dot->SetEnabled(false);
    Draw(ray ? ray->maxDistance : 0.0f);
    return;
  }
  // The ray starts `offset` behind the node but the line starts at the node, so a hit at 5.35 with
  // an offset of 0.35 draws 5 units.
  Draw(hit->distance - ray->offset);
  if (engine::GameObject* d = pointer.Get()) {
    if (dot) dot->SetEnabled(true);
    engine::Transform& dt = d->transform();
    dt.SetPosition(hit->point - pointerOffset * hit->normal);
    dt.SetRotation(engine::FromToRotation(UP, hit->normal));
  }
}

void LaserScope::Draw(float length) {
  engine::LineRenderer* line = line_.Get();
  if (!line) return;
  if (line->positionCount() != 2) line->SetPositionCount(2);
  line->SetPosition(0, engine::Vec3(0.0f));
  line->SetPosition(1, engine::Vec3(0.0f, 0.0f, length));
  if (engine::Material* m = line->sharedMaterial().get()) {
    // Tiling grows with the length, so the pattern keeps its size instead of stretching: 10 units
    // at a scale of 0.4 give 4 repeats.
    m->SetTextureScale(MAIN_TEX, engine::Vec2(length * textureScale, 1.0f));
    m->SetTextureScale(NOISE_TEX, engine::Vec2(length * 0.1f * noiseSize, noiseSize));
  }
}

}  // namespace vorlane
