#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/items/BaseItem.h"

namespace engine {
class Resources;
}

namespace vorlane {

// Every item template of the game, in file order, and the name of their icon atlas.
class ItemDatabaseAsset {
 public:
  std::vector<BaseItemPtr> items;
  std::string iconAtlas;

  // Reads and checks a database document. Each fault (a bad field or enum value, a missing
  // required field, an id outside 1..999 or used twice, an impossible stack or upgrade
  // count) is an error line naming the file and the entry; any fault refuses the whole
  // file (null).
  static std::shared_ptr<ItemDatabaseAsset> Parse(const nlohmann::json& root,
                                                  std::string_view fileName);
  // resources/<name>, e.g. "ItemDatabase.json".
  static std::shared_ptr<ItemDatabaseAsset> Load(engine::Resources& resources,
                                                 std::string_view name);
};

}  // namespace vorlane
