/*
 * Keeps a 32-by-32 layer matrix as one 32-bit word per layer and fills it, with gravity and the
 * trigger default, from a JSON file. Two layers meet when each one's bit is set in the other's
 * word, and each change writes both words. Loading starts from the values already held and
 * overwrites just the fields that parse, naming layers in the caller's table before the matrix
 * entries look those names up.
 */
#include "engine/physics/PhysicsSettings.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/data/FileIO.h"
#include "engine/data/JsonRead.h"
#include "engine/scene/Layers.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Takes a layer as a number or a name; a negative result means no such layer.
int LayerIndex(const Json& v, const Layers& layers) {
  if (v.is_number_integer()) {
    int n = -1;
    std::string why;
    return json_read::ToInt(v, n, why, 0, Layers::kCount - 1) ? n : -1;
  }
  if (v.is_string()) return layers.NameToLayer(v.get<std::string>());
  return -1;
}

}  // namespace

PhysicsSettings::PhysicsSettings() {
  // All bits set, a layer's own included, so layers also meet themselves by default.
  matrix_.fill(0xFFFFFFFFu);
}

void PhysicsSettings::IgnoreLayerCollision(int a, int b, bool ignore) {
  // Out-of-range layers are dropped silently; shifting a 32-bit value by 32 or more would be
  // undefined.
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
  auto& ra = matrix_[static_cast<size_t>(a)];
  auto& rb = matrix_[static_cast<size_t>(b)];
  if (ignore) {
    // For a = 3 and b = 5 this clears bit 5 of word 3, and the next line bit 3 of word 5.
    ra &= ~(1u << b);
    rb &= ~(1u << a);
  } else {
    ra |= 1u << b;
    rb |= 1u << a;
  }
}

std::uint32_t PhysicsSettings::CollisionMask(int layer) const {
  if (layer < 0 || layer >= 32) return 0;
  return matrix_[static_cast<size_t>(layer)];
}

// False doesn't mean nothing was applied: after a bad field the good ones still take effect.
bool PhysicsSettings::Load(const std::filesystem::path& file, Layers& layers, Log& log) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    log.Infof("physics settings: no {}, using the defaults", file.string());
    return false;
  }
  // A settings file is a few hundred bytes.
  std::optional<std::string> text = ReadFile(file, 1u << 20);
  // Stands as the reason when no text was read, since Parse isn't called then.
  std::string error = "can't read the file";
  std::optional<Json> parsed = text ? json_read::Parse(*text, error) : std::nullopt;
  if (!parsed || !parsed->is_object()) {
    log.Errorf("physics settings: {} is not a JSON object ({}), using the defaults", file.string(),
               parsed ? "another JSON value" : error);
    return false;
  }
  // Looking up a missing key through a const Json is undefined, so each field is checked with
  // contains first.
  const Json& j = *parsed;
  const std::string name = file.filename().string();
  bool ok = true;
  auto fail = [&](const std::string& what) {
    log.Errorf("physics settings {}: {}", name, what);
    ok = false;
  };

  // Layer names first: the matrix below names them.
  if (j.contains("layers")) {
    const Json& l = j["layers"];
    if (!l.is_object()) {
      fail("\"layers\" must map layer numbers to names");
    } else {
      for (const auto& [key, value] : l.items()) {
        int index = -1;
        try {
          size_t used = 0;
          index = std::stoi(key, &used);
          // stoi stops at the first non-digit: "3x" gives 3 with one of two characters used, and
          // is refused.
          if (used != key.size()) index = -1;
        } catch (...) {
          index = -1;
        }
        if (index < 0 || index >= Layers::kCount || !value.is_string()) {
          fail("bad layer entry \"" + key + "\"");
          continue;
        }
        layers.SetName(index, value.get<std::string>());
      }
    }
  }

  if (j.contains("gravity")) {
    // Read into a temporary, so a bad value leaves gravity as it was.
    float g[3] = {};
    size_t count = 0;
    std::string why;
    if (json_read::ToFloats(j["gravity"], g, 3, 3, count, why))
      gravity = Vec3(g[0], g[1], g[2]);
    else
      fail("\"gravity\" must be three numbers: " + why);
  }

  if (j.contains("queriesHitTriggers")) {
    if (j["queriesHitTriggers"].is_boolean())
      queriesHitTriggers = j["queriesHitTriggers"].get<bool>();
    else
      fail("\"queriesHitTriggers\" must be true or false");
  }

  // "meets": a listed layer meets only the layers it lists; two layers meet when neither
  // side's list leaves the other out.
  if (j.contains("meets")) {
    const Json& m = j["meets"];
    if (!m.is_object()) {
      fail("\"meets\" must map layer names to lists of layer names");
    } else {
      for (const auto& [key, list] : m.items()) {
        int layer = layers.NameToLayer(key);
        if (layer < 0) {
          fail("\"meets\" names an unknown layer \"" + key + "\"");
          continue;
        }
        if (!list.is_array()) {
          fail("\"meets\"." + key + " must be a list of layers");
          continue;
        }
        std::uint32_t allowed = 0;
        for (const Json& other : list) {
          int o = LayerIndex(other, layers);
          if (o < 0)
            fail("\"meets\"." + key + " names an unknown layer " + other.dump());
          else
            allowed |= 1u << o;
        }
        // A list of layers 0 and 2 gives allowed = 5, and every other layer is ignored. A layer
        // missing from its own list stops meeting itself, and an empty list meets nothing.
        for (int o = 0; o < Layers::kCount; ++o)
          if ((allowed & (1u << o)) == 0) IgnoreLayerCollision(layer, o, true);
      }
    }
  }

  // Catches misspelt fields; "comment" is accepted but not read.
  for (const auto& [key, value] : j.items()) {
    if (key != "layers" && key != "gravity" && key != "queriesHitTriggers" && key != "meets" &&
        key != "comment")
      fail("unknown field \"" + key + "\"");
  }
  return ok;
}

}  // namespace engine
