/*
 * Turns atlas JSON into a list of sprites and back, and finds sprites by name. Load gathers
 * everything in locals and assigns the members only after the last check, so a failed load keeps
 * the earlier contents. Lookups scan the list in order, which is the file's order after a load.
 */
#include "engine/ui/Atlas.h"

#include <algorithm>

#include "engine/data/Fields.h"
#include "engine/data/JsonRead.h"

namespace engine {

bool Atlas::Load(const nlohmann::json& json, std::string& error) {
  if (!json.is_object() || !json.contains("sprites") || !json["sprites"].is_array()) {
    error = "expected {\"sprites\": [...]}";
    return false;
  }
  std::vector<AtlasSprite> read;
  for (const auto& s : json["sprites"]) {
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
      error = "a sprite without a name";
      return false;
    }
    AtlasSprite sp;
    sp.name = s["name"].get<std::string>();
    // A missing key counts as success and keeps the sprite's default of 0; only a value that is
    // present but unusable fails. A number written as 8.0 is refused too, as JSON holds it as a
    // float.
    auto whole = [&](const char* key, int& out) {
      if (!s.contains(key)) return true;
      std::string why;
      if (!s[key].is_number_integer() || !json_read::ToInt(s[key], out, why, 0)) {
        error = "sprite '" + sp.name + "': " + key + " must be a whole number of pixels" +
                (why.empty() ? "" : ": " + why);
        return false;
      }
      return true;
    };
    if (!whole("width", sp.width) || !whole("height", sp.height) || !whole("x", sp.x) ||
        !whole("y", sp.y))
      return false;
    if (s.contains("color") && !detail::ReadColor(s["color"], sp.color)) {
      error = "sprite '" + sp.name + "': color must be \"rrggbb\" or [r, g, b(, a)]";
      return false;
    }
    if (s.contains("border")) {
      const auto& b = s["border"];
      if (!b.is_array() || b.size() != 4) {
        error = "sprite '" + sp.name + "': border must be [left, bottom, right, top]";
        return false;
      }
      // Index order is left, bottom, right, top, the same order ToJson writes from x, y, z, w.
      for (int i = 0; i < 4; ++i) {
        std::string why;
        if (!json_read::ToFloat(b[i], sp.border[i], why, 0.0)) {
          error = "sprite '" + sp.name + "': border must be numbers of pixels: " + why;
          return false;
        }
      }
    }
    read.push_back(std::move(sp));
  }
  std::string sheetName;
  // Without a sheet these stay 0 and the bounds check is skipped; the assignments at the end then
  // clear any sheet from an earlier load.
  int sw = 0, sh = 0;
  std::string why;
  if (json.contains("sheet")) {
    const auto& sheetJson = json["sheet"];
    if (!sheetJson.is_object() || !sheetJson.contains("file") || !sheetJson["file"].is_string() ||
        !sheetJson.contains("size") || !sheetJson["size"].is_array() ||
        sheetJson["size"].size() != 2 || !json_read::ToInt(sheetJson["size"][0], sw, why, 0) ||
        !json_read::ToInt(sheetJson["size"][1], sh, why, 0)) {
      error = "sheet must be {\"file\": name, \"size\": [width, height]}";
      return false;
    }
    sheetName = sheetJson["file"].get<std::string>();
    // The sums are widened so that two large ints can't overflow. On a sheet 256 wide, x 200 with
    // width 56 ends at 256 and fits; width 57 is refused.
    for (const AtlasSprite& sp : read)
      if (static_cast<long long>(sp.x) + sp.width > sw ||
          static_cast<long long>(sp.y) + sp.height > sh) {
        error = "sprite '" + sp.name + "' lies outside the sheet";
        return false;
      }
  }
  sprites_ = std::move(read);
  sheet = std::move(sheetName);
  sheetWidth = sw;
  sheetHeight = sh;
  return true;
}

nlohmann::json Atlas::ToJson() const {
  nlohmann::json out = nlohmann::json::object();
  if (!sheet.empty()) out["sheet"] = {{"file", sheet}, {"size", {sheetWidth, sheetHeight}}};
  nlohmann::json list = nlohmann::json::array();
  for (const AtlasSprite& s : sprites_) {
    nlohmann::json j = {{"name", s.name}, {"width", s.width}, {"height", s.height}};
    // A zero border is left out, since Load starts from that value anyway.
    if (s.border != Vec4(0.0f)) j["border"] = {s.border.x, s.border.y, s.border.z, s.border.w};
    j["x"] = s.x;
    j["y"] = s.y;
    // Alpha rides in the red channel of a second code: "rrggbb" + "aa".
    j["color"] = s.color.a < 1.0f ? s.color.ToHex() + Color{s.color.a, 0, 0}.ToHex().substr(0, 2)
                                  : s.color.ToHex();
    list.push_back(std::move(j));
  }
  out["sprites"] = std::move(list);
  return out;
}

// The pointer leads into sprites_, so a Load, or an Add that makes the vector grow, invalidates
// it. Load doesn't reject duplicate names; the first one wins here.
const AtlasSprite* Atlas::Find(std::string_view spriteName) const {
  for (const AtlasSprite& s : sprites_)
    if (s.name == spriteName) return &s;
  return nullptr;
}

void Atlas::Add(AtlasSprite sprite) {
  for (AtlasSprite& s : sprites_)
    if (s.name == sprite.name) {
      // Overwriting in place keeps the sprite's position, and with it the order NamesWithPrefix
      // reports.
      s = std::move(sprite);
      return;
    }
  sprites_.push_back(std::move(sprite));
}

std::vector<std::string> Atlas::NamesWithPrefix(std::string_view prefix, bool sorted) const {
  std::vector<std::string> out;
  // compare stops at the end of a short name, so "btn" simply doesn't match the prefix "btn_". An
  // empty prefix matches every sprite.
  for (const AtlasSprite& s : sprites_)
    if (s.name.compare(0, prefix.size(), prefix) == 0) out.push_back(s.name);
  if (sorted) std::sort(out.begin(), out.end());
  return out;
}

}  // namespace engine
