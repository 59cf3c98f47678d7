/*
 * Keeps OpenURL out of the header, where it would need World's definition.
 */
#include "engine/addons/DeviceServices.h"

#include "engine/scene/World.h"

namespace engine {

void DeviceServices::OpenURL(const std::string& address) {
  world().log().Infof("Open URL: {}", address);
}

}  // namespace engine
