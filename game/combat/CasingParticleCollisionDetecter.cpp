/*
 * Plays a random casing sound where this emitter stands when one of its particles hits something,
 * unless the player's ground is dirt.
 */
#include "game/combat/CasingParticleCollisionDetecter.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/scene/Transform.h"
#include "game/core/Manager.h"
#include "game/fx/AudioManager.h"
#include "game/fx/FootstepHandler.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMotion.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(CasingParticleCollisionDetecter)

void CasingParticleCollisionDetecter::OnParticleCollision(engine::GameObject& /*other*/) {
  const PlayerMotion* m = PlayerManager::motion();
  const FootstepHandler* steps = m ? m->stepHandler.Get() : nullptr;
  // No handler: the ground is not known to be dirt.
  if (steps && steps->groundType == GroundType::Dirt) return;
  AudioManager* a = Manager::audioManager();
  // The empty check also protects the pick below, which needs at least one entry.
  if (!a || a->casingCollisionSounds.empty()) return;
  const int n = static_cast<int>(a->casingCollisionSounds.size());
  // The result is used as an index, so this relies on Range leaving out n.
  const std::string& clip = a->casingCollisionSounds[static_cast<size_t>(pick_.Range(0, n))];
  // Counts only sounds that Play reports as started.
  if (a->Play(AudioManager::ClipOf(clip), transform().position(), a->casingCollisionVolume, 1.0f))
    ++sounds_;
}

}  // namespace vorlane
