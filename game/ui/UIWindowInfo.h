#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/data/EnumNames.h"
#include "engine/data/Fields.h"

namespace vorlane {

// What a loot container is made of; it picks the loot window's trims and title colour.
enum class MaterialType { Wood = 0, Rusted = 1, Metal = 2, Stone = 3 };

// How the loot window presents a container: its title, the colour of its trims and its
// material. A container hands its own to the UI manager before its loot window opens.
struct UIWindowInfo {
  std::string title;
  engine::Color color = engine::Color::white;
  MaterialType material = MaterialType::Wood;

  void Read(engine::Fields& f) {
    f.field("title", title).field("color", color).field("material", material);
  }
};

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::MaterialType, {"Wood", 0}, {"Rusted", 1}, {"Metal", 2}, {"Stone", 3})
