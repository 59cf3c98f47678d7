/*
 * Makes and caches the shared materials. Get returns the cached instance of a name or builds one,
 * and the first build also loads the description file, once. A name with a valid description takes
 * its values from Describe; a name without one, or with a faulty one, yields a plain material.
 * Whatever was built is cached, so later calls for that name return the same pointer.
 */
#include "engine/data/JsonRead.h"
#include "engine/render/Materials.h"

#include <filesystem>

#include "engine/data/Fields.h"
#include "engine/data/Paths.h"
#include "engine/data/Resources.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
constexpr const char* kFile = "materials.json";
}

void Materials::LoadDescriptions() {
  // Set before anything can fail, so a missing or malformed file is tried once and not again on
  // every new name.
  loaded_ = true;
  std::error_code ec;
  // With an error code the check does not throw; a failed check counts as no file, and
  // descriptions_ stays a non-object that Get skips.
  if (!std::filesystem::exists(world().paths().assetsDir() / kFile, ec)) return;
  auto json = world().resources().LoadJson(kFile);
  if (!json) return;
  if (!json->is_object() || !json->contains("materials") || !(*json)["materials"].is_object()) {
    world().log().Errorf("{}: expected {{\"materials\": {{name: {{...}}}}}}", kFile);
    return;
  }
  descriptions_ = std::move((*json)["materials"]);
}

// Applies the values in order and stops at the first bad one, so m may be left half written on
// failure. Keys it does not know are ignored.
bool Materials::Describe(const nlohmann::json& d, Material& m, std::string& error) {
  if (!d.is_object()) {
    error = "a material is an object";
    return false;
  }
  // The key is the name used in the error message and param the name written in the material; they
  // differ for "color", which sets "_Color".
  auto color = [&](const char* key, std::string_view param, const nlohmann::json& v) {
    Color c;
    if (!detail::ReadColor(v, c)) {
      error = std::string(key) + " must be \"rrggbb\" or [r, g, b(, a)]";
      return false;
    }
    m.SetColor(param, c);
    return true;
  };
  if (d.contains("shader")) {
    if (!d["shader"].is_string()) {
      error = "shader must be a text";
      return false;
    }
    m.SetShader(d["shader"].get<std::string>());
  }
  if (d.contains("color") && !color("color", Material::MAIN_COLOR, d["color"])) return false;
  if (d.contains("emission") && !color("emission", "_EmissionColor", d["emission"])) return false;
  if (d.contains("mainTexture")) {
    if (!d["mainTexture"].is_string()) {
      error = "mainTexture must be a text";
      return false;
    }
    m.SetMainTexture(d["mainTexture"].get<std::string>());
  }
  if (d.contains("floats")) {
    if (!d["floats"].is_object()) {
      error = "floats must be an object of numbers";
      return false;
    }
    for (const auto& [k, v] : d["floats"].items()) {
      float f = 0.0f;
      std::string why;
      if (!json_read::ToFloat(v, f, why)) {
        error = "float '" + k + "' must be a number: " + why;
        return false;
      }
      m.SetFloat(k, f);
    }
  }
  // Read last, so a "_Color" or "_EmissionColor" listed here replaces the value from "color" or
  // "emission".
  if (d.contains("colors")) {
    if (!d["colors"].is_object()) {
      error = "colors must be an object of colours";
      return false;
    }
    for (const auto& [k, v] : d["colors"].items())
      if (!color(k.c_str(), k, v)) return false;
  }
  return true;
}

std::shared_ptr<Material> Materials::Get(std::string_view name) {
  auto it = materials_.find(name);
  if (it != materials_.end()) return it->second;
  if (!loaded_) LoadDescriptions();
  auto m = std::make_shared<Material>(std::string(name));
  if (descriptions_.is_object() && descriptions_.contains(name)) {
    std::string error;
    // Described apart from m, so an error halfway leaves m blank instead of partly filled.
    Material described{std::string(name)};
    if (Describe(descriptions_[std::string(name)], described, error))
      *m = described;
    else
      world().log().Errorf("{}: material '{}': {}", kFile, name, error);
  }
  // Cached after an error too, which keeps the instance shared and logs the error once per name.
  materials_.emplace(std::string(name), m);
  return m;
}

}  // namespace engine
