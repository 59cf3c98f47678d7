#include "engine/ui/Atlas.h"

#include <algorithm>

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
    auto whole = [&](const char* key, int& out) {
      if (!s.contains(key)) return true;
      if (!s[key].is_number_integer() || s[key].get<long long>() < 0) {
        error = "sprite '" + sp.name + "': " + key + " must be a whole number of pixels";
        return false;
      }
      out = s[key].get<int>();
      return true;
    };
    if (!whole("width", sp.width) || !whole("height", sp.height)) return false;
    if (s.contains("border")) {
      const auto& b = s["border"];
      if (!b.is_array() || b.size() != 4) {
        error = "sprite '" + sp.name + "': border must be [left, bottom, right, top]";
        return false;
      }
      for (int i = 0; i < 4; ++i) {
        if (!b[i].is_number()) {
          error = "sprite '" + sp.name + "': border must be numbers";
          return false;
        }
        sp.border[i] = b[i].get<float>();
      }
    }
    read.push_back(std::move(sp));
  }
  sprites_ = std::move(read);
  return true;
}

const AtlasSprite* Atlas::Find(std::string_view spriteName) const {
  for (const AtlasSprite& s : sprites_)
    if (s.name == spriteName) return &s;
  return nullptr;
}

void Atlas::Add(AtlasSprite sprite) {
  for (AtlasSprite& s : sprites_)
    if (s.name == sprite.name) {
      s = std::move(sprite);
      return;
    }
  sprites_.push_back(std::move(sprite));
}

std::vector<std::string> Atlas::NamesWithPrefix(std::string_view prefix, bool sorted) const {
  std::vector<std::string> out;
  for (const AtlasSprite& s : sprites_)
    if (s.name.compare(0, prefix.size(), prefix) == 0) out.push_back(s.name);
  if (sorted) std::sort(out.begin(), out.end());
  return out;
}

}  // namespace engine
