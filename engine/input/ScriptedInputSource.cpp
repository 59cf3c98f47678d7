#include "engine/input/ScriptedInputSource.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/data/FileIO.h"
#include "engine/data/JsonRead.h"
#include "engine/input/Input.h"

namespace engine {

struct ScriptedInputSource::Event {
  enum class Kind { Axis, Hold, Release, Tap, Stick, Gamepad, Stop };
  enum class Target { None, Button, Key, TouchButton, Stick, Pointer };

  Kind kind = Kind::Stop;
  Target target = Target::None;
  bool byFrame = false;
  double time = 0.0;
  int frame = 0;
  std::string name;
  KeyCode key = KeyCode::None;
  float value = 0.0f;
  Vec2 vector{0.0f, 0.0f};
  float pressure = 1.0f;
  bool connected = false;

  bool Discrete() const { return target != Target::None && target != Target::Stick; }
  // Which control the event changes, so two changes to one control never share a frame.
  std::string Control() const {
    switch (target) {
      case Target::Button:
        return "button:" + name;
      case Target::Key:
        return "key:" + std::string(KeyCodeName(key));
      case Target::TouchButton:
        return "touchButton:" + name;
      case Target::Pointer:
        return "pointer";
      default:
        return {};
    }
  }
};

namespace {

using Json = nlohmann::json;
using Event = ScriptedInputSource::Event;

constexpr double TIME_EPSILON = 1e-4;
// A script of a few thousand events is well under a megabyte.
constexpr size_t MAX_SCRIPT_BYTES = 8u << 20;

// Reads one event; on failure `error` says what is wrong with it.
class EventReader {
 public:
  explicit EventReader(const Json& j) : j_(j) {}

  std::optional<Event> Read() {
    if (!j_.is_object()) return Fail("is not an object");
    Event e;
    if (!ReadKey(e)) return std::nullopt;
    const Json* kind = Field("do");
    if (!kind || !kind->is_string()) return Fail("needs \"do\" with the event kind");
    const std::string k = kind->get<std::string>();
    bool ok = false;
    if (k == "axis") {
      e.kind = Event::Kind::Axis;
      ok = ReadAxis(e);
    } else if (k == "hold" || k == "release" || k == "tap") {
      e.kind = k == "hold"  ? Event::Kind::Hold
               : k == "tap" ? Event::Kind::Tap
                            : Event::Kind::Release;
      ok = ReadTarget(e);
    } else if (k == "stick") {
      e.kind = Event::Kind::Stick;
      ok = ReadStick(e);
    } else if (k == "gamepad") {
      e.kind = Event::Kind::Gamepad;
      const Json* c = Field("connected");
      ok = c && c->is_boolean();
      if (!ok) return Fail("\"gamepad\" needs \"connected\": true or false");
      e.connected = c->get<bool>();
    } else if (k == "stop") {
      e.kind = Event::Kind::Stop;
      ok = true;
    } else {
      return Fail("unknown event kind \"" + k + "\"");
    }
    if (!ok) return std::nullopt;
    for (const auto& [key, value] : j_.items())
      if (!used_.contains(key)) return Fail("unknown field \"" + key + "\"");
    return e;
  }

  const std::string& error() const { return error_; }

 private:
  const Json* Field(const std::string& key) {
    auto it = j_.find(key);
    if (it == j_.end()) return nullptr;
    used_.insert(key);
    return &*it;
  }

  std::nullopt_t Fail(std::string what) {
    error_ = std::move(what);
    return std::nullopt;
  }

  bool FailB(std::string what) {
    error_ = std::move(what);
    return false;
  }

  bool ReadKey(Event& e) {
    const Json* t = Field("time");
    const Json* f = Field("frame");
    if ((t != nullptr) == (f != nullptr))
      return FailB("needs exactly one of \"time\" and \"frame\"");
    std::string why;
    if (t) {
      if (!t->is_number()) return FailB("\"time\" is not a number");
      if (t->get<double>() < 0.0) return FailB("\"time\" is negative");
      if (!json_read::ToDouble(*t, e.time, why, 0.0)) return FailB("\"time\" " + why);
    } else {
      if (!f->is_number_integer()) return FailB("\"frame\" is not a whole number");
      if (!json_read::ToInt(*f, e.frame, why, 0)) return FailB("\"frame\" is out of range: " + why);
      e.byFrame = true;
    }
    return true;
  }

  bool ReadString(const char* key, std::string& out) {
    const Json* v = Field(key);
    if (!v || !v->is_string() || v->get<std::string>().empty())
      return FailB(std::string("needs \"") + key + "\" with a name");
    out = v->get<std::string>();
    return true;
  }

  bool ReadNumber(const char* key, float lo, float hi, float& out) {
    const Json* v = Field(key);
    if (!v) return FailB(std::string("needs \"") + key + "\"");
    if (!v->is_number()) return FailB(std::string("\"") + key + "\" is not a number");
    std::string why;
    if (!json_read::ToFloat(*v, out, why, lo, hi))
      return FailB(fmt::format("\"{}\" {} is outside {}..{}", key, v->dump(), lo, hi));
    return true;
  }

  bool ReadVec2(const Json& v, const char* key, Vec2& out) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
      return FailB(std::string("\"") + key + "\" is not a pair of numbers [x, y]");
    float xy[2] = {};
    size_t count = 0;
    std::string why;
    if (!json_read::ToFloats(v, xy, 2, 2, count, why))
      return FailB(std::string("\"") + key + "\" is out of range");
    out = {xy[0], xy[1]};
    return true;
  }

  bool ReadAxis(Event& e) {
    if (!ReadString("name", e.name)) return false;
    if (!Input::IsAxis(e.name)) return FailB("unknown axis \"" + e.name + "\"");
    return ReadNumber("value", -1.0f, 1.0f, e.value);
  }

  bool ReadStick(Event& e) {
    e.target = Event::Target::Stick;
    if (!ReadString("name", e.name)) return false;
    const Json* v = Field("vector");
    if (!v) return FailB("needs \"vector\": [x, y]");
    if (!ReadVec2(*v, "vector", e.vector)) return false;
    if (j_.contains("pressure")) return ReadNumber("pressure", 0.0f, 1.0f, e.pressure);
    return true;
  }

  bool ReadTarget(Event& e) {
    int targets = 0;
    for (const char* key : {"button", "key", "touchButton", "stick", "pointer"})
      if (j_.contains(key)) ++targets;
    if (targets != 1)
      return FailB(
          "needs exactly one of \"button\", \"key\", \"touchButton\", \"stick\", \"pointer\"");
    if (j_.contains("button")) {
      e.target = Event::Target::Button;
      if (!ReadString("button", e.name)) return false;
      if (!Input::IsButton(e.name)) return FailB("unknown button \"" + e.name + "\"");
    } else if (j_.contains("key")) {
      e.target = Event::Target::Key;
      std::string name;
      if (!ReadString("key", name)) return false;
      auto key = ParseKeyCode(name);
      if (!key) return FailB("unknown key \"" + name + "\"");
      e.key = *key;
    } else if (j_.contains("touchButton")) {
      e.target = Event::Target::TouchButton;
      if (!ReadString("touchButton", e.name)) return false;
    } else if (j_.contains("stick")) {
      e.target = Event::Target::Stick;
      if (e.kind != Event::Kind::Release)
        return FailB("a stick is held with \"do\": \"stick\"; only \"release\" takes \"stick\"");
      if (!ReadString("stick", e.name)) return false;
    } else {
      e.target = Event::Target::Pointer;
      if (!ReadVec2(*Field("pointer"), "pointer", e.vector)) return false;
    }
    return true;
  }

  const Json& j_;
  std::set<std::string> used_;
  std::string error_;
};

}  // namespace

ScriptedInputSource::ScriptedInputSource() = default;
ScriptedInputSource::~ScriptedInputSource() = default;

bool ScriptedInputSource::finished() const {
  return stopped_ || next_ >= events_.size();
}
size_t ScriptedInputSource::eventCount() const {
  return events_.size();
}

bool ScriptedInputSource::Load(const std::string& path) {
  std::optional<std::string> text = ReadFile(path, MAX_SCRIPT_BYTES);
  if (!text) {
    events_.clear();
    Log::Current().Warningf("Input script \"{}\": cannot open the file", path);
    return false;
  }
  return Parse(*text, path);
}

bool ScriptedInputSource::Parse(std::string_view text, std::string_view fileName) {
  events_.clear();
  next_ = 0;
  stopped_ = false;
  state_ = {};
  pendingReleases_.clear();

  auto fail = [&](const std::string& what) {
    events_.clear();
    Log::Current().Warningf("Input script \"{}\": {}", fileName, what);
    return false;
  };

  std::string error;
  std::optional<Json> parsed = json_read::Parse(text, error, /*comments=*/true);
  if (!parsed) return fail((error.rfind("line ", 0) == 0 ? "bad JSON at " : "bad JSON: ") + error);
  const Json& root = *parsed;

  if (!root.is_object()) return fail("the file is not a JSON object");
  for (const auto& [key, value] : root.items())
    if (key != "events") return fail("unknown field \"" + key + "\"");
  auto list = root.find("events");
  if (list == root.end() || !list->is_array()) return fail("needs \"events\": [ ... ]");

  std::optional<double> lastTime;
  std::optional<int> lastFrame;
  for (size_t i = 0; i < list->size(); ++i) {
    EventReader reader((*list)[i]);
    std::optional<Event> e = reader.Read();
    // Entries are counted from 1, as a reader of the file counts them.
    if (!e) return fail(fmt::format("event {}: {}", i + 1, reader.error()));
    if (e->byFrame) {
      if (lastFrame && e->frame < *lastFrame)
        return fail(fmt::format("event {}: frame {} comes before the previous event's frame {}",
                                i + 1, e->frame, *lastFrame));
      lastFrame = e->frame;
    } else {
      if (lastTime && e->time < *lastTime)
        return fail(fmt::format("event {}: time {} comes before the previous event's time {}",
                                i + 1, e->time, *lastTime));
      lastTime = e->time;
    }
    events_.push_back(std::move(*e));
  }
  return true;
}

bool ScriptedInputSource::Due(const Event& e, float time, int frame) const {
  return e.byFrame ? frame >= e.frame : time + TIME_EPSILON >= e.time;
}

void ScriptedInputSource::Apply(const Event& e) {
  using Kind = Event::Kind;
  using Target = Event::Target;
  switch (e.kind) {
    case Kind::Axis:
      state_.axes[e.name] = e.value;
      return;
    case Kind::Stick:
      state_.sticks[e.name] = {e.vector, e.pressure, true};
      return;
    case Kind::Gamepad:
      state_.gamepadConnected = e.connected;
      return;
    case Kind::Stop:
      stopped_ = true;
      return;
    case Kind::Hold:
    case Kind::Tap:
    case Kind::Release:
      break;
  }
  const bool held = e.kind != Kind::Release;
  switch (e.target) {
    case Target::Button:
      if (held)
        state_.buttons.insert(e.name);
      else
        state_.buttons.erase(e.name);
      break;
    case Target::Key:
      if (held)
        state_.keys.insert(e.key);
      else
        state_.keys.erase(e.key);
      break;
    case Target::TouchButton:
      state_.touchButtons[e.name] = held;
      break;
    case Target::Stick:
      state_.sticks[e.name] = {};
      break;
    case Target::Pointer:
      state_.mousePosition = e.vector;
      state_.mouseButtons[0] = held;
      break;
    case Target::None:
      break;
  }
  if (e.kind == Kind::Tap) {
    Event release = e;
    release.kind = Kind::Release;
    pendingReleases_.push_back(std::move(release));
  }
}

void ScriptedInputSource::Sample(float time, int frame, InputState& out) {
  // Every change stays visible for at least one frame: a tap releases on the next frame, and an
  // event that would change a control already changed in this frame waits for the next one.
  std::set<std::string> changed;
  for (const Event& release : pendingReleases_) {
    Apply(release);
    changed.insert(release.Control());
  }
  pendingReleases_.clear();
  while (!stopped_ && next_ < events_.size() && Due(events_[next_], time, frame)) {
    const Event& e = events_[next_];
    if (e.Discrete() && !changed.insert(e.Control()).second) break;
    Apply(e);
    ++next_;
  }
  out = state_;
}

}  // namespace engine
