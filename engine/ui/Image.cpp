/*
 * Registers Image as a component; its behaviour comes from Sprite.
 */
#include "engine/ui/Image.h"

#include "engine/data/ComponentRegistry.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(Image)

}  // namespace engine
