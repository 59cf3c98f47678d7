#pragma once

#include <string>

#include "engine/data/EnumNames.h"
#include "engine/ui/Widget.h"

namespace engine {

class Atlas;
struct AtlasSprite;

enum class SpriteType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillDirection {
  Horizontal = 0,
  Vertical = 1,
  Radial90 = 2,
  Radial180 = 3,
  Radial360 = 4
};

// A picture of an atlas, by name. Simple and sliced sprites fill their rectangle (a sliced
// one keeps its border unscaled); a filled one shows only fillAmount of it along its
// direction (from the left or bottom, or from the other side when inverted).
class Sprite : public Widget {
  VORLANE_COMPONENT(Sprite)

 public:
  void Read(Fields& f) override;

  // The atlas by name (loaded through Atlases); null when it can't be found.
  Atlas* atlas() const { return atlas_; }
  void SetAtlas(Atlas* atlas) { atlas_ = atlas; }
  void SetAtlas(std::string_view atlasName);

  const std::string& spriteName() const { return spriteName_; }
  void SetSpriteName(std::string name) { spriteName_ = std::move(name); }
  // The atlas entry of the current name, or null.
  const AtlasSprite* sprite() const;

  SpriteType type = SpriteType::Simple;
  FillDirection fillDirection = FillDirection::Horizontal;
  bool invert = false;

  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1.
  void SetFillAmount(float amount);

  // The part of the local rectangle that shows: all of it unless filled; for a radial fill
  // the whole rectangle (what shows is the angle fillAmount × the fill's sweep).
  Rect drawnRect() const;

  // Simple and filled sprites take the picture's pixel size (a sliced one keeps its size,
  // at least its borders); the position snaps to whole pixels.
  void MakePixelPerfect() override;

 private:
  Atlas* atlas_ = nullptr;
  std::string spriteName_;
  float fillAmount_ = 1.0f;
};

}  // namespace engine

VORLANE_ENUM_NAMES(engine::SpriteType, {"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3})
VORLANE_ENUM_NAMES(engine::FillDirection, {"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2},
                   {"Radial180", 3}, {"Radial360", 4})
