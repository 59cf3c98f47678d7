// Reading input scripts: the events, their keys and targets, and the run's checks.
#include <optional>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/data/FileIO.h"
#include "engine/data/JsonRead.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptEvent.h"

namespace engine {

namespace {

using Json = nlohmann::json;
using Event = ScriptedInputSource::Event;

// A script of a few thousand events is well under a megabyte.
constexpr size_t MAX_SCRIPT_BYTES = 8u << 20;
// The longest "timeout" a script may ask for, in seconds: one hour.
constexpr float MAX_TIMEOUT = 3600.0f;
// Seconds allowed when a wait gives no "timeout"; walks use the same default.
constexpr float DEFAULT_WAIT_TIMEOUT = 30.0f;
constexpr float DEFAULT_LOCATE_TIMEOUT = 10.0f;
constexpr float DEFAULT_FIGHT_TIMEOUT = 60.0f;

// Reads one event; on failure `error` says what is wrong with it.
class EventReader {
 public:
  // Holds a reference, not a copy, so the JSON value must outlive the reader.
  explicit EventReader(const Json& j) : j_(j) {}

  // Reads the key, the label and the kind, then lets the kind's own reader take its fields.
  // Field() notes each name that was asked for, so whatever is left over at the end is a mistake:
  // {"time": 1, "do": "stop", "value": 1} fails on "value", which nothing reads for a stop.
  std::optional<Event> Read() {
    if (!j_.is_object()) return Fail("is not an object");
    Event e;
    if (!ReadKey(e)) return std::nullopt;
    // Tested with contains first, because ReadString treats a missing field as an error and a
    // label may be left out.
    if (j_.contains("step") && !ReadString("step", e.step)) return std::nullopt;
    const Json* kind = Field("do");
    if (!kind || !kind->is_string()) return Fail("needs \"do\" with the event kind");
    const std::string k = kind->get<std::string>();
    bool ok = false;
    if (k == "axis") {
      e.kind = Event::Kind::Axis;
      ok = ReadAxis(e);
    } else if (k == "hold" || k == "release" || k == "tap") {
      // Set before ReadTarget runs, which looks at the kind to refuse a stick for anything but a
      // release.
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
    } else if (k == "wait") {
      e.kind = Event::Kind::Wait;
      ok = ReadWait(e);
    } else if (k == "walk") {
      e.kind = Event::Kind::Walk;
      ok = ReadWalk(e);
    } else if (k == "fight") {
      e.kind = Event::Kind::Fight;
      ok = ReadFight(e);
    } else {
      return Fail("unknown event kind \"" + k + "\"");
    }
    if (!ok) return std::nullopt;
    // Comes last, since used_ is complete only once the kind's reader has succeeded.
    for (const auto& [key, value] : j_.items())
      if (!used_.contains(key)) return Fail("unknown field \"" + key + "\"");
    return e;
  }

  const std::string& error() const { return error_; }

 private:
  // Looks a field up and, if it is there, marks it as used. A test with j_.contains() does not
  // mark it, so a reader that accepts a field must also fetch it through here, or Read() rejects
  // the event for an unknown field.
  const Json* Field(const std::string& key) {
    auto it = j_.find(key);
    if (it == j_.end()) return nullptr;
    used_.insert(key);
    return &*it;
  }

  // Returns nullopt so that Read() can store the reason and leave in one statement; FailB does the
  // same for the readers that return bool.
  std::nullopt_t Fail(std::string what) {
    error_ = std::move(what);
    return std::nullopt;
  }

  bool FailB(std::string what) {
    error_ = std::move(what);
    return false;
  }

  // Decides when the event is due. Both "time" and "after" end up in e.time, and e.key tells which
  // of the two meanings it has.
  bool ReadKey(Event& e) {
    const Json* t = Field("time");
    const Json* f = Field("frame");
    const Json* a = Field("after");
    // Adds the three tests as 0 or 1: a sum of 0 means no key was given, and 2 or 3 that they
    // compete.
    if ((t != nullptr) + (f != nullptr) + (a != nullptr) != 1)
      return FailB("needs exactly one of \"time\", \"frame\" and \"after\"");
    std::string why;
    if (t || a) {
      const char* key = t ? "time" : "after";
      const Json& v = t ? *t : *a;
      if (!v.is_number()) return FailB(fmt::format("\"{}\" is not a number", key));
      // Checked ahead of the conversion so that a negative value gets a message of its own.
      if (v.get<double>() < 0.0) return FailB(fmt::format("\"{}\" is negative", key));
      if (!json_read::ToDouble(v, e.time, why, 0.0))
        return FailB(fmt::format("\"{}\" {}", key, why));
      e.key = t ? Event::Key::Time : Event::Key::After;
    } else {
      // A value written as 10.0 is a floating-point number in JSON and is refused here, even
      // though it has no fraction.
      if (!f->is_number_integer()) return FailB("\"frame\" is not a whole number");
      if (!json_read::ToInt(*f, e.frame, why, 0)) return FailB("\"frame\" is out of range: " + why);
      e.key = Event::Key::Frame;
    }
    return true;
  }

  // Reads a text that must be there: a missing field, another type and an empty text all fail with
  // the same message.
  bool ReadString(const char* key, std::string& out) {
    const Json* v = Field(key);
    if (!v || !v->is_string() || v->get<std::string>().empty())
      return FailB(std::string("needs \"") + key + "\" with a name");
    out = v->get<std::string>();
    return true;
  }

  // Reads a required number within lo..hi. Callers with an optional number test for the field
  // first and keep the event's default when it is absent.
  bool ReadNumber(const char* key, float lo, float hi, float& out) {
    const Json* v = Field(key);
    if (!v) return FailB(std::string("needs \"") + key + "\"");
    if (!v->is_number()) return FailB(std::string("\"") + key + "\" is not a number");
    std::string why;
    if (!json_read::ToFloat(*v, out, why, lo, hi))
      return FailB(fmt::format("\"{}\" {} is outside {}..{}", key, v->dump(), lo, hi));
    return true;
  }

  bool ReadOptional(Event& e) {
    if (const Json* o = Field("optional")) {
      if (!o->is_boolean()) return FailB("\"optional\" is not true or false");
      e.optional = o->get<bool>();
    }
    return true;
  }

  // Stores the fallback first, so an event without the field leaves with a usable limit.
  bool ReadTimeout(Event& e, float fallback) {
    e.timeout = fallback;
    if (!j_.contains("timeout")) return true;
    if (!ReadNumber("timeout", 0.0f, MAX_TIMEOUT, e.timeout)) return false;
    // The range above lets 0 through, so it is excluded here; a zero limit would leave the event
    // no time to wait.
    if (e.timeout <= 0.0f) return FailB("\"timeout\" must be more than 0");
    return true;
  }

  bool ReadVec2(const Json& v, const char* key, Vec2& out) {
    // The shape is settled before the conversion, so a failure further down can be reported as a
    // matter of range.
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

  // The name is checked against the axes Input knows, so a misspelt one fails at load and not
  // silently during play.
  bool ReadAxis(Event& e) {
    if (!ReadString("name", e.name)) return false;
    if (!Input::IsAxis(e.name)) return FailB("unknown axis \"" + e.name + "\"");
    return ReadNumber("value", -1.0f, 1.0f, e.value);
  }

  bool ReadStick(Event& e) {
    // With this target Discrete() is false, so several stick events may run in one frame, and the
    // last one for a stick wins.
    e.target = Event::Target::Stick;
    if (!ReadString("name", e.name)) return false;
    const Json* v = Field("vector");
    if (!v) return FailB("needs \"vector\": [x, y]");
    if (!ReadVec2(*v, "vector", e.vector)) return false;
    if (j_.contains("pressure")) return ReadNumber("pressure", 0.0f, 1.0f, e.pressure);
    return true;
  }

  // Shared by "hold", "release" and "tap". It finds the single target field, then fills in what
  // that target needs: a name, a key code or a screen point.
  bool ReadTarget(Event& e) {
    static constexpr const char* kTargets[] = {"button", "key",    "touchButton", "stick",
                                               "pointer", "widget", "object",     "icon",
                                               "item"};
    // Counted up front, so the branches below can take the first target they find without hiding a
    // second one.
    int targets = 0;
    for (const char* key : kTargets)
      if (j_.contains(key)) ++targets;
    if (targets != 1)
      return FailB(
          "needs exactly one of \"button\", \"key\", \"touchButton\", \"stick\", \"pointer\", "
          "\"widget\", \"object\", \"icon\", \"item\"");
    // These four targets have no position in the script. The field's own name becomes the kind the
    // host is asked to locate, so "icon": "sword" asks for kind "icon" and name "sword".
    // "optional" and "timeout" are read only on this path; beside "button" or "key" they count as
    // unknown fields.
    for (const char* kind : {"widget", "object", "icon", "item"}) {
      if (!j_.contains(kind)) continue;
      e.target = Event::Target::Located;
      e.locateKind = kind;
      if (!ReadString(kind, e.name)) return false;
      if (!ReadOptional(e)) return false;
      return ReadTimeout(e, DEFAULT_LOCATE_TIMEOUT);
    }
    if (j_.contains("button")) {
      e.target = Event::Target::Button;
      if (!ReadString("button", e.name)) return false;
      if (!Input::IsButton(e.name)) return FailB("unknown button \"" + e.name + "\"");
    } else if (j_.contains("key")) {
      e.target = Event::Target::Key;
      std::string name;
      if (!ReadString("key", name)) return false;
      // Accepts just the names in the key table, so "None" is an unknown key here.
      auto key = ParseKeyCode(name);
      if (!key) return FailB("unknown key \"" + name + "\"");
      e.keyCode = *key;
    } else if (j_.contains("touchButton")) {
      e.target = Event::Target::TouchButton;
      if (!ReadString("touchButton", e.name)) return false;
    } else if (j_.contains("stick")) {
      e.target = Event::Target::Stick;
      // Holding a stick needs a vector, which this form has no field for; a release needs only the
      // name.
      if (e.kind != Event::Kind::Release)
        return FailB("a stick is held with \"do\": \"stick\"; only \"release\" takes \"stick\"");
      if (!ReadString("stick", e.name)) return false;
    } else {
      e.target = Event::Target::Pointer;
      // Field cannot return null here: one target is present and the branches above have ruled out
      // the others.
      if (!ReadVec2(*Field("pointer"), "pointer", e.vector)) return false;
    }
    return true;
  }

  // One condition from an object with "log", or "probe" and one of "equals", "contains",
  // "differs".
  bool ReadCondition(const Json& j, ScriptCondition& c, bool nested) {
    // A condition written directly in the event is looked up through Field, so its fields count as
    // used. One inside a list is a separate object that used_ knows nothing about, so it is
    // searched directly and its field names are checked below.
    auto field = [&](const char* key) -> const Json* {
      if (!nested) return Field(key);
      auto it = j.find(key);
      return it == j.end() ? nullptr : &*it;
    };
    if (nested) {
      if (!j.is_object()) return FailB("each condition is an object with \"log\" or \"probe\"");
      for (const auto& [key, value] : j.items())
        if (key != "log" && key != "probe" && key != "equals" && key != "contains" &&
            key != "differs" && key != "below" && key != "above")
          return FailB("unknown field \"" + key + "\" in a list of conditions");
    }
    const Json* log = field("log");
    const Json* probe = field("probe");
    // Equal results mean that both fields are present or both are missing, and either is an error.
    if ((log != nullptr) == (probe != nullptr))
      return FailB("a wait needs exactly one of \"log\" and \"probe\" (or \"any\": [...])");
    const Json* named = log ? log : probe;
    if (!named->is_string() || named->get<std::string>().empty())
      return FailB(std::string("\"") + (log ? "log" : "probe") + "\" needs a text");
    c.text = named->get<std::string>();
    if (log) {
      c.kind = ScriptCondition::Kind::Log;
      // A log condition is a plain search for its text, so a test word beside it would have no
      // effect and is refused.
      for (const char* key : {"equals", "contains", "differs", "below", "above"})
        if (field(key)) return FailB(std::string("\"") + key + "\" goes with \"probe\"");
      return true;
    }
    c.kind = ScriptCondition::Kind::Probe;
    // Both loops add to this count. A second test would overwrite the first in c, but the check at
    // the end then rejects the condition.
    int tests = 0;
    for (auto [key, test] : {std::pair{"equals", ScriptCondition::Test::Equals},
                             std::pair{"contains", ScriptCondition::Test::Contains},
                             std::pair{"differs", ScriptCondition::Test::Differs}}) {
      const Json* v = field(key);
      if (!v) continue;
      ++tests;
      // Probe values arrive as text and are compared as text, so whole numbers and booleans are
      // stored in their JSON spelling: 3 becomes "3" and true becomes "true". A fraction such as
      // 1.5 is refused, as it may be spelt in several ways.
      if (v->is_string())
        c.value = v->get<std::string>();
      else if (v->is_number_integer() || v->is_boolean())
        c.value = v->dump();
      else
        return FailB(std::string("\"") + key + "\" needs a text or a whole number");
      c.test = test;
    }
    for (auto [key, test] : {std::pair{"below", ScriptCondition::Test::Below},
                             std::pair{"above", ScriptCondition::Test::Above}}) {
      const Json* v = field(key);
      if (!v) continue;
      ++tests;
      std::string why;
      if (!v->is_number() || !json_read::ToDouble(*v, c.number, why))
        return FailB(std::string("\"") + key + "\" needs a number");
      // Kept for the failure message; the comparison itself uses c.number.
      c.value = v->dump();
      c.test = test;
    }
    if (tests != 1)
      return FailB(
          "\"probe\" needs exactly one of \"equals\", \"contains\", \"differs\", \"below\" and "
          "\"above\"");
    return true;
  }

  // Stores a single condition as a list of one, so that playing a wait needs no separate case for
  // it.
  bool ReadWait(Event& e) {
    if (const Json* any = Field("any")) {
      if (j_.contains("log") || j_.contains("probe"))
        return FailB("a wait has \"any\" or one condition, not both");
      if (!any->is_array() || any->empty())
        return FailB("\"any\" needs a list of conditions");
      for (const Json& item : *any) {
        ScriptCondition c;
        if (!ReadCondition(item, c, true)) return false;
        e.any.push_back(std::move(c));
      }
    } else {
      ScriptCondition c;
      // Passes the event's own object, since a lone condition's fields sit beside "do" and the
      // key.
      if (!ReadCondition(j_, c, false)) return false;
      e.any.push_back(std::move(c));
    }
    if (!ReadOptional(e)) return false;
    return ReadTimeout(e, DEFAULT_WAIT_TIMEOUT);
  }

  // Aims the fire stick at what the host says to fight until nothing is left to fight, or
  // until one of its optional conditions ("until": [...]) holds; meanwhile it taps a button
  // whenever that button's probe holds ("taps": [...]).
  bool ReadFight(Event& e) {
    // Replaces the walk's default stick before an explicit "stick" can override it.
    e.stick = "fireStick";
    if (j_.contains("stick") && !ReadString("stick", e.stick)) return false;
    // Without this list e.any stays empty, and the fight ends when the host has nothing left to
    // aim at or when time runs out.
    if (const Json* until = Field("until")) {
      if (!until->is_array() || until->empty())
        return FailB("\"until\" needs a list of conditions");
      for (const Json& item : *until) {
        ScriptCondition c;
        if (!ReadCondition(item, c, true)) return false;
        e.any.push_back(std::move(c));
      }
    }
    if (const Json* taps = Field("taps")) {
      if (!taps->is_array() || taps->empty())
        return FailB("\"taps\" needs a list of {\"button\", \"when\"}");
      for (const Json& item : *taps) {
        if (!item.is_object() || !item.contains("button") || !item.contains("when"))
          return FailB("each of \"taps\" needs \"button\" and \"when\"");
        // Checked by hand, because used_ covers the event's top-level fields and not those of
        // objects inside it.
        for (const auto& [key, value] : item.items())
          if (key != "button" && key != "when")
            return FailB("unknown field \"" + key + "\" in \"taps\"");
        ScriptFightTap tap;
        const Json& button = item["button"];
        if (!button.is_string() || !Input::IsButton(button.get<std::string>()))
          return FailB("unknown button " + button.dump() + " in \"taps\"");
        tap.button = button.get<std::string>();
        if (!ReadCondition(item["when"], tap.when, true)) return false;
        // A log line stays seen until the fight ends: it would tap every time.
        if (tap.when.kind != ScriptCondition::Kind::Probe)
          return FailB("a tap's \"when\" is a probe");
        e.taps.push_back(std::move(tap));
      }
    }
    return ReadTimeout(e, DEFAULT_FIGHT_TIMEOUT);
  }

  // Takes a goal by name or by position, then an optional reach and stick, which otherwise stay at
  // the event's defaults of 1 metre and "moveStick".
  bool ReadWalk(Event& e) {
    const bool to = j_.contains("to");
    // The two tests are equal when both goals are given or neither is.
    if (to == j_.contains("point")) return FailB("a walk needs exactly one of \"to\" and \"point\"");
    if (to) {
      if (!ReadString("to", e.name)) return false;
    } else {
      const Json& p = *Field("point");
      float xyz[3] = {};
      size_t count = 0;
      std::string why;
      if (!p.is_array() || p.size() != 3 || !json_read::ToFloats(p, xyz, 3, 3, count, why))
        return FailB("\"point\" is not three numbers [x, y, z]");
      // The name stays empty in this case, which tells the host's WalkToward to use the point.
      e.point = Vec3(xyz[0], xyz[1], xyz[2]);
    }
    if (j_.contains("within") && !ReadNumber("within", 0.05f, 100.0f, e.within)) return false;
    if (j_.contains("stick") && !ReadString("stick", e.stick)) return false;
    return ReadTimeout(e, DEFAULT_WAIT_TIMEOUT);
  }

  const Json& j_;
  // Names of the event's fields that were asked for and found; Read() compares the whole object
  // with it.
  std::set<std::string> used_;
  std::string error_;
};

// Appends the texts of a list to `out` and stops at the first bad entry. The entries before it
// stay in `out`, so the caller has to clear it on failure, as Parse does. An empty list is
// accepted; an empty text is not, since a search for it would match any line.
bool ReadTexts(const Json& j, const char* key, std::vector<std::string>& out, std::string& error) {
  if (!j.is_array()) {
    error = fmt::format("\"{}\" needs a list of texts", key);
    return false;
  }
  for (const Json& item : j) {
    if (!item.is_string() || item.get<std::string>().empty()) {
      error = fmt::format("\"{}\" needs a list of texts", key);
      return false;
    }
    out.push_back(item.get<std::string>());
  }
  return true;
}

}  // namespace

// Worded to follow "waited 30 s for", so a probe reads as: waited 30 s for "area" to be "town".
std::string ScriptCondition::Describe() const {
  if (kind == Kind::Log) return fmt::format("the log line \"{}\"", text);
  const char* how = test == Test::Equals     ? "to be"
                    : test == Test::Contains ? "to contain"
                    : test == Test::Differs  ? "to differ from"
                    : test == Test::Below    ? "to be below"
                                             : "to be above";
  return fmt::format("\"{}\" {} \"{}\"", text, how, value);
}

// Sample compares these strings to see whether two events touch the same control. The prefix keeps
// a button and a touch button of one name apart. Pointer and located presses share "pointer",
// because both move the one mouse position and press mouse button 0.
std::string Event::Control() const {
  switch (target) {
    case Target::Button:
      return "button:" + name;
    case Target::Key:
      return "key:" + std::string(KeyCodeName(keyCode));
    case Target::TouchButton:
      return "touchButton:" + name;
    case Target::Pointer:
    case Target::Located:
      return "pointer";
    // Sticks and events without a target give an empty text; Discrete() is false for them, so
    // Sample does not compare it.
    default:
      return {};
  }
}

std::string Event::Label() const {
  return step.empty() ? fmt::format("event {}", index)
                      : fmt::format("event {} (\"{}\")", index, step);
}

// Reads the file and hands its text to Parse, with the path as the name shown in messages. If it
// cannot be read, the events are dropped, so there is nothing left to play.
bool ScriptedInputSource::Load(const std::string& path) {
  std::optional<std::string> text = ReadFile(path, MAX_SCRIPT_BYTES);
  if (!text) {
    events_.clear();
    Log::Current().Warningf("Input script \"{}\": cannot open the file", path);
    return false;
  }
  return Parse(*text, path);
}

// Replaces the script being played. The old events, checks, held input and position are cleared
// before anything is read, then the top-level fields are checked, and the events are read in file
// order. Returns false, with one warning logged, at the first mistake.
bool ScriptedInputSource::Parse(std::string_view text, std::string_view fileName) {
  events_.clear();
  milestones_.clear();
  forbidden_.clear();
  fileName_ = std::string(fileName);
  next_ = 0;
  milestone_ = 0;
  stopped_ = false;
  failed_ = false;
  finishedChecks_ = false;
  failure_.clear();
  state_ = {};
  pendingReleases_.clear();
  lastRan_ = 0.0;
  activeSince_.reset();
  ClearRecentLines();

  // Empties all three lists, so a script with a mistake at event 50 does not play its first 49.
  // Returns false so that callers can write "return fail(...)".
  auto fail = [&](const std::string& what) {
    events_.clear();
    milestones_.clear();
    forbidden_.clear();
    Log::Current().Warningf("Input script \"{}\": {}", fileName, what);
    return false;
  };

  std::string error;
  std::optional<Json> parsed = json_read::Parse(text, error, /*comments=*/true);
  // An error that begins with "line " already says where it is, so it only needs "at" before it.
  if (!parsed) return fail((error.rfind("line ", 0) == 0 ? "bad JSON at " : "bad JSON: ") + error);
  const Json& root = *parsed;

  if (!root.is_object()) return fail("the file is not a JSON object");
  for (const auto& [key, value] : root.items()) {
    if (key == "milestones") {
      if (!ReadTexts(value, "milestones", milestones_, error)) return fail(error);
    } else if (key == "forbid") {
      if (!ReadTexts(value, "forbid", forbidden_, error)) return fail(error);
    } else if (key != "events") {
      return fail("unknown field \"" + key + "\"");
    }
  }
  // Looked up after the loop, so the top-level fields may come in any order.
  auto list = root.find("events");
  if (list == root.end() || !list->is_array()) return fail("needs \"events\": [ ... ]");

  // Times and frames are kept in order separately, as the two cannot be compared at load. Times 5
  // and then 4 fail even with a frame event between them; equal values pass, and "after" events
  // affect neither.
  std::optional<double> lastTime;
  std::optional<int> lastFrame;
  for (size_t i = 0; i < list->size(); ++i) {
    EventReader reader((*list)[i]);
    std::optional<Event> e = reader.Read();
    // Entries are counted from 1, as a reader of the file counts them.
    if (!e) return fail(fmt::format("event {}: {}", i + 1, reader.error()));
    e->index = i + 1;
    if (e->key == Event::Key::Frame) {
      if (lastFrame && e->frame < *lastFrame)
        return fail(fmt::format("event {}: frame {} comes before the previous event's frame {}",
                                i + 1, e->frame, *lastFrame));
      lastFrame = e->frame;
    } else if (e->key == Event::Key::Time) {
      if (lastTime && e->time < *lastTime)
        return fail(fmt::format("event {}: time {} comes before the previous event's time {}",
                                i + 1, e->time, *lastTime));
      lastTime = e->time;
    }
    // Added once all checks have passed; moving the event out leaves the optional's content
    // unusable.
    events_.push_back(std::move(*e));
  }
  return true;
}

}  // namespace engine
