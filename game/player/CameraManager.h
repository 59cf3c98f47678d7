#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Plane.h"
#include "engine/base/Ray.h"
#include "engine/base/Vec.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/player/ColliderGroup.h"
#include "game/player/FocusParameters.h"

namespace engine {
class AudioListener;
class Camera;
class Transform;
}  // namespace engine

namespace vorlane {

class AdjustableCameraEffect;
class PlayerMotion;
class RetroCameraEffect;
class TransparentCeiling;

// The third-person camera rig, on the game manager's object: it follows the player from above
// and behind, pulls back while aiming a zooming gun, leads the aim outdoors and the movement,
// tilts up over walls, flies to points of interest and orbits the player on death. It has no
// per-frame work of its own: the game manager calls UpdateCamera every physics step (every
// frame of an in-game pause) and the ceiling check every frame in play.
class CameraManager : public engine::Component {
  VORLANE_COMPONENT(CameraManager)

 public:
  using OnFocusComplete = std::function<void()>;

  // The rig's transforms, each the parent of the next.
  struct CameraRigTransforms {
    engine::Ref<engine::Transform> root;
    engine::Ref<engine::Transform> locationAdjustment;
    engine::Ref<engine::Transform> rotator;
    engine::Ref<engine::Transform> scroller;
    engine::Ref<engine::Transform> camera;
    engine::Ref<engine::Transform> strafer;
    void Read(engine::Fields& f);
  };
  struct CameraSetup {
    engine::Ref<engine::Camera> camera;
    float rotationSpeed = 7.0f;
    float preferredDistance = 5.0f;
    engine::Vec3 eulerAngles{0.0f};
    void Read(engine::Fields& f);
  };
  struct Smooth {
    float Location = 15.0f;
    float Rotation = 5.0f;
    float ZoomIn = 0.5f;
    float ZoomOut = 0.5f;
    float Focus = 0.5f;
    float MaxFocusSpeed = 5.0f;
    float LookAt = 0.8f;
    void Read(engine::Fields& f);
  };
  struct Orbit {
    float Distance = 4.0f;
    float Speed = 0.25f;
    float Angle = 85.0f;
    void Read(engine::Fields& f);
  };

  static constexpr float DEG_2_RAD = 0.017453292f;
  static constexpr float RAD_2_DEG = 57.29578f;

  void Read(engine::Fields& f) override;
  void Awake() override;

  // --- The rig ---
  // Starts the rig on the placed player (the argument is not used).
  void Init(bool isOutside);
  void Reset();
  // The follow, focus or orbit step.
  void UpdateCamera();
  void SetAimDistance(float sightDistance, float zoom, float bonus);
  void ActivateFocus(const FocusParameters& focusParams, OnFocusComplete focusInCallback = {},
                     OnFocusComplete focusOutCallback = {});
  void AddOnFocusComplete(OnFocusComplete callback);
  void DeactivateFocus(OnFocusComplete callback = {});
  void SetOrbitMode(bool enable);
  bool orbitMode() const { return orbitMode_; }
  bool focusMode() const { return focusMode_; }
  bool allowInput() const { return allowInput_; }
  float currentPreferredDistance() const { return currentPreferredDistance_; }
  engine::Vec3 target() const { return targetPosition; }
  engine::Transform* camRoot() const { return rig.root.Get(); }
  engine::Camera* cam() const { return main.camera.Get(); }
  float targetEulerX() const { return targetEulerX_; }
  bool wallHit() const { return wallHit_; }
  engine::Vec3 screenMovementForward() const { return screenMovementForward_; }
  engine::Vec3 screenMovementRight() const { return screenMovementRight_; }

  // --- Ceilings, screen effects and queries ---
  // The ceiling check, every frame in play.
  void UpdateColliders();
  void EnableRetroEffects(bool doEnable);
  void EnableEffects();
  void DyingEffect(bool activate);
  void PoisonEffect(bool activate);
  void EnableMainCamera(bool enable);
  void EnableUIListener(bool enable);
  engine::Camera* ui() const { return uiCamera.Get(); }
  float pixelWidth() const;
  float pixelHeight() const;
  bool isOutside() const { return isOutside_; }
  TransparentCeiling* colCeiling() const { return colCeiling_.Get(); }
  static engine::Vec3 ScreenPointToWorldPointOnPlane(engine::Vec3 screenPoint,
                                                     const engine::Plane& plane,
                                                     const engine::Camera& camera);
  static engine::Vec3 PlaneRayIntersection(const engine::Plane& plane, const engine::Ray& ray);
  static float AngleClamp(float rotation, float min, float max);
  bool TestLOS(std::uint32_t losLayer) const;
  bool CheckPlayerCollision(engine::Vec3 targetPos) const;
  void SmoothRotateTo(engine::Vec3 targetEuler);
  void SmoothLookAt(const engine::Transform& t, float rotationSpeed = 1.0f);
  void SmoothLookAt(engine::Vec3 v, float rotationSpeed = 1.0f);
  void Shake(float dur, float mag);
  void AddShake(engine::Vec3& target);

  // Off from the start of an area load until the rig is started again.
  bool initialized = false;
  // The root's goal this update; the weather follows it outdoors.
  engine::Vec3 targetPosition{0.0f};

  bool retroEffectsEnabled() const;
  int cameraUpdates() const { return cameraUpdates_; }
  int colliderUpdates() const { return colliderUpdates_; }

  // --- Editor values ---
  CameraRigTransforms rig;
  CameraSetup main;
  Smooth smooth;
  Orbit orbitProperties;
  ColliderGroup staticColGroup;
  float moveOffsetCoefficient = 1.0f;
  float colliderGroupUpdate = 0.1f;
  float maxMovementPreview = 2.2f;
  std::vector<std::string> collisionLayers;
  std::vector<std::string> ceilingsLayers;
  std::vector<std::string> playerLayers;
  std::string transparentMaterial;
  engine::Ref<RetroCameraEffect> retroEffects;
  engine::Ref<AdjustableCameraEffect> bloomEffect;
  engine::Ref<engine::Camera> uiCamera;
  engine::Ref<engine::AudioListener> cameraListener;
  engine::Vec3 defaultFocusOffsetDirection{0.1f, 0.25f, 0.0f};
  float shakeMagnitude = 0.1f;

 private:
  void ChangeOrientation(engine::Vec3 angles);
  void ChangeCameraDistance(float distance, float time);
  void SetMovementSpace(float eulerY);
  void WallPitch(const engine::Collider& wall);
  engine::Routine RefreshMovementSpace();
  engine::Routine WaitForFocusOut();
  static void RunList(std::vector<OnFocusComplete>& list);

  std::uint32_t collisionLayerMask_ = 0;
  std::uint32_t ceilingsLayerMask_ = 0;
  std::uint32_t playerLayerMask_ = 0;
  engine::Ref<engine::Transform> playerTransform_;
  engine::Ref<PlayerMotion> motionController_;
  engine::Ref<engine::Transform> revealerTransform_;
  engine::Vec3 defaultRevealerPosition_{0.0f};
  bool playerBound_ = false;
  engine::Plane playerMovementPlane_;
  engine::Vec3 screenMovementForward_{0.0f, 0.0f, 1.0f};
  engine::Vec3 screenMovementRight_{1.0f, 0.0f, 0.0f};
  engine::Vec3 currentEuler_{0.0f};
  float currentPreferredDistance_ = 5.0f;
  float targetEulerX_ = 0.0f;
  float zDistance_ = 0.0f;
  float timer_ = 0.0f;
  bool wallHit_ = false;
  bool isOutside_ = true;
  bool allowInput_ = true;
  bool aiming_ = false;
  float playerZoom_ = 0.0f;
  float aimSightValue_ = 0.0f;
  float aimOffsetBonus_ = 1.0f;
  float zoomSmoothing_ = 0.5f;
  bool focusMode_ = false;
  engine::Vec3 focus_{0.0f};
  float focusDistance_ = 0.0f;
  engine::Vec3 focusOffset_{0.0f};
  engine::Vec3 initialOffset_{0.0f};
  std::vector<OnFocusComplete> focusInCallback_;
  std::vector<OnFocusComplete> focusOutCallback_;
  bool orbitMode_ = false;
  float orbitProgress_ = 0.0f;
  float ceilingTimer_ = 1.0f;
  bool ceilHit_ = false;
  engine::Ref<TransparentCeiling> colCeiling_;
  engine::Ref<engine::AudioListener> uiListener_;
  float shakeDuration_ = 0.0f;
  bool shake_ = false;
  bool retroRequested_ = false;
  int cameraUpdates_ = 0;
  int colliderUpdates_ = 0;
};

}  // namespace vorlane
