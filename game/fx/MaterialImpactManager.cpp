/*
 * Picks a random step or bullet-hit clip for a physics material. Awake copies the component's rows
 * into a table owned by the world, and the static lookups read that table through the current
 * world, so callers need no manager instance. Each sound getter finds a row, takes the matching
 * list and draws one clip name from it; without a world or clips the result is null.
 */
#include "game/fx/MaterialImpactManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/base/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(MaterialImpactManager)

namespace {

// Static, because the lookups return references that must outlive the call.
const MaterialImpact& Empty() {
  static const MaterialImpact none;
  return none;
}

MaterialImpactTable* Table() {
  engine::World* w = engine::World::Current();
  return w ? &w->System<MaterialImpactTable>() : nullptr;
}

}  // namespace

void MaterialImpact::Read(engine::Fields& f) {
  f.field("physicMaterial", physicMaterial)
      .field("playerFootstepSounds", playerFootstepSounds)
      .field("zombieFootstepSounds", zombieFootstepSounds)
      .field("bulletHitSounds", bulletHitSounds);
}

void MaterialImpactManager::Read(engine::Fields& f) {
  f.field("materials", materials);
}

void MaterialImpactManager::Awake() {
  MaterialImpactTable& t = world().System<MaterialImpactTable>();
  // No rows: no default, and every lookup finds no clip.
  t.defaultMat = materials.empty() ? MaterialImpact{} : materials.front();
  // A manager created later replaces the rows of an earlier one rather than adding to them.
  t.dict.clear();
  // emplace leaves an existing key alone, so of two rows with the same name the first is kept and
  // the second only logged.
  for (const MaterialImpact& m : materials) {
    if (!t.dict.emplace(m.physicMaterial, m).second)
      world().log().Warningf("[Warning] {}: the material '{}' has a row already; the first one "
                             "stands",
                             gameObject().name(), m.physicMaterial);
  }
}

// The list to check depends on isPlayer: a row with player clips but no zombie clips serves the
// player, while a zombie gets the default row. The default's own list may be empty too. The
// reference points into the table, so don't keep it past another manager's Awake.
const MaterialImpact& MaterialImpactManager::GetFootMaterialImpact(std::string_view mat,
                                                                   bool isPlayer) {
  MaterialImpactTable* t = Table();
  if (!t) return Empty();
  // An empty name goes straight to the default row, even if a row with an empty name exists.
  if (!mat.empty()) {
    auto it = t->dict.find(mat);
    if (it != t->dict.end()) {
      const MaterialImpact& row = it->second;
      if (!(isPlayer ? row.playerFootstepSounds : row.zombieFootstepSounds).empty()) return row;
    }
  }
  return t->defaultMat;
}

const MaterialImpact& MaterialImpactManager::GetBulletMaterialImpact(std::string_view mat) {
  MaterialImpactTable* t = Table();
  if (!t) return Empty();
  if (!mat.empty()) {
    auto it = t->dict.find(mat);
    if (it != t->dict.end() && !it->second.bulletHitSounds.empty()) return it->second;
  }
  return t->defaultMat;
}

MaterialImpactManager::Clip MaterialImpactManager::GetPlayerFootstepSound(std::string_view mat) {
  // The flag must match the list read here, or the fallback would be decided on the wrong list.
  return GetRandomSoundFromArray(GetFootMaterialImpact(mat, true).playerFootstepSounds);
}

MaterialImpactManager::Clip MaterialImpactManager::GetZombieFootstepSound(std::string_view mat) {
  return GetRandomSoundFromArray(GetFootMaterialImpact(mat, false).zombieFootstepSounds);
}

MaterialImpactManager::Clip MaterialImpactManager::GetBulletHitSound(std::string_view mat) {
  return GetRandomSoundFromArray(GetBulletMaterialImpact(mat).bulletHitSounds);
}

MaterialImpactManager::Clip MaterialImpactManager::GetRandomSoundFromArray(
    const std::vector<std::string>& clips) {
  engine::World* w = engine::World::Current();
  if (clips.empty() || !w) return nullptr;
  // The upper bound has to be exclusive: three clips give an index from 0 to 2.
  const int i = w->random().Range(0, static_cast<int>(clips.size()));
  return engine::AudioClip::Find(clips[static_cast<size_t>(i)]);
}

}  // namespace vorlane
