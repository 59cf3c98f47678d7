// The camera rig's ceiling check, screen effects, audio listeners and small queries.
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/base/Mathf.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/core/Manager.h"
#include "game/core/ManagerState.h"
#include "game/fx/FXManager.h"
#include "game/fx/RetroCameraEffect.h"
#include "game/fx/TransparentCeiling.h"
#include "game/player/CameraManager.h"
#include "game/player/PlayerManager.h"

namespace vorlane {

namespace {

// Wait passed to CallLater between setting the retro options and EnableEffects switching the
// component on.
constexpr float ENABLE_EFFECTS_DELAY = 0.01f;

// The roof a ceiling collider belongs to sits two levels up.
TransparentCeiling* RoofOf(const engine::Collider* c) {
  // A missing collider, parent or grandparent gives null, so an empty hit can be passed straight
  // in.
  if (!c) return nullptr;
  engine::Transform* parent = c->transform().parent();
  engine::Transform* grandparent = parent ? parent->parent() : nullptr;
  return grandparent ? grandparent->gameObject().GetComponent<TransparentCeiling>() : nullptr;
}

}  // namespace

// Casts on a countdown, and the last result in ceilHit_ stands between casts. With
// colliderGroupUpdate at 0.1 and a delta of 0.04, the timer goes 0.06, 0.02, -0.02, so every third
// call casts.
void CameraManager::UpdateColliders() {
  ++colliderUpdates_;
  if (!initialized) return;
  ceilingTimer_ -= Manager::deltaTime();
  if (ceilingTimer_ < 0.0f) {
    ceilingTimer_ = colliderGroupUpdate;
    engine::Transform* player = PlayerManager::playerTransform();
    // Having no player counts as a miss, which puts the rig back outdoors.
    const bool hit = player && staticColGroup.CastTo(player->position(), ceilingsLayerMask_);
    // Weather, isOutside_ and the roof change only when the result flips, so the weather is not
    // switched again on each cast. The roof picked on entry is kept until a cast misses.
    if (hit != ceilHit_) {
      if (hit) {
        // A roof without its fading part still counts as indoors; there is just nothing
        // to fade.
        colCeiling_ = RoofOf(staticColGroup.hitCollider.Get());
        Manager::EnableWeather(false);
        isOutside_ = false;
      } else {
        Manager::EnableWeather(true);
        colCeiling_ = nullptr;
        isOutside_ = true;
      }
      ceilHit_ = hit;
    }
  }
  // Runs on every call, not just when a cast is due, so the roof keeps being told while the player
  // is beneath it.
  if (ceilHit_ && colCeiling_) colCeiling_->Colliding();
}

void CameraManager::EnableRetroEffects(bool doEnable) {
  // Recorded even when there is no effect component, since retroEffectsEnabled reports the request
  // and not the component's state.
  retroRequested_ = doEnable;
  if (RetroCameraEffect* r = retroEffects.Get()) {
    if (doEnable) {
      r->SetEnabled(false);
      r->randomGlitches = RetroCameraEffect::GlitchDirections::Vertical;
    } else {
      r->randomGlitches = RetroCameraEffect::GlitchDirections::None;
    }
    r->useScanlines = doEnable;
    r->useStaticNoise = doEnable;
  }
  // Scheduled for both values of doEnable: turning retro off leaves the component enabled with its
  // glitches, scanlines and noise cleared.
  Manager::CallLater(
      *this, [this] { EnableEffects(); }, ENABLE_EFFECTS_DELAY);
}

void CameraManager::EnableEffects() {
  if (retroEffects) retroEffects->SetEnabled(true);
}

bool CameraManager::retroEffectsEnabled() const {
  return retroRequested_;
}

// Shares one colour mode with PoisonEffect, so the latest call wins and switching either off
// returns to Normal.
void CameraManager::DyingEffect(bool activate) {
  if (FXManager* fx = Manager::fx())
    fx->SetMode(activate ? FXManager::ColorMode::RedHue : FXManager::ColorMode::Normal);
}

void CameraManager::PoisonEffect(bool activate) {
  if (FXManager* fx = Manager::fx())
    fx->SetMode(activate ? FXManager::ColorMode::GreenHue : FXManager::ColorMode::Normal);
}

// The UI listener takes over whenever the main camera's object is inactive.
void CameraManager::EnableMainCamera(bool enable) {
  if (engine::Camera* c = main.camera.Get()) c->gameObject().SetActive(enable);
  EnableUIListener(!enable);
}

// The two listeners get opposite states, so that sound is heard from one place at a time.
void CameraManager::EnableUIListener(bool enable) {
  if (world().System<ManagerState>().showTraces)
    world().log().Infof("$N- Enable UI Listener: {}", engine::BoolName(enable));
  if (uiListener_) uiListener_->SetEnabled(enable);
  if (cameraListener) cameraListener->SetEnabled(!enable);
}

// Gives 0 without a camera, so check before dividing by it.
float CameraManager::pixelWidth() const {
  return main.camera ? static_cast<float>(main.camera->pixelWidth()) : 0.0f;
}

float CameraManager::pixelHeight() const {
  return main.camera ? static_cast<float>(main.camera->pixelHeight()) : 0.0f;
}

engine::Vec3 CameraManager::ScreenPointToWorldPointOnPlane(engine::Vec3 screenPoint,
                                                           const engine::Plane& plane,
                                                           const engine::Camera& camera) {
  return PlaneRayIntersection(plane, camera.ScreenPointToRay(screenPoint));
}

engine::Vec3 CameraManager::PlaneRayIntersection(const engine::Plane& plane,
                                                 const engine::Ray& ray) {
  // Starts at 0, so if Raycast leaves it unset the result is the ray's origin.
  float distance = 0.0f;
  plane.Raycast(ray, distance);
  return ray.GetPoint(distance);
}

// Removes at most one full turn before clamping. With limits -30 and 60, 370 becomes 10 and stays
// 10, while 350 is not wrapped and clamps to 60.
float CameraManager::AngleClamp(float rotation, float min, float max) {
  if (rotation < -360.0f) rotation += 360.0f;
  if (rotation > 360.0f) rotation -= 360.0f;
  return engine::mathf::Clamp(rotation, min, max);
}

// True means something on losLayer lies between the camera and the rotator, so the view is
// blocked.
bool CameraManager::TestLOS(std::uint32_t losLayer) const {
  if (!rig.camera || !rig.rotator) return false;
  const engine::Vec3 from = rig.camera->position();
  const engine::Vec3 to = rig.rotator->position();
  const float length = engine::Distance(from, to);
  // A zero length has no direction to cast in. Passing the length keeps colliders beyond the
  // rotator from counting.
  return length > 0.0f && engine::Physics::Raycast(from, to - from, length, losLayer);
}

// True when a collider on the player layers lies between the camera and targetPos.
bool CameraManager::CheckPlayerCollision(engine::Vec3 targetPos) const {
  if (!rig.camera) return false;
  const engine::Vec3 from = rig.camera->position();
  const float length = engine::Distance(from, targetPos);
  return length > 0.0f &&
         engine::Physics::Raycast(from, targetPos - from, length, playerLayerMask_);
}

// Each call covers a share of the remaining turn, so the motion slows near the goal: Rotation 5 at
// a delta of 0.02 covers a tenth.
void CameraManager::SmoothRotateTo(engine::Vec3 targetEuler) {
  if (!rig.camera) return;
  rig.camera->SetRotation(engine::Slerp(rig.camera->rotation(), engine::Euler(targetEuler),
                                        smooth.Rotation * world().time().deltaTime()));
}

void CameraManager::SmoothLookAt(const engine::Transform& t, float rotationSpeed) {
  if (!rig.camera) return;
  const engine::Vec3 d = t.position() - rig.camera->position();
  rig.camera->SetRotation(engine::Slerp(rig.camera->rotation(), engine::LookRotation(d),
                                        Manager::deltaTime() * smooth.Rotation * rotationSpeed));
}

// Unlike the Transform overload, this turns the rotator and not the camera.
void CameraManager::SmoothLookAt(engine::Vec3 v, float rotationSpeed) {
  if (!rig.rotator) return;
  const engine::Vec3 d = v - rig.rotator->position();
  rig.rotator->SetRotation(engine::Slerp(rig.rotator->rotation(), engine::LookRotation(d),
                                         Manager::deltaTime() * smooth.Rotation * rotationSpeed));
}

// A new shake replaces the one in progress; durations do not add up.
void CameraManager::Shake(float dur, float mag) {
  shakeDuration_ = dur;
  shakeMagnitude = mag;
  shake_ = true;
}

// Each call uses up shake time, so call it once per frame. On the call where time runs out, target
// is left unmoved.
void CameraManager::AddShake(engine::Vec3& target) {
  if (!shake_) return;
  shakeDuration_ -= world().time().deltaTime();
  if (shakeDuration_ <= 0.0f) {
    shake_ = false;
    return;
  }
  // The remaining time scales the swing, so it fades out: at magnitude 0.1 the peak is 0.05 with
  // 0.5 left and 0.01 with 0.1 left.
  target.y += std::sin(world().time().time() * 1000.0f) * shakeDuration_ * shakeMagnitude;
}

}  // namespace vorlane
