/*
 * Reads the fields shared by saved objects and lets authoring code give an object its id.
 */
#include "game/world/InteractiveBase.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"
#include "game/world/IDContainer.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(InteractiveBase)

void InteractiveBase::Read(engine::Fields& f) {
  f.field("showFocusScene", showFocusScene)
      .field("focusDuration", focusDuration)
      .field("focus", focus)
      .field("id", id)
      .field("state", state_)
      .field("sleeping", sleeping_);
}

void InteractiveBase::SetID(const std::string& iD) {
  IDContainer* container = GetComponent<IDContainer>();
  if (!container) container = gameObject().AddComponent<IDContainer>();
  // The id goes to both the container and the object, so objectId() is right before an area load
  // hands it over.
  container->obj.Reset(this);
  container->id = iD;
  id = iD;
}

}  // namespace vorlane
