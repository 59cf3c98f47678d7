/*
 * Moves a chain of rig transforms after the player and turns, zooms and pitches the camera on it.
 * Awake takes over the settings; Init binds the player and must have run before UpdateCamera moves
 * anything. UpdateCamera looks for a wall, lets orbit, focus or normal play choose the distance
 * and target, then moves scroller and root. ActivateFocus and DeactivateFocus switch the mode and
 * queue callbacks, which run when the camera has settled or returned. ChangeOrientation sets the
 * angles and passes the matching movement axes to the player's motion.
 */
#include "game/player/CameraManager.h"

#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/base/Mathf.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/core/Manager.h"
#include "game/core/Settings.h"
#include "game/fx/AdjustableCameraEffect.h"
#include "game/fx/FOWPlayerRevealer.h"
#include "game/fx/FXManager.h"
#include "game/fx/RetroCameraEffect.h"
#include "game/fx/TransparentCeiling.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMotion.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(CameraManager)

namespace {

// The pitch goal never goes steeper than this.
constexpr float MAX_PITCH = 85.0f;
constexpr float ORBIT_MAX_SPEED = 10.0f;
constexpr float ZOOM_OUT_MAX_SPEED = 10.0f;
constexpr float FOCUS_DISTANCE_SETTLED = 0.05f;
// Compared with a squared distance, so it stands for about 0.16 units.
constexpr float FOCUS_ROOT_SETTLED_SQR = 0.025f;
// Easing creeps towards its goal, so the way out of focus counts as finished this far short of the
// preferred distance. It is wider than PREFERRED_DISTANCE_MARGIN, so the wait can end while the
// camera is still easing.
constexpr float FOCUS_OUT_MARGIN = 0.1f;
constexpr float PREFERRED_DISTANCE_MARGIN = 0.05f;
constexpr float INDOOR_MOVE_PREVIEW = 0.5f;

// Joins the bits of the named layers; an empty list gives 0, a mask with no layer in it.
std::uint32_t MaskOf(const std::vector<std::string>& names) {
  std::uint32_t mask = 0;
  for (const std::string& n : names) mask |= engine::LayerMask::GetMask(n);
  return mask;
}

}  // namespace

void CameraManager::CameraRigTransforms::Read(engine::Fields& f) {
  f.ref("root", root)
      .ref("locationAdjustment", locationAdjustment)
      .ref("rotator", rotator)
      .ref("scroller", scroller)
      .ref("camera", camera)
      .ref("strafer", strafer);
}

void CameraManager::CameraSetup::Read(engine::Fields& f) {
  f.ref("camera", camera)
      .field("rotationSpeed", rotationSpeed)
      .field("preferredDistance", preferredDistance)
      .field("eulerAngles", eulerAngles);
}

void CameraManager::Smooth::Read(engine::Fields& f) {
  f.field("Location", Location)
      .field("Rotation", Rotation)
      .field("ZoomIn", ZoomIn)
      .field("ZoomOut", ZoomOut)
      .field("Focus", Focus)
      .field("MaxFocusSpeed", MaxFocusSpeed)
      .field("LookAt", LookAt);
}

void CameraManager::Orbit::Read(engine::Fields& f) {
  f.field("Distance", Distance).field("Speed", Speed).field("Angle", Angle);
}

void CameraManager::Read(engine::Fields& f) {
  f.field("rig", rig)
      .field("main", main)
      .field("smooth", smooth)
      .field("orbitProperties", orbitProperties)
      .field("staticColGroup", staticColGroup)
      .field("moveOffsetCoefficient", moveOffsetCoefficient)
      .field("colliderGroupUpdate", colliderGroupUpdate)
      .field("maxMovementPreview", maxMovementPreview)
      .field("collisionLayers", collisionLayers)
      .field("ceilingsLayers", ceilingsLayers)
      .field("playerLayers", playerLayers)
      .field("transparentMaterial", transparentMaterial)
      .ref("retroEffects", retroEffects)
      .ref("bloomEffect", bloomEffect)
      .ref("uiCamera", uiCamera)
      .ref("cameraListener", cameraListener)
      .field("defaultFocusOffsetDirection", defaultFocusOffsetDirection);
}

// ---------------------------------------------------------------------------------------------
// Creation and start

void CameraManager::Awake() {
  if (!transparentMaterial.empty()) {
    TransparentCeiling::clearMaterial = transparentMaterial;
  } else {
    world().log().Warning("[Warning]  Transparent ceiling material not set in CameraManager!");
  }
  collisionLayerMask_ = MaskOf(collisionLayers);
  ceilingsLayerMask_ = MaskOf(ceilingsLayers);
  playerLayerMask_ = MaskOf(playerLayers);
  if (rig.scroller) {
    engine::Vec3 p = rig.scroller->localPosition();
    // The camera sits behind the rotator on the negative z axis: a preferred distance of 12 is z =
    // -12. The code below keeps this sign, so a smaller z means farther away.
    p.z = -main.preferredDistance;
    rig.scroller->SetLocalPosition(p);
  }
  if (rig.rotator) rig.rotator->SetLocalEulerAngles(main.eulerAngles);
  currentEuler_ = main.eulerAngles;
  currentPreferredDistance_ = main.preferredDistance;
  targetEulerX_ = main.eulerAngles.x;
  if (uiCamera) uiListener_ = uiCamera->gameObject().GetComponent<engine::AudioListener>();
  // The wall cast reaches one unit past the preferred distance; ChangeCameraDistance keeps the
  // same margin.
  staticColGroup.castDistance = main.preferredDistance + 1.0f;
}

// May run again on a live camera, as Reset does: it ends focus, orbit and aiming and puts the rig
// back on the player. The parameter is not used.
void CameraManager::Init(bool /*isOutside*/) {
  world().log().Info("$N  INITIALIZING CAMERA MANAGER.");
  focusMode_ = false;
  orbitMode_ = false;
  aiming_ = false;
  if (FXManager* fx = Manager::fx()) fx->ResetColor();
  if (bloomEffect) bloomEffect->SetEnabled(Settings::enableCameraEffects);
  allowInput_ = true;
  // Bound once per player: a finished game sets its player aside and the next play-through
  // spawns another, which the rig follows from then on.
  if (!playerBound_ || playerTransform_.Get() != PlayerManager::playerTransform()) {
    playerTransform_ = PlayerManager::playerTransform();
    motionController_ = PlayerManager::motion();
    if (FOWPlayerRevealer* r = PlayerManager::revealer()) {
      // Parent and local position are remembered here because ActivateFocus moves the revealer to
      // the player; WaitForFocusOut needs both to put it back.
      revealerTransform_ = r->transform().parent();
      defaultRevealerPosition_ = r->transform().localPosition();
    }
    // Stays false while there is no player, so the next Init tries again.
    playerBound_ = playerTransform_ != nullptr;
  }
  const engine::Vec3 playerPos = playerTransform_ ? playerTransform_->position() : engine::Vec3(0.0f);
  const engine::Vec3 up = playerTransform_ ? playerTransform_->up() : engine::Vec3(0, 1, 0);
  playerMovementPlane_ = engine::Plane(up, engine::Vec3(0.0f, playerPos.y, 0.0f));
  if (rig.root) rig.root->SetPosition(playerPos);
  ChangeOrientation(main.eulerAngles);
  ChangeCameraDistance(main.preferredDistance, 0.0f);
  // Has to follow ChangeCameraDistance, which places the scroller, and comes before the zoom
  // below, so the wall colliders start from the distance without zoom.
  if (staticColGroup.parent && rig.scroller)
    staticColGroup.parent->SetPosition(rig.scroller->position());
  if (rig.scroller) {
    engine::Vec3 p = rig.scroller->localPosition();
    // Replaces the z that ChangeCameraDistance has just set. As playerZoom_ holds the zoom less 1,
    // a zoom of 1.5 at distance 10 gives -(0.5 + 1) * 10 = -15.
    p.z = -(playerZoom_ + 1.0f) * main.preferredDistance;
    rig.scroller->SetLocalPosition(p);
  }
  initialized = true;
}

void CameraManager::Reset() {
  orbitMode_ = false;
  orbitProgress_ = 0.0f;
  Init(false);
}

void CameraManager::ChangeOrientation(engine::Vec3 angles) {
  currentEuler_ = angles;
  if (rig.rotator) rig.rotator->SetLocalEulerAngles(angles);
  if (staticColGroup.parent) staticColGroup.parent->SetLocalEulerAngles(angles);
  // Stopping the routine by name first keeps a second one from running beside it when the
  // orientation changes again before the first has ended.
  StopRoutine("RefreshMovementSpace");
  StartRoutine(RefreshMovementSpace(), "RefreshMovementSpace");
}

engine::Routine CameraManager::RefreshMovementSpace() {
  while (true) {
    const float yaw = rig.rotator ? rig.rotator->localEulerAngles().y : currentEuler_.y;
    SetMovementSpace(yaw);
    // Euler angles read back in [0, 360): compare the difference, not the numbers.
    if (std::fabs(engine::mathf::DeltaAngle(yaw, currentEuler_.y)) < 0.01f) co_return;
    co_await engine::NextFrame{};
  }
}

// Takes effect at once; the time is not used. It also sets the scroller's x and y to 0.
void CameraManager::ChangeCameraDistance(float distance, float /*time*/) {
  main.preferredDistance = distance;
  currentPreferredDistance_ = distance;
  if (rig.scroller) rig.scroller->SetLocalPosition(engine::Vec3(0.0f, 0.0f, -distance));
  staticColGroup.castDistance = distance + 1.0f;
}

// Uses the yaw alone, so the movement axes stay level however steeply the camera looks down.
void CameraManager::SetMovementSpace(float eulerY) {
  const engine::Quat q = engine::Euler(0.0f, eulerY, 0.0f);
  screenMovementForward_ = engine::Rotate(q, engine::Vec3(0, 0, 1));
  screenMovementRight_ = engine::Rotate(q, engine::Vec3(1, 0, 0));
  if (motionController_) motionController_->SetMovementSpace(screenMovementForward_, screenMovementRight_);
}

// Zoom is stored as its excess over 1: a zoom of 1.5 is kept as 0.5, so no zoom is 0 and adds
// nothing in UpdateCamera. A stronger zoom also shortens the smoothing time, and a zoom of 0 would
// divide by zero, hence the test.
void CameraManager::SetAimDistance(float sightDistance, float zoom, float bonus) {
  aimSightValue_ = sightDistance;
  playerZoom_ = zoom - 1.0f;
  aimOffsetBonus_ = bonus + 1.0f;
  zoomSmoothing_ = zoom != 0.0f ? smooth.ZoomIn / zoom : smooth.ZoomIn;
  world().log().Infof(
      "$N- Setting up Aim values for camera... Aim Sight[{}], Zoom[{}], aimOffsetBonus[{}]",
      aimSightValue_, playerZoom_, aimOffsetBonus_);
}

void CameraManager::SetOrbitMode(bool enable) {
  // The blend towards the orbit pitch starts afresh at each switch, on or off.
  orbitProgress_ = 0.0f;
  orbitMode_ = enable;
}

// ---------------------------------------------------------------------------------------------
// The update

void CameraManager::WallPitch(const engine::Collider& wall) {
  if (!rig.rotator || !rig.scroller) return;
  const engine::Vec3 rotator = rig.rotator->position();
  // Reads the pitch from the wall point nearest to the rotator, using the z distance and the
  // height of the camera above it. Depth 3 and height 3 give a slope of 45 and a goal of 45
  // degrees; depth 0 under a raised camera gives 90, which UpdateCamera then caps at MAX_PITCH.
  const engine::Vec3 point = wall.bounds().ClosestPoint(rotator);
  const float depth = rotator.z - point.z;
  const float height = rig.scroller->position().y - point.y;
  // With the rotator inside the wall's depth and the camera level with it there is no
  // slope to read: the goal stays as it was rather than becoming NaN.
  if (std::fabs(depth) < 1e-6f && std::fabs(height) < 1e-6f) return;
  // Level with the point there is no height to divide by, so the slope is set to its limit, with
  // the sign of the depth.
  const float slope = height != 0.0f ? std::atan(depth / height) * RAD_2_DEG
                                     : (depth > 0.0f ? 90.0f : -90.0f);
  targetEulerX_ = 90.0f - slope;
}

void CameraManager::UpdateCamera() {
  // Counts calls, including those that return below because the rig is not ready.
  ++cameraUpdates_;
  if (!initialized || !rig.root || !rig.rotator || !rig.scroller) return;
  PlayerMotion* motion = motionController_.Get();
  // Angles and scroller position are read once, so the modes below work from the pose before this
  // update, whatever they write on the way.
  const engine::Vec3 euler = rig.rotator->localEulerAngles();
  const engine::Vec3 scroll = rig.scroller->localPosition();
  const float dt = focusMode_ ? Manager::deltaTime() : world().time().fixedDeltaTime();
  // The engine's own step: the fixed step in the physics step, 0 in a paused frame.
  const float engineStep = world().time().deltaTime();
  engine::Vec3 lead(0.0f);

  // The wall check.
  timer_ -= dt;
  // The cast runs at intervals and wallHit_ holds its result in between. With an interval of 0.25
  // and steps of 0.02, it runs on every 13th step.
  if (timer_ < 0.0f) {
    timer_ = colliderGroupUpdate;
    wallHit_ = playerTransform_ && staticColGroup.CastTo(playerTransform_->position(), collisionLayerMask_);
  }
  // With a hit the wall sets the pitch goal and without one it returns to the chosen angle. A hit
  // that has no collider leaves the goal as it was.
  if (wallHit_ && staticColGroup.hitCollider) {
    WallPitch(*staticColGroup.hitCollider);
  } else if (!wallHit_) {
    targetEulerX_ = currentEuler_.x;
  }
  if (targetEulerX_ > MAX_PITCH) targetEulerX_ = MAX_PITCH;

  targetPosition = playerTransform_ ? playerTransform_->position() : rig.root->position();
  aiming_ = motion && motion->aim();

  float distance = scroll.z;
  if (orbitMode_) {
    // Speed does three jobs: it sets how fast the pitch blends, how many degrees the yaw turns per
    // second, and the smoothing time of the distance. A higher value thus turns faster but eases
    // the distance more slowly.
    orbitProgress_ += dt * orbitProperties.Speed;
    const float pitch = engine::mathf::LerpAngle(euler.x, orbitProperties.Angle, orbitProgress_);
    distance = engine::mathf::SmoothDamp(scroll.z, -orbitProperties.Distance, zDistance_,
                                         orbitProperties.Speed, ORBIT_MAX_SPEED, dt);
    rig.rotator->SetLocalEulerAngles(
        engine::Vec3(pitch, euler.y + dt * orbitProperties.Speed, euler.z));
  } else if (focusMode_) {
    const float gameDt = Manager::deltaTime();
    const engine::Vec3 toFocus = focus_ - rig.rotator->position();
    // On top of the focal point there is no direction to look in, so the rotation is left alone.
    if (engine::SqrMagnitude(toFocus) > 1e-8f) {
      const engine::Quat look = engine::LookRotation(toFocus);
      rig.rotator->SetRotation(engine::Slerp(rig.rotator->rotation(), look,
                                             smooth.Rotation * gameDt * smooth.LookAt));
    }
    // zDistance_ carries the speed of SmoothDamp from one update to the next and is shared by the
    // modes, so a change of mode goes on with the speed it finds unless it is reset.
    distance = engine::mathf::SmoothDamp(scroll.z, focusDistance_, zDistance_, smooth.Focus,
                                         smooth.MaxFocusSpeed, gameDt);
    targetPosition += initialOffset_ + focusOffset_;
    // Both the zoom and the root must have arrived before the callbacks run. The test repeats in
    // later updates, but RunList empties the list, so a callback runs once, and one added after
    // the arrival runs at the next update that passes.
    if (std::fabs(distance - focusDistance_) < FOCUS_DISTANCE_SETTLED && !focusInCallback_.empty() &&
        engine::SqrMagnitude(targetPosition - rig.root->position()) < FOCUS_ROOT_SETTLED_SQR) {
      RunList(focusInCallback_);
    }
  } else {
    if (allowInput_ && motion) {
      const engine::Vec3 move = motion->normalizedVelocity() * moveOffsetCoefficient;
      float c = 1.0f;
      if (aiming_) {
        const float a = engine::mathf::Clamp(motion->aimAmount(), Settings::MIN_AIM_INPUT_ZOOM_VALUE,
                                             Settings::MAX_AIM_INPUT_ZOOM_VALUE);
        // With distance 10 and playerZoom_ 0.5, full aim (a = 1) gives -15 and a = 0.4 gives -12.
        const float goal = -main.preferredDistance * (a * playerZoom_ + 1.0f);
        distance = engine::mathf::SmoothDamp(scroll.z, goal, zDistance_, zoomSmoothing_,
                                             engine::mathf::INFINITY_F, engineStep);
        // Lets the look-ahead grow with the zoom actually reached. At full aim in that example it
        // starts at -10 * 1.5 / -15 = 1 and ends at 1.5 when the distance reaches the goal.
        c = goal != 0.0f ? distance * (playerZoom_ + 1.0f) / goal : 1.0f;
        // Outdoors the view also shifts towards the aim; indoors lead stays zero.
        if (isOutside_) lead = motion->aimingVector() * c * a;
      } else {
        distance = engine::mathf::SmoothDamp(scroll.z, -currentPreferredDistance_, zDistance_,
                                             zoomSmoothing_, engine::mathf::INFINITY_F, engineStep);
      }
      // Shifts the target ahead of a moving player, with a fixed short preview indoors.
      targetPosition += move * (isOutside_ ? maxMovementPreview : INDOOR_MOVE_PREVIEW) * c;
    } else if (scroll.z > -(currentPreferredDistance_ - PREFERRED_DISTANCE_MARGIN)) {
      // Used while input is off, as on the way back from a focus. At a preferred distance of 10 it
      // eases until z reaches -9.95, after which the branch below sets -10 exactly.
      distance = engine::mathf::SmoothDamp(scroll.z, -currentPreferredDistance_, zDistance_,
                                           smooth.ZoomOut, ZOOM_OUT_MAX_SPEED, dt);
    } else {
      distance = -currentPreferredDistance_;
    }
    const float rate = dt * main.rotationSpeed;
    // Play keeps the roll at its set angle; a roll left over from looking at a focal point is
    // blended away here.
    const float roll =
        euler.z != 0.0f ? engine::mathf::LerpAngle(euler.z, currentEuler_.z, rate) : euler.z;
    const float yaw = engine::mathf::LerpAngle(euler.y, currentEuler_.y, rate);
    // Yaw and roll return to the chosen angles, but the pitch follows targetEulerX_, which the
    // wall check may have changed.
    const float pitch = engine::mathf::LerpAngle(euler.x, targetEulerX_, rate);
    rig.rotator->SetLocalEulerAngles(engine::Vec3(pitch, yaw, roll));
  }

  rig.scroller->SetLocalPosition(engine::Vec3(scroll.x, scroll.y, distance));
  const float follow = dt * smooth.Location;
  // Covers a share of the remaining gap at each update: a step of 0.02 with Location 5 closes a
  // tenth of it, so the camera trails a moving player and slows as it arrives.
  rig.root->SetPosition(engine::Lerp(rig.root->position(), targetPosition, follow));
  if (rig.locationAdjustment) {
    // When lead is zero this brings the adjustment back to the centre at the same rate.
    rig.locationAdjustment->SetLocalPosition(
        engine::Lerp(rig.locationAdjustment->localPosition(), lead, follow));
  }
}

// ---------------------------------------------------------------------------------------------
// Focus

void CameraManager::ActivateFocus(const FocusParameters& focusParams,
                                  OnFocusComplete focusInCallback,
                                  OnFocusComplete focusOutCallback) {
  if (FOWPlayerRevealer* r = PlayerManager::revealer(); r && playerTransform_)
    r->transform().SetParent(playerTransform_.Get(), true);
  allowInput_ = false;
  focusMode_ = true;
  zDistance_ = 0.0f;
  // Without a focal point the camera focuses on the player, and without a player it keeps the last
  // focus.
  focus_ = focusParams.focalPoint ? focusParams.focalPoint->position()
                                  : (playerTransform_ ? playerTransform_->position() : focus_);
  // Either sign is accepted: 6 and -6 both become -6, behind the rotator.
  focusDistance_ = -std::fabs(focusParams.distance);
  const engine::Vec3 rootPos = rig.root ? rig.root->position() : engine::Vec3(0.0f);
  const engine::Vec3 d = focus_ - rootPos;
  const float m = engine::Magnitude(d);
  // The angles shift the view sideways and upwards in proportion to the distance from the root: at
  // 10 units an angle.y of 30 adds 10 * sin 30 = 5 to x.
  const float h = focusParams.angle.y != 0.0f ? m * std::sin(focusParams.angle.y * DEG_2_RAD) : 0.0f;
  const float v = focusParams.angle.x != 0.0f ? m * std::sin(focusParams.angle.x * DEG_2_RAD) : 0.0f;
  // The goal is the player's position plus this offset, so its height is relative too:
  // the focal point's own height would lift the camera twice on any floor above 0.
  initialOffset_ = engine::Vec3(d.x + h, d.y + v, d.z + focusDistance_);
  // A zero offset means that none was given, so a focus with no offset at all cannot be asked for
  // while the default is not zero.
  focusOffset_ = engine::SqrMagnitude(focusParams.offset) == 0.0f ? defaultFocusOffsetDirection
                                                                   : focusParams.offset;
  // Callbacks are added to those still waiting, so starting a second focus before the first has
  // settled runs both sets.
  if (focusInCallback) focusInCallback_.push_back(std::move(focusInCallback));
  if (focusOutCallback) focusOutCallback_.push_back(std::move(focusOutCallback));
}

void CameraManager::AddOnFocusComplete(OnFocusComplete callback) {
  if (callback) focusInCallback_.push_back(std::move(callback));
}

void CameraManager::DeactivateFocus(OnFocusComplete callback) {
  if (callback) focusOutCallback_.push_back(std::move(callback));
  // Input stays off here, which puts UpdateCamera in the branch that eases back to the preferred
  // distance; WaitForFocusOut turns it on again.
  focusMode_ = false;
  if (motionController_) motionController_->LookAhead();
  zDistance_ = -currentPreferredDistance_;
  world().log().Info("$N- Starting WaitForFocusOut! ");
  StartRoutine(WaitForFocusOut());
}

engine::Routine CameraManager::WaitForFocusOut() {
  // Taken once at the start, so a later change of the preferred distance does not move the mark.
  // If the focus was farther out than this, the first check already ends the wait.
  const float threshold = currentPreferredDistance_ - FOCUS_OUT_MARGIN;
  while (true) {
    if (rig.scroller && std::fabs(rig.scroller->localPosition().z) > threshold) {
      // The callbacks run before the revealer is put back and input is allowed, so they still find
      // both in the state of the focus.
      RunList(focusOutCallback_);
      if (FOWPlayerRevealer* r = PlayerManager::revealer(); r && revealerTransform_) {
        r->transform().SetParent(revealerTransform_.Get(), false);
        r->transform().SetLocalPosition(defaultRevealerPosition_);
      }
      allowInput_ = true;
      co_return;
    }
    co_await engine::NextFrame{};
  }
}

void CameraManager::RunList(std::vector<OnFocusComplete>& list) {
  std::vector<OnFocusComplete> running;
  // The list is emptied before its callbacks run. One that adds another callback therefore does
  // not disturb this loop, and the new one waits for the next run.
  running.swap(list);
  for (OnFocusComplete& f : running)
    if (f) f();
}

}  // namespace vorlane
