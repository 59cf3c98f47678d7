#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/World.h"

namespace engine {
class AudioClip;
}  // namespace engine

namespace vorlane {

// One row: the step and bullet-hit clips of a physics material.
struct MaterialImpact {
  std::string physicMaterial;
  std::vector<std::string> playerFootstepSounds;
  std::vector<std::string> zombieFootstepSounds;
  std::vector<std::string> bulletHitSounds;
  void Read(engine::Fields& f);
};

// The table of the running world: material name to row, and the default row (the first).
class MaterialImpactTable : public engine::WorldSystem {
 public:
  using WorldSystem::WorldSystem;
  std::map<std::string, MaterialImpact, std::less<>> dict;
  MaterialImpact defaultMat;
};

// Maps physics materials to step and bullet-hit clips. It builds the table when created;
// the lookups are open to any component. An unknown or unset material, or a row whose list
// is empty, falls back to the first row.
class MaterialImpactManager : public engine::Component {
  VORLANE_COMPONENT(MaterialImpactManager)

 public:
  using Clip = const engine::AudioClip*;

  void Read(engine::Fields& f) override;
  void Awake() override;

  static const MaterialImpact& GetFootMaterialImpact(std::string_view mat, bool isPlayer);
  static const MaterialImpact& GetBulletMaterialImpact(std::string_view mat);
  static Clip GetPlayerFootstepSound(std::string_view mat);
  static Clip GetZombieFootstepSound(std::string_view mat);
  static Clip GetBulletHitSound(std::string_view mat);
  // A uniformly chosen clip; none for an empty list.
  static Clip GetRandomSoundFromArray(const std::vector<std::string>& clips);

  std::vector<MaterialImpact> materials;
};

}  // namespace vorlane
