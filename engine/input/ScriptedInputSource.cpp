/*
 * Plays a parsed script as input, one Sample call per frame. Sample walks events_ from next_:
 * plain events go through Apply, which writes state_, while blocking ones go through Run, which
 * asks the host or the kept log lines and may hold the script for many frames. Meanwhile OnLogLine
 * checks the log for forbidden texts and milestones and keeps lines for waits. Fail stops the play
 * for good, from either side. PlayPart searches the loaded events, so it has to follow a
 * successful load.
 */
#include "engine/input/ScriptedInputSource.h"

#include <algorithm>
#include <charconv>
#include <set>

#include <fmt/format.h>

#include "engine/base/Log.h"
#include "engine/input/ScriptEvent.h"
#include "engine/input/ScriptHost.h"

namespace engine {

namespace {

using Event = ScriptedInputSource::Event;

// Slack, in seconds, for comparing float frame times with double script times. The float nearest
// to 0.7 is about 0.69999999, so without it an event at 0.7 would miss its frame.
constexpr double TIME_EPSILON = 1e-4;
// Lines kept for a wait on a log line: a wait sees what was logged since the step before it.
constexpr size_t MAX_RECENT_LINES = 4096;
// A fight taps one of its buttons at most this often (seconds).
constexpr double FIGHT_TAP_INTERVAL = 0.5;

}  // namespace

ScriptedInputSource::ScriptedInputSource() = default;
// The host is called here, so it must still exist when the script is destroyed, unless host_ is
// null.
ScriptedInputSource::~ScriptedInputSource() {
  if (host_) host_->ScriptGone();
}

// True after a stop or a failure, past the last event, or at the end of a chosen part, even before
// Sample notices that end.
bool ScriptedInputSource::finished() const {
  return stopped_ || next_ >= events_.size() || next_ == end_;
}
size_t ScriptedInputSource::eventCount() const {
  return events_.size();
}

// The first failure is the one kept; later calls do nothing. Setting stopped_ keeps Sample from
// running further events.
void ScriptedInputSource::Fail(std::string what) {
  if (failed_) return;
  // Marked before the line goes out: the line comes back through OnLogLine.
  failed_ = true;
  stopped_ = true;
  failure_ = std::move(what);
  Log::Current().Errorf("Input script \"{}\": {}", fileName_, failure_);
}

void ScriptedInputSource::OnLogLine(LogLevel, std::string_view text) {
  if (failed_) return;
  for (const std::string& bad : forbidden_) {
    if (text.find(bad) != std::string_view::npos) {
      Fail(fmt::format("the line \"{}\" must not appear, and did: {}", bad, text));
      return;
    }
  }
  // Milestones count in their listed order, at most one per line: a line holding the texts of both
  // the first and the second moves on by one.
  if (milestone_ < milestones_.size() && text.find(milestones_[milestone_]) != std::string_view::npos)
    ++milestone_;
  if (stopped_) return;  // no step waits any more
  KeepRecentLine(text);
}

// A ring of texts: recentStart_ is the oldest line's slot and recentCount_ the number of lines in
// use. Slots not in use are filled first, then the ring grows up to its limit, and after that the
// newest line replaces the oldest.
void ScriptedInputSource::KeepRecentLine(std::string_view text) {
  // Numbers the lines across the whole ring, so SeenLine can tell which ones it has read even
  // after their slots are reused.
  ++linesKept_;
  const size_t size = recentLines_.size();
  if (recentCount_ < size) {
    recentLines_[(recentStart_ + recentCount_) % size].assign(text);
    ++recentCount_;
  } else if (size < MAX_RECENT_LINES) {
    // Full but may grow: the oldest line first again, then one more slot.
    std::rotate(recentLines_.begin(), recentLines_.begin() + static_cast<long>(recentStart_),
                recentLines_.end());
    recentStart_ = 0;
    recentLines_.emplace_back(text);
    ++recentCount_;
  } else {
    recentLines_[recentStart_].assign(text);  // the oldest goes
    recentStart_ = (recentStart_ + 1) % size;
  }
}

bool ScriptedInputSource::PlayPart(std::string_view from, std::string_view to) {
  auto find = [&](std::string_view label, size_t start) -> std::optional<size_t> {
    for (size_t i = start; i < events_.size(); ++i)
      if (events_[i].step == label) return i;
    return std::nullopt;
  };
  const std::optional<size_t> first = from.empty() ? std::optional<size_t>(0) : find(from, 0);
  if (!first) {
    Log::Current().Warningf("Input script \"{}\": no step \"{}\" to start from", fileName_, from);
    return false;
  }
  // Searched from after the first step, so a part holds at least one event. SIZE_MAX stands for no
  // end, since next_ does not reach it.
  const std::optional<size_t> last = to.empty() ? std::optional<size_t>(SIZE_MAX) : find(to, *first + 1);
  if (!last) {
    Log::Current().Warningf("Input script \"{}\": no step \"{}\" after \"{}\" to stop at",
                            fileName_, to, from);
    return false;
  }
  next_ = *first;
  end_ = *last;
  // Starting at the first event with no end is the whole run, and it keeps the milestone checks.
  part_ = *first > 0 || *last != SIZE_MAX;
  return true;
}

// The closing check, done once: a milestone still unseen fails the run. A part skips it, because
// the lines it plays may not include them all.
void ScriptedInputSource::Finish() {
  if (failed_ || finishedChecks_) return;
  finishedChecks_ = true;
  if (part_) return;
  if (milestone_ < milestones_.size()) {
    Fail(milestone_ == 0
             ? fmt::format("milestone 1 \"{}\" never appeared", milestones_[0])
             : fmt::format("milestone {} \"{}\" never appeared after \"{}\"", milestone_ + 1,
                           milestones_[milestone_], milestones_[milestone_ - 1]));
  }
}

// Frames and times use "at or past", so a skipped frame number does not lose an event. "After"
// counts from when the previous event really ran, or from 0 at the start.
bool ScriptedInputSource::Due(const Event& e, float time, int frame) const {
  switch (e.key) {
    case Event::Key::Frame:
      return frame >= e.frame;
    case Event::Key::After:
      return time + TIME_EPSILON >= lastRan_ + e.time;
    case Event::Key::Time:
      break;
  }
  return time + TIME_EPSILON >= e.time;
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
      Finish();
      return;
    case Kind::Wait:
    case Kind::Walk:
    case Kind::Fight:
      // These change nothing by themselves; Run does their work.
      return;
    case Kind::Hold:
    case Kind::Tap:
    case Kind::Release:
      break;
  }
  // A tap goes down here like a hold, and its release is queued below.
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
        state_.keys.insert(e.keyCode);
      else
        state_.keys.erase(e.keyCode);
      break;
    case Target::TouchButton:
      state_.touchButtons[e.name] = held;
      break;
    case Target::Stick:
      state_.sticks[e.name] = {};
      break;
    case Target::Pointer:
    case Target::Located:
      state_.mousePosition = e.vector;
      state_.mouseButtons[0] = held;
      break;
    case Target::None:
      break;
  }
  if (e.kind == Kind::Tap) {
    // The copy keeps the target and position, so a pointer is released where it was pressed.
    // Sample applies it on the next frame.
    Event release = e;
    release.kind = Kind::Release;
    pendingReleases_.push_back(std::move(release));
  }
}

// Tells whether a kept line contains the condition's text. It remembers per condition how far it
// has read, so a long wait does not search the same lines again each frame.
bool ScriptedInputSource::SeenLine(const ScriptCondition& c) {
  // Conditions are recognised by address, so the events must not move while their scans are in
  // use.
  auto scan = std::find_if(scans_.begin(), scans_.end(),
                           [&](const LogScan& s) { return s.condition == &c; });
  if (scan == scans_.end()) scan = scans_.insert(scans_.end(), LogScan{&c});
  // With 5000 lines numbered and 4096 held, the oldest is number 904; anything before that has
  // been overwritten, and the scan skips it.
  const size_t oldest = linesKept_ - recentCount_;  // the first line the ring still holds
  for (size_t line = std::max(scan->read, oldest); line < linesKept_; ++line) {
    const std::string& text = recentLines_[(recentStart_ + (line - oldest)) % recentLines_.size()];
    if (text.find(c.text) != std::string::npos) {
      scan->match = line;
      scan->matched = true;
    }
  }
  scan->read = linesKept_;
  // A match lasts while its line is in the ring. The latest match is the one stored, so it lasts
  // as long as possible.
  return scan->matched && scan->match >= oldest;
}

bool ScriptedInputSource::Holds(const ScriptCondition& c) {
  if (c.kind == ScriptCondition::Kind::Log) return SeenLine(c);
  std::optional<std::string> value = host_ ? host_->Probe(c.text) : std::nullopt;
  // No host or no value fails the condition, even for Differs.
  if (!value) return false;
  switch (c.test) {
    case ScriptCondition::Test::Equals:
      return *value == c.value;
    case ScriptCondition::Test::Contains:
      return value->find(c.value) != std::string::npos;
    case ScriptCondition::Test::Differs:
      return *value != c.value;
    case ScriptCondition::Test::Below:
    case ScriptCondition::Test::Above: {
      double number = 0.0;
      const char* end = value->data() + value->size();
      const auto [ptr, ec] = std::from_chars(value->data(), end, number);
      // The whole text must be a number: "12" passes, while "12 m" and an empty text do not.
      if (ec != std::errc() || ptr != end) return false;
      return c.test == ScriptCondition::Test::Below ? number < c.number : number > c.number;
    }
  }
  return false;
}

bool ScriptedInputSource::Holds(const Event& e) {
  for (const ScriptCondition& c : e.any)
    if (Holds(c)) return true;
  return false;
}

void ScriptedInputSource::RunFightTaps(const Event& e, float time) {
  // Starts each button's clock far in the past, so its first tap need not wait out the interval.
  if (fightTappedAt_.size() != e.taps.size()) fightTappedAt_.assign(e.taps.size(), -1e9);
  for (size_t i = 0; i < e.taps.size(); ++i) {
    const ScriptFightTap& tap = e.taps[i];
    // The game needs a moment to answer a tap (a reload starts, a hold breaks) before the
    // condition reads true for the next one.
    Event press;
    press.kind = Event::Kind::Tap;
    press.target = Event::Target::Button;
    press.name = tap.button;
    // Also skips a control already changed in this frame, so a tap does not cancel the release
    // just applied to it.
    if (time - fightTappedAt_[i] + TIME_EPSILON < FIGHT_TAP_INTERVAL ||
        changed_.contains(press.Control()))
      continue;
    if (!Holds(tap.when)) continue;
    Apply(press);
    changed_.insert(press.Control());
    fightTappedAt_[i] = time;
  }
}

// Called once a frame until it returns Done. A failure returns Pending too, so the script stays on
// the event that failed.
ScriptedInputSource::Progress ScriptedInputSource::Run(const Event& e, float time) {
  if (!activeSince_) activeSince_ = time;
  // Counted from the first call for this event, not from when it was due. The success tests come
  // first, so a goal met on the late frame still counts.
  const bool late = time - *activeSince_ > e.timeout + TIME_EPSILON;
  switch (e.kind) {
    case Event::Kind::Wait: {
      if (Holds(e)) return Progress::Done;
      if (!late) return Progress::Pending;
      if (e.optional) return Progress::Done;
      std::string what;
      for (const ScriptCondition& c : e.any) {
        if (!what.empty()) what += " or ";
        what += c.Describe();
        if (c.kind == ScriptCondition::Kind::Probe) {
          std::optional<std::string> v = host_ ? host_->Probe(c.text) : std::nullopt;
          what += v ? fmt::format(" (it is \"{}\")", *v)
                    : std::string(host_ ? " (no such value)" : " (nothing to ask)");
        }
      }
      Fail(fmt::format("{}: waited {} s for {}", e.Label(), e.timeout, what));
      return Progress::Pending;
    }
    case Event::Kind::Walk: {
      ScriptHost::Walk walk =
          host_ ? host_->WalkToward(e.name, e.point, e.within) : ScriptHost::Walk{};
      if (walk.found && walk.arrived) {
        state_.sticks[e.stick] = {};
        return Progress::Done;
      }
      if (late) {
        // Centres the stick before failing, since state_ is still handed out after the script
        // stops.
        state_.sticks[e.stick] = {};
        const std::string goal =
            e.point ? fmt::format("({}, {}, {})", e.point->x, e.point->y, e.point->z)
                    : fmt::format("\"{}\"", e.name);
        Fail(walk.found ? fmt::format("{}: did not reach {} in {} s ({} m left)", e.Label(), goal,
                                      e.timeout, walk.distance)
                        : fmt::format("{}: nothing to walk toward {} ({})", e.Label(), goal,
                                      host_ ? "no such object, or no walker" : "nothing to ask"));
        return Progress::Pending;
      }
      // A missing walker or goal is no failure yet; it may still appear before the time runs out.
      if (walk.found) state_.sticks[e.stick] = {walk.vector, 1.0f, true};
      return Progress::Pending;
    }
    case Event::Kind::Fight: {
      std::optional<Vec2> aim = host_ ? host_->AimVector() : std::nullopt;
      // Nothing to aim at ends the fight, so without a host it is over at once.
      if (!aim || (!e.any.empty() && Holds(e))) {
        state_.sticks[e.stick] = {};
        return Progress::Done;
      }
      if (late) {
        state_.sticks[e.stick] = {};
        // The host may say what is still being fought, which tells a lost fight from a stuck one.
        std::optional<std::string> what = host_ ? host_->Probe("fighting") : std::nullopt;
        Fail(what && !what->empty()
                 ? fmt::format("{}: still fighting after {} s ({})", e.Label(), e.timeout, *what)
                 : fmt::format("{}: still fighting after {} s", e.Label(), e.timeout));
        return Progress::Pending;
      }
      state_.sticks[e.stick] = {*aim, 1.0f, true};
      RunFightTaps(e, time);
      return Progress::Pending;
    }
    default:
      break;
  }
  // A press on a located target, once it shows.
  std::optional<Vec2> at = host_ ? host_->Locate(e.locateKind, e.name) : std::nullopt;
  if (!at) {
    // An optional target that did not show is passed over without a press.
    if (late && e.optional) return Progress::Done;
    if (late)
      Fail(fmt::format("{}: no {} \"{}\" showed in {} s", e.Label(), e.locateKind, e.name,
                       e.timeout));
    return Progress::Pending;
  }
  // Works on a copy that carries the point just found, so a tap's release uses it as well.
  Event press = e;
  press.vector = *at;
  Apply(press);
  return Progress::Done;
}

void ScriptedInputSource::Sample(float time, int frame, InputState& out) {
  // Every change stays visible for at least one frame: a tap releases on the next frame, and an
  // event that would change a control already changed in this frame waits for the next one.
  std::set<std::string>& changed = changed_;
  changed.clear();
  // Releases go first and count as changes. Two taps of one button due together thus give down,
  // up, down over three frames.
  for (const Event& release : pendingReleases_) {
    Apply(release);
    changed.insert(release.Control());
  }
  pendingReleases_.clear();
  while (!stopped_ && next_ < events_.size()) {
    if (next_ == end_) {
      stopped_ = true;
      Finish();
      break;
    }
    if (!Due(events_[next_], time, frame)) break;
    const Event& e = events_[next_];
    // A part plays on past the whole run's stops: only its own end ends it.
    if (part_ && e.kind == Event::Kind::Stop) {
      // A skipped stop leaves lastRan_ alone; if it was the last event, the part ends here.
      if (++next_ == events_.size()) {
        stopped_ = true;
        Finish();
      }
      continue;
    }
    // Leaves the loop rather than skipping the event, so later events cannot overtake it.
    if (e.Discrete() && changed.contains(e.Control())) break;
    if (e.Blocking()) {
      if (Run(e, time) == Progress::Pending) break;
    } else {
      Apply(e);
    }
    if (e.Discrete()) changed.insert(e.Control());
    ++next_;
    // The real time, not the scheduled one, so a following "after" event shifts along with any
    // delay.
    lastRan_ = time;
    activeSince_.reset();
    fightTappedAt_.clear();
    ClearRecentLines();
  }
  // Copied even once the script has stopped, so controls it still held stay held.
  out = state_;
}

}  // namespace engine
