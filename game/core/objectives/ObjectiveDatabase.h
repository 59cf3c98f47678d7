#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/objectives/ObjectiveData.h"

namespace engine {
class Resources;
}

namespace vorlane {

// The shipped objective chain: the main list, whose positions are the objective indices, and
// the optional objectives that run beside it.
class ObjectiveDatabase {
 public:
  // The progress string keeps the index in two digits.
  static constexpr size_t MAX_OBJECTIVES = 100;

  std::vector<ObjectiveData> objectives;
  std::vector<ObjectiveData> optionalObjectives;

  // Reads and checks a database document. Each fault (a bad or unknown field, an entry
  // without an id, a main id used twice, a main list longer than the progress string can
  // count, a negative phase or reward) is an error line naming the file and the entry; any
  // fault refuses the whole file (null).
  static std::shared_ptr<ObjectiveDatabase> Parse(const nlohmann::json& root,
                                                  std::string_view fileName);
  // resources/<name>, e.g. "ObjectiveDatabase.json"; null (with the reason logged) when it
  // is missing or damaged.
  static std::shared_ptr<ObjectiveDatabase> Load(engine::Resources& resources,
                                                 std::string_view name);
};

}  // namespace vorlane
