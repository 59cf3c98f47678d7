#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Color.h"
#include "engine/base/Vec.h"

namespace engine {

// One picture of an atlas: its name, pixel size, the border a sliced sprite keeps, where it
// lies on the atlas sheet (top-left corner, pixels from the sheet's top left) and the colour
// the sheet generator paints it in.
struct AtlasSprite {
  std::string name;
  int width = 0;
  int height = 0;
  Vec4 border{0.0f};  // left, bottom, right, top, in pixels
  int x = 0;
  int y = 0;
  Color color = Color::white;
};

// A named sheet of pictures (assets/atlases/<name>.json, see docs/data-formats.md).
class Atlas {
 public:
  explicit Atlas(std::string name) : name_(std::move(name)) {}

  // Reads the file's JSON; false with a reason when its shape is wrong.
  bool Load(const nlohmann::json& json, std::string& error);

  const std::string& name() const { return name_; }
  const std::vector<AtlasSprite>& sprites() const { return sprites_; }
  std::vector<AtlasSprite>& sprites() { return sprites_; }

  // The picture file of the sheet beside the atlas file (empty: no sheet, sprites draw as
  // plain colour) and its size in pixels.
  std::string sheet;
  int sheetWidth = 0;
  int sheetHeight = 0;
  // The file's JSON with the sheet and the sprites' places as they are now.
  nlohmann::json ToJson() const;
  const AtlasSprite* Find(std::string_view spriteName) const;
  bool Has(std::string_view spriteName) const { return Find(spriteName) != nullptr; }
  void Add(AtlasSprite sprite);

  // Names that start with the prefix, in atlas order (sorted by name when asked).
  std::vector<std::string> NamesWithPrefix(std::string_view prefix, bool sorted = false) const;

 private:
  std::string name_;
  std::vector<AtlasSprite> sprites_;
};

}  // namespace engine
