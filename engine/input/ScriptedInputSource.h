#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputSource.h"

namespace engine {

// Plays an input timeline read from a JSON file (docs/data-formats.md, "Input scripts").
// Events run in file order, each once its time or frame is reached; values hold until changed.
class ScriptedInputSource : public InputSource {
 public:
  ScriptedInputSource();
  ~ScriptedInputSource() override;

  // A bad file logs a line naming the file and the entry, and leaves the source empty.
  bool Load(const std::string& path);
  bool Parse(std::string_view text, std::string_view fileName);

  void Sample(float time, int frame, InputState& out) override;

  // A "stop" event was reached: the run is over.
  bool stopped() const { return stopped_; }
  // No event is left to run.
  bool finished() const;
  size_t eventCount() const;

  struct Event;

 private:
  bool Due(const Event& e, float time, int frame) const;
  void Apply(const Event& e);

  std::vector<Event> events_;
  size_t next_ = 0;
  bool stopped_ = false;
  InputState state_;
  std::vector<Event> pendingReleases_;  // taps end on the following frame
};

}  // namespace engine
