/*
 * Keeps a shader name, parameters by name and a set of keywords, with no drawing of its own. Each
 * kind of value has its own map, so one name may hold a float and a colour at the same time
 * without either replacing the other. Setters add or overwrite and getters return copies with a
 * default for unset names. The main colour and main texture calls are shorthands that go through
 * the general ones under two fixed names.
 */
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/base/Color.h"
#include "engine/base/Vec.h"

namespace engine {

// A shader and its named parameters, as state. Renderers share materials by pointer, so a
// write to a shared material reaches every renderer that uses it; a renderer's own material
// is a copy (Renderer::material).
class Material {
 public:
  explicit Material(std::string name = "Material", std::string shader = "Standard");

  static constexpr std::string_view MAIN_TEXTURE = "_MainTex";
  static constexpr std::string_view MAIN_COLOR = "_Color";

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& shader() const { return shader_; }
  void SetShader(std::string shader) { shader_ = std::move(shader); }

  // Copies the name, shader, parameters and keywords. Textures are held by name, so the copy
  // shares nothing with this material and later writes to one do not show in the other.
  std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

  // A parameter that is already there is written in place, without allocating.
  void SetFloat(std::string_view name, float value) { Put(floats_, name, value); }
  void SetColor(std::string_view name, Color value) { Put(colors_, name, value); }
  void SetVector(std::string_view name, Vec4 value) { Put(vectors_, name, value); }
  // Written out instead of using Put because the value arrives as a view: assign copies the text
  // into the string already stored and can reuse its memory.
  void SetTexture(std::string_view name, std::string_view texture) {
    auto it = textures_.find(name);
    if (it == textures_.end())
      textures_.emplace(std::string(name), std::string(texture));
    else
      it->second.assign(texture);
  }
  // Unlike Put, this builds a string key on every call, even when the entry exists.
  void SetTextureOffset(std::string_view name, Vec2 offset) {
    offsets_[std::string(name)] = offset;
  }
  void SetTextureScale(std::string_view name, Vec2 scale) { scales_[std::string(name)] = scale; }

  // Unset parameters read as zero (colour: clear; texture: empty; scale: one).
  float GetFloat(std::string_view name) const;
  Color GetColor(std::string_view name) const;
  Vec4 GetVector(std::string_view name) const;
  std::string GetTexture(std::string_view name) const;
  Vec2 GetTextureOffset(std::string_view name) const;
  Vec2 GetTextureScale(std::string_view name) const;
  bool HasProperty(std::string_view name) const;

  Color color() const { return GetColor(MAIN_COLOR); }
  // The same as SetColor("_Color", c), so either call overwrites what the other wrote.
  void SetColor(Color c) { SetColor(MAIN_COLOR, c); }
  std::string mainTexture() const { return GetTexture(MAIN_TEXTURE); }
  void SetMainTexture(std::string_view texture) { SetTexture(MAIN_TEXTURE, texture); }
  Vec2 mainTextureOffset() const { return GetTextureOffset(MAIN_TEXTURE); }
  void SetMainTextureOffset(Vec2 o) { SetTextureOffset(MAIN_TEXTURE, o); }
  Vec2 mainTextureScale() const { return GetTextureScale(MAIN_TEXTURE); }
  void SetMainTextureScale(Vec2 s) { SetTextureScale(MAIN_TEXTURE, s); }

  // The lookup comes first so that enabling a keyword that is already on builds no string.
  void EnableKeyword(std::string_view keyword) {
    if (!keywords_.contains(keyword)) keywords_.insert(std::string(keyword));
  }
  void SetKeyword(std::string_view keyword, bool on) {
    if (on)
      EnableKeyword(keyword);
    else
      DisableKeyword(keyword);
  }
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;
  const std::set<std::string, std::less<>>& keywords() const { return keywords_; }

 private:
  // Looks up by view and makes a string key only for a new name.
  template <typename Map, typename V>
  static void Put(Map& m, std::string_view name, const V& v) {
    auto it = m.find(name);
    if (it == m.end())
      m.emplace(std::string(name), v);
    else
      it->second = v;
  }

  std::string name_;
  std::string shader_;
  // std::less<> lets find and contains take a string_view directly; with the default comparator
  // each lookup would need a std::string.
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, Vec4, std::less<>> vectors_;
  std::map<std::string, std::string, std::less<>> textures_;
  std::map<std::string, Vec2, std::less<>> offsets_;
  std::map<std::string, Vec2, std::less<>> scales_;
  std::set<std::string, std::less<>> keywords_;
};

}  // namespace engine
