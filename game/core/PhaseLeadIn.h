#pragma once

#include <string>
#include <vector>

namespace engine {
class Fields;
}

namespace vorlane {

// One game phase's chapter title, lead-in pages and the sound played as it begins.
struct PhaseLeadIn {
  std::string title;
  std::vector<std::string> leadIn;
  // A clip name; empty for silence.
  std::string introSound;
  void Read(engine::Fields& f);
};

}  // namespace vorlane
