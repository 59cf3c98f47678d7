#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/data/EnumNames.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class Animation;
class GameObject;

enum class ClipDirection { Reverse = -1, Toggle = 0, Forward = 1 };

// The toolkit's clip player: plays a named clip of an Animation forward or in reverse on
// the game's real-time clock (so it also runs in pause), holds the end pose and reports the
// end once. It drives the clip itself (the clip's own advance is held meanwhile) and hands
// it back at the end: a looping clip played forward goes on looping on scaled time.
// Forward from the end starts over at 0; reverse from 0 starts at the end.
class ClipPlayer : public Component {
  VORLANE_COMPONENT(ClipPlayer)

 public:
  using Finished = std::function<void(const std::string& clip)>;

  // The player on the animation's object (added when missing), playing; null (and a log
  // line) when the clip doesn't exist. A play in progress is replaced without its callback.
  static ClipPlayer* Play(Animation& animation, std::string_view clip, ClipDirection direction,
                          Finished onFinished = {});
  // Also report the end as the method of that name on the receiver (the clip's name as its
  // argument; no receiver required).
  ClipPlayer& OnFinished(GameObject* receiver, std::string method);

  bool isPlaying() const { return playing_; }
  const std::string& clip() const { return clip_; }
  ClipDirection direction() const { return direction_; }

  void Update() override;

 private:
  void Finish();

  Ref<Animation> animation_;
  std::string clip_;
  ClipDirection direction_ = ClipDirection::Forward;
  Finished onFinished_;
  Ref<GameObject> receiver_;
  std::string method_;
  float time_ = 0.0f;
  float speed_ = 1.0f;  // the clip's own speed, given back at the end
  bool playing_ = false;
};

}  // namespace engine

VORLANE_ENUM_NAMES(engine::ClipDirection, {"Reverse", -1}, {"Toggle", 0}, {"Forward", 1})
