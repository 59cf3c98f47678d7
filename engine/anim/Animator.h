#pragma once

#include <array>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/anim/HumanBodyBones.h"
#include "engine/base/Vec.h"
#include "engine/data/EnumNames.h"
#include "engine/scene/Component.h"

namespace engine {

class AnimationSystem;

enum class AnimatorUpdateMode { Normal = 0, UnscaledTime = 2 };

// Runs an animator controller on its object: parameters, a state machine per layer, clip
// events sent by name to the object's components, root motion, IK goals and bones. The
// AnimationSystem advances it in the frame's animation pass.
class Animator : public Component {
  VORLANE_COMPONENT(Animator)

 public:
  static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

  void Read(Fields& f) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static int StringToHash(std::string_view name) { return static_cast<int>(StringHash(name)); }

  // Controller: the name of assets/animators/<name>.json, or one made in code.
  void SetController(std::string_view name);
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const AnimatorController* controller() const;
  const std::string& controllerName() const { return controllerName_; }

  // Parameters. An unknown name or a parameter of another kind is logged once and ignored.
  void SetFloat(int id, float value);
  void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
  float GetFloat(int id) const;
  float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
  void SetInteger(int id, int value);
  void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
  int GetInteger(int id) const;
  int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
  void SetBool(int id, bool value);
  void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
  bool GetBool(int id) const;
  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
  // A trigger stays set until a transition consumes it.
  void SetTrigger(int id);
  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
  void ResetTrigger(int id);
  void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
  bool HasParameter(int id) const;

  // States. During a transition the current state is still the source.
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  bool IsInTransition(int layer) const;
  // Jumps to a state now (layer -1: the first layer that has it). normalizedTime kKeepTime
  // keeps the time when the state is already playing, else starts it at 0.
  void Play(int stateHash, int layer = -1, float normalizedTime = kKeepTime);
  void Play(std::string_view state, int layer = -1, float normalizedTime = kKeepTime);
  // Blends into a state over a duration given as a fraction of the current state's length.
  void CrossFade(int stateHash, float normalizedDuration, int layer = -1,
                 float normalizedTime = 0.0f);
  void CrossFade(std::string_view state, float normalizedDuration, int layer = -1,
                 float normalizedTime = 0.0f);

  // Layers. The base layer's weight is always 1.
  int layerCount() const;
  std::string GetLayerName(int layer) const;
  int GetLayerIndex(std::string_view name) const;
  void SetLayerWeight(int layer, float weight);
  float GetLayerWeight(int layer) const;

  float speed() const { return speed_; }
  void SetSpeed(float s) { speed_ = s; }
  AnimatorUpdateMode updateMode() const { return updateMode_; }
  void SetUpdateMode(AnimatorUpdateMode m) { updateMode_ = m; }

  // Root motion of the last pass (world space). Applied to the transform when
  // applyRootMotion is on and no component of the object handles OnAnimatorMove.
  bool applyRootMotion = false;
  Vec3 deltaPosition() const { return deltaPosition_; }
  Quat deltaRotation() const { return deltaRotation_; }

  // Bones: named child transforms mapped by the controller; null when unmapped or missing.
  Transform* GetBoneTransform(HumanBodyBones bone);

  // IK goals and look-at, set in OnAnimatorIK and reset to 0 at the start of each pass.
  // They are stored and readable; there is no skeleton solver.
  void SetIKPosition(AvatarIKGoal goal, Vec3 position);
  void SetIKRotation(AvatarIKGoal goal, Quat rotation);
  void SetIKPositionWeight(AvatarIKGoal goal, float weight);
  void SetIKRotationWeight(AvatarIKGoal goal, float weight);
  Vec3 GetIKPosition(AvatarIKGoal goal) const;
  Quat GetIKRotation(AvatarIKGoal goal) const;
  float GetIKPositionWeight(AvatarIKGoal goal) const;
  float GetIKRotationWeight(AvatarIKGoal goal) const;
  void SetLookAtPosition(Vec3 position);
  void SetLookAtWeight(float weight, float bodyWeight = 0.0f, float headWeight = 1.0f,
                       float eyesWeight = 0.0f, float clampWeight = 0.5f);
  struct LookAt {
    Vec3 position{0.0f};
    float weight = 0.0f, bodyWeight = 0.0f, headWeight = 0.0f, eyesWeight = 0.0f,
          clampWeight = 0.0f;
  };
  const LookAt& lookAt() const { return lookAt_; }

  // The animation pass for this animator (AnimationSystem calls it).
  void Advance(float dt);

 private:
  struct Param {
    float f = 0.0f;
    int i = 0;
    bool b = false;
  };
  struct Layer {
    int current = -1;
    double time = 0.0;  // unwrapped normalised time of the current state
    double prevTime = 0.0;
    bool fresh = true;  // events exactly at `time` still to fire
    int next = -1;
    double nextTime = 0.0;
    double nextPrevTime = 0.0;
    bool nextFresh = true;
    float elapsed = 0.0f;
    float duration = 0.0f;
    float weight = 1.0f;
  };
  struct Goal {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float positionWeight = 0.0f, rotationWeight = 0.0f;
  };
  struct Bone {
    Ref<Transform> transform;
    Vec3 restPosition{0.0f};
    Quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Quat restLocal{1.0f, 0.0f, 0.0f, 0.0f};  // what the transform holds once given restRotation
    bool bound = false;
  };

  bool EnsureController() const;
  void ResetState();
  void BindBones();
  const AnimatorParameter* Parameter(int id, AnimatorParameterType type, const char* call) const;
  int ParameterIndex(int hash) const;
  float StateSpeed(const AnimatorState& s) const;
  bool ConditionsHold(const std::vector<AnimatorCondition>& conditions) const;
  void ConsumeTriggers(const std::vector<AnimatorCondition>& conditions);
  bool ExitReached(const AnimatorState& s, const AnimatorTransition& t, const Layer& l) const;
  void EvaluateTransitions(int layerIndex);
  void StartTransition(int layerIndex, int destination, float duration, float offset);
  void Jump(int layerIndex, int state, double normalizedTime);
  bool ResolveState(int hash, int& layer, int& state, const char* call) const;
  bool FireEvents(int layerIndex, int state, double from, double to, bool includeStart);
  void RootMotion(float dt);
  void RunIK();
  void WriteBones();
  AnimationSystem* system() const;

  std::string controllerName_;
  mutable std::shared_ptr<const AnimatorController> controller_;
  mutable bool loadTried_ = false;
  std::vector<Param> params_;
  std::vector<std::pair<int, int>> paramIndex_;  // (hash, index) sorted, first of each hash
  std::vector<Layer> layers_;
  float speed_ = 1.0f;
  AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
  Vec3 deltaPosition_{0.0f};
  Quat deltaRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  std::array<Goal, 4> goals_;
  LookAt lookAt_;
  std::array<Bone, static_cast<size_t>(HumanBodyBones::LastBone)> bones_;
  bool bonesBound_ = false;
  bool wasDisabled_ = false;
  std::uint64_t generation_ = 0;  // bumped when the controller or the state is reset
  mutable std::set<std::pair<int, int>> warned_;
  std::vector<const AnimationEvent*> crossedEvents_;
};

}  // namespace engine

VORLANE_ENUM_NAMES(engine::AnimatorUpdateMode, {"Normal", 0}, {"UnscaledTime", 2})
