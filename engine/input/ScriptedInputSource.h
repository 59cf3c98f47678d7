#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"
#include "engine/input/InputSource.h"

namespace engine {

class ScriptHost;
struct ScriptCondition;

// Plays an input timeline read from a JSON file (docs/data-formats.md, "Input scripts").
// Events run in file order, each once its time or frame is reached; values hold until changed.
// Steps can wait for log lines or the game's state, walk toward objects and press named
// widgets through a ScriptHost; a step that times out fails the run, as do milestone lines
// missing at the end or a forbidden line appearing.
class ScriptedInputSource : public InputSource {
 public:
  ScriptedInputSource();
  ~ScriptedInputSource() override;

  // A bad file logs a line naming the file and the entry, and leaves the source empty.
  bool Load(const std::string& path);
  bool Parse(std::string_view text, std::string_view fileName);

  void Sample(float time, int frame, InputState& out) override;

  // The world the steps look into; null plays without one.
  void SetHost(ScriptHost* host) { host_ = host; }
  // Every line the game logs, for waits, milestones and forbidden lines.
  void OnLogLine(LogLevel level, std::string_view text);
  // Checks that every milestone appeared; called when the run ends (a "stop" does it itself).
  void Finish();
  // Plays only part of the script: from the first event labelled `from` (empty: the start) up
  // to the first event labelled `to` after it, which ends the run like a "stop" without running
  // (empty: the end). A part plays on past `stop` events, which end the whole run only, and
  // skips the milestone check, whose lines belong to the whole run.
  // An unknown label logs a line and leaves the script unchanged.
  bool PlayPart(std::string_view from, std::string_view to);

  // A "stop" event was reached, or the run failed: the run is over.
  bool stopped() const { return stopped_; }
  // No event is left to run.
  bool finished() const;
  size_t eventCount() const;
  // A step timed out, a forbidden line appeared or a milestone is missing; failure() says which.
  bool failed() const { return failed_; }
  const std::string& failure() const { return failure_; }
  // Milestones seen so far, in order.
  size_t milestonesReached() const { return milestone_; }

  struct Event;

 private:
  enum class Progress { Done, Pending };

  bool Due(const Event& e, float time, int frame) const;
  void Apply(const Event& e);
  Progress Run(const Event& e, float time);
  bool Holds(const Event& e);
  bool Holds(const ScriptCondition& c);
  // A fight's taps whose conditions hold, each at most once per interval.
  void RunFightTaps(const Event& e, float time);
  void Fail(std::string what);

  std::vector<Event> events_;
  std::vector<std::string> milestones_;
  std::vector<std::string> forbidden_;
  std::string fileName_;
  size_t next_ = 0;
  size_t end_ = SIZE_MAX;               // the run stops on reaching this event
  bool part_ = false;
  size_t milestone_ = 0;
  bool stopped_ = false;
  bool failed_ = false;
  bool finishedChecks_ = false;
  std::string failure_;
  InputState state_;
  std::vector<Event> pendingReleases_;  // taps end on the following frame
  std::set<std::string> changed_;       // controls changed in the frame being sampled
  std::vector<double> fightTappedAt_;   // when the running fight last tapped each of its taps
  ScriptHost* host_ = nullptr;
  double lastRan_ = 0.0;                // when the previous event ran
  std::optional<double> activeSince_;   // when the blocking event at next_ became due
  // Lines logged since the previous event ran: a ring of kept strings whose storage is reused,
  // so a game that logs every frame costs the script no allocation.
  std::vector<std::string> recentLines_;
  size_t recentStart_ = 0, recentCount_ = 0;
  size_t linesKept_ = 0;  // since the last clear, counting those the ring let go
  // How far a log condition has read the recent lines, and the latest line it matched: a
  // wait checked every frame reads each line once.
  struct LogScan {
    const ScriptCondition* condition = nullptr;
    size_t read = 0;
    size_t match = 0;
    bool matched = false;
  };
  std::vector<LogScan> scans_;
  bool SeenLine(const ScriptCondition& c);
  void KeepRecentLine(std::string_view text);
  void ClearRecentLines() {
    recentStart_ = recentCount_ = linesKept_ = 0;
    scans_.clear();
  }
};

}  // namespace engine
