/*
 * Implements the reading side of a material: each getter looks its name up in the map for that
 * kind of value and falls back to a default when it is unset. Reads never add an entry, so asking
 * for a parameter does not make HasProperty true.
 */
#include "engine/render/Material.h"

namespace engine {

namespace {
// The fallback's type sets the return type, and the result is a copy, so it stays valid when the
// map changes later.
template <typename M, typename V>
V Lookup(const M& map, std::string_view name, V fallback) {
  auto it = map.find(name);
  return it == map.end() ? fallback : it->second;
}
}  // namespace

Material::Material(std::string name, std::string shader)
    : name_(std::move(name)), shader_(std::move(shader)) {}

float Material::GetFloat(std::string_view name) const {
  return Lookup(floats_, name, 0.0f);
}
Color Material::GetColor(std::string_view name) const {
  return Lookup(colors_, name, Color::clear);
}
Vec4 Material::GetVector(std::string_view name) const {
  return Lookup(vectors_, name, Vec4(0.0f));
}
std::string Material::GetTexture(std::string_view name) const {
  return Lookup(textures_, name, std::string());
}
Vec2 Material::GetTextureOffset(std::string_view name) const {
  return Lookup(offsets_, name, Vec2(0.0f));
}
Vec2 Material::GetTextureScale(std::string_view name) const {
  return Lookup(scales_, name, Vec2(1.0f));
}

// Texture offsets, texture scales and keywords do not count as properties here.
bool Material::HasProperty(std::string_view name) const {
  return floats_.contains(name) || colors_.contains(name) || vectors_.contains(name) ||
         textures_.contains(name);
}

void Material::DisableKeyword(std::string_view keyword) {
  auto it = keywords_.find(keyword);
  if (it != keywords_.end()) keywords_.erase(it);
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
  return keywords_.contains(keyword);
}

}  // namespace engine
