/*
 * Registers the valve device with the component registry and does nothing more.
 */
#include "game/world/puzzles/ValveInteractiveInput.h"

#include "engine/data/ComponentRegistry.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(ValveInteractiveInput)

}  // namespace vorlane
