#pragma once

#include <string>
#include <vector>

#include "engine/anim/AnimatorStateInfo.h"
#include "engine/data/EnumNames.h"
#include "engine/data/Template.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

namespace vorlane {

// One point of the animation states with a tag at which something happens, once per pass.
struct AnimEvent {
  enum class EventType { Instantiate = 0, FireMethod = 1 };
  enum class Rotation {
    NONE = 0,
    MatchTarget = 1,
    Random_X = 2,
    Random_Y = 3,
    Random_Z = 4,
    Random_XY = 5,
    Random_XZ = 6,
    Random_YZ = 7,
    Random_XYZ = 8
  };

  std::string animationTag;
  int layer = 0;
  float fireTime = 0.0f;
  EventType eventType = EventType::Instantiate;
  engine::TemplateRef effect;
  std::string MethodCall = "NULL";
  engine::Ref<engine::Transform> target;
  bool castToSurface = false;
  Rotation rotation = Rotation::NONE;

  float DefaultFireTime() const { return defaultFireTime_; }
  void Init() { defaultFireTime_ = fireTime; }
  void Reset() { fireTime = defaultFireTime_; }
  void Read(engine::Fields& f);

 private:
  float defaultFireTime_ = 0.0f;
};

// Watches its object's animation states and, at set points of the states with a given tag,
// creates an effect (a stomp's dust) or calls a method by name, once per pass through the
// state: a looping state fires once a loop, and leaving the state re-arms the event.
class AnimatorEvents : public engine::Component {
  VORLANE_COMPONENT(AnimatorEvents)

 public:
  void Read(engine::Fields& f) override;
  void Awake() override;
  void Update() override;

  void CreateEvent() {}
  void AddEvent() {}
  void RemoveEvent() {}

  std::vector<AnimEvent> Events;
  engine::AnimatorStateInfo stateInfo;
  engine::Ref<engine::Animator> animator;

 private:
  void Fire(AnimEvent& e);
  engine::Quat RotationFor(const AnimEvent& e);
};

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::AnimEvent::EventType, {"Instantiate", 0}, {"FireMethod", 1})
VORLANE_ENUM_NAMES(vorlane::AnimEvent::Rotation, {"NONE", 0}, {"MatchTarget", 1}, {"Random_X", 2},
                   {"Random_Y", 3}, {"Random_Z", 4}, {"Random_XY", 5}, {"Random_XZ", 6},
                   {"Random_YZ", 7}, {"Random_XYZ", 8})
