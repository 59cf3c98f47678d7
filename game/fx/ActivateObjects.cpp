/*
 * Switches a list of objects read from data on or off as a group, either by direct call or through
 * the messages "Activate" and "Deactivate", which lead to the same two methods.
 */
#include "game/fx/ActivateObjects.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(ActivateObjects)

void ActivateObjects::Read(engine::Fields& f) { f.refs("objects", objects); }

void ActivateObjects::Activate() {
  // Empty references are skipped, so the rest of the group still switches.
  for (const auto& o : objects)
    if (o) o->SetActive(true);
}

void ActivateObjects::Deactivate() {
  for (const auto& o : objects)
    if (o) o->SetActive(false);
}

bool ActivateObjects::ReceiveMessage(std::string_view name, const engine::MessageArg& arg) {
  static const auto table = engine::MessageTable<ActivateObjects>()
                                .On("Activate", &ActivateObjects::Activate)
                                .On("Deactivate", &ActivateObjects::Deactivate);
  return table.Dispatch(*this, name, arg);
}

}  // namespace vorlane
