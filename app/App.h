#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vorlane {

// Frames a script run keeps going after its last event, so the effects of the last taps
// (a save, a scene switch) finish before the run ends: two seconds at 30 frames a second.
inline constexpr int kScriptGraceFrames = 60;

// The whole `vorlane` program: `args` is argv without the program name. Messages for the
// user go to `err` (the usage to `out` for --help); the result is the exit code: 0 for a
// finished run, 1 for a bad command line, an unusable folder or file, or a failure inside
// the game, 3 when the input script failed (a step timed out, a milestone is missing, a
// forbidden line appeared), 130 when interrupted. Nothing is thrown.
int RunApp(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Asks a running RunApp to stop at the end of its frame (safe from a signal handler).
void RequestAppStop();

}  // namespace vorlane
