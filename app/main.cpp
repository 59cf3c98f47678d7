// The `vorlane` executable: runs the game on an assets folder.
#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/App.h"

namespace {

// Only sets an atomic flag, which the frame loop reads before each frame.
extern "C" void OnStopSignal(int) {
  vorlane::RequestAppStop();
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // Installed before RunApp, so a signal during loading is kept and ends the loop before its
    // first frame.
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    return vorlane::RunApp(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vorlane: %s\n", e.what());
  } catch (...) {
    std::fputs("vorlane: an unknown failure\n", stderr);
  }
  return 1;
}
