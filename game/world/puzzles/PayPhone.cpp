/*
 * Registers PayPhone as a component and adds no behaviour of its own.
 */
#include "game/world/puzzles/PayPhone.h"

#include "engine/data/ComponentRegistry.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(PayPhone)

}  // namespace vorlane
