#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimClip.h"
#include "engine/anim/HumanBodyBones.h"
#include "engine/data/EnumNames.h"

namespace engine {

class Log;

enum class AnimatorParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };
enum class AnimatorConditionMode {
  If = 1,
  IfNot = 2,
  Greater = 3,
  Less = 4,
  Equals = 6,
  NotEqual = 7
};

struct AnimatorParameter {
  std::string name;
  int hash = 0;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
};

struct AnimatorCondition {
  int parameter = -1;  // index into the controller's parameters
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0.0f;
};

struct AnimatorTransition {
  int destination = -1;  // state index in the same layer
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;             // normalised time of the source state
  float duration = 0.0f;             // seconds of blending
  float offset = 0.0f;               // normalised start time of the destination
  bool canTransitionToSelf = false;  // any-state transitions only
};

struct AnimatorState {
  std::string name;
  std::string tag;
  int shortNameHash = 0;
  int fullPathHash = 0;  // "Layer.State"
  int tagHash = 0;
  std::shared_ptr<const AnimClip> clip;
  float speed = 1.0f;
  int speedParameter = -1;  // a float parameter multiplying the speed
  std::vector<AnimatorTransition> transitions;
};

struct AnimatorLayer {
  std::string name;
  float defaultWeight = 1.0f;
  bool ikPass = false;
  int defaultState = -1;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> anyState;
};

// An animator controller: parameters, layers of states and transitions, and the bone map.
// Loaded from assets/animators/<name>.json (docs/data-formats.md); immutable once loaded.
class AnimatorController {
 public:
  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;
  std::array<std::string, static_cast<size_t>(HumanBodyBones::LastBone)> bones;  // child paths

  int FindParameter(int hash) const;
  // A state of the layer by short name hash or full path hash; -1 when none.
  int FindState(int layer, int hash) const;

  // The controller of a data document; null after error lines naming the file and entry.
  static std::shared_ptr<const AnimatorController> Read(const nlohmann::json& doc, std::string name,
                                                        std::string file, Log& log);
};

}  // namespace engine

VORLANE_ENUM_NAMES(engine::AnimatorParameterType, {"float", 1}, {"int", 3}, {"bool", 4},
                   {"trigger", 9})
VORLANE_ENUM_NAMES(engine::AnimatorConditionMode, {"if", 1}, {"ifNot", 2}, {"greater", 3},
                   {"less", 4}, {"equals", 6}, {"notEqual", 7})
