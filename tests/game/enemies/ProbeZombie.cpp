/*
 * Registers the probe enemy so that a template's components can name it.
 */
#include "engine/data/ComponentRegistry.h"
#include "tests/game/enemies/EnemyFixture.h"

namespace vorlane::testing {
VORLANE_REGISTER_COMPONENT(ProbeZombie)
}  // namespace vorlane::testing
