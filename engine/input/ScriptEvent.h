#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/Vec.h"
#include "engine/input/KeyCode.h"
#include "engine/input/ScriptedInputSource.h"

namespace engine {

// One thing an input script waits for: a log line, or a probe of the game's state.
struct ScriptCondition {
  enum class Kind { Log, Probe };
  // Below and Above compare the probe's value as a number (a value that is none fails them).
  enum class Test { Equals, Contains, Differs, Below, Above };
  Kind kind = Kind::Log;
  std::string text;  // the line's text, or the probe's name
  Test test = Test::Equals;
  std::string value;
  double number = 0.0;  // Below's and Above's bound

  std::string Describe() const;
};

// A button a fight taps whenever its condition holds ("taps": [{"button", "when"}]): the
// reload of an empty gun, the push-away of a hold.
struct ScriptFightTap {
  std::string button;
  ScriptCondition when;
};

struct ScriptedInputSource::Event {
  enum class Kind { Axis, Hold, Release, Tap, Stick, Gamepad, Stop, Wait, Walk, Fight };
  // Widget, Object and Icon are pointer presses where the host locates the named target.
  enum class Target { None, Button, Key, TouchButton, Stick, Pointer, Located };
  enum class Key { Time, Frame, After };

  Kind kind = Kind::Stop;
  Target target = Target::None;
  Key key = Key::Time;
  double time = 0.0;  // seconds: since the start (Time), or since the previous event ran (After)
  int frame = 0;
  std::string step;   // the author's label, for failure lines
  size_t index = 0;   // counted from 1, as a reader of the file counts
  std::string name;
  std::string locateKind;  // "widget", "object", "icon"...
  KeyCode keyCode = KeyCode::None;
  float value = 0.0f;
  Vec2 vector{0.0f, 0.0f};
  float pressure = 1.0f;
  bool connected = false;
  // Waits, walks and located presses give up after this many seconds.
  float timeout = 0.0f;
  // A located press whose target never shows, or a wait whose condition never holds, is
  // skipped rather than failing the run.
  bool optional = false;
  std::vector<ScriptCondition> any;  // a wait (or a fight) ends when one of them holds
  std::vector<ScriptFightTap> taps;  // a fight's answers while it lasts
  // A walk: toward `name`, or toward `point`; done within `within` metres.
  std::optional<Vec3> point;
  float within = 1.0f;
  std::string stick = "moveStick";  // a walk's; a fight's is "fireStick" unless named

  bool Discrete() const { return target != Target::None && target != Target::Stick; }
  bool Blocking() const {
    return kind == Kind::Wait || kind == Kind::Walk || kind == Kind::Fight ||
           target == Target::Located;
  }
  // Which control the event changes, so two changes to one control never share a frame.
  std::string Control() const;
  // "event 12" or "event 12 ("meet the vendor")".
  std::string Label() const;
};

}  // namespace engine
