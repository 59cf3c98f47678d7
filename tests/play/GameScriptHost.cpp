#include "engine/testing/TestWorld.h"
#include "game/core/ScriptProbes.h"

namespace vorlane {
namespace {

// Scripts in the play tests see the game as the app's do: its probes, the action icons, the
// fight aim.
const bool kGameProbes = [] {
  engine::testing::TestWorld::setUpScriptHost = &AddGameProbes;
  return true;
}();

}  // namespace
}  // namespace vorlane
