#pragma once

#include <string>
#include <vector>

namespace engine {
class Fields;
}

namespace vorlane {

// One game phase's chapter title and lead-in pages.
struct PhaseLeadIn {
  std::string title;
  std::vector<std::string> leadIn;
  void Read(engine::Fields& f);
};

}  // namespace vorlane
