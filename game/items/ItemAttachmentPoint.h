#pragma once

#include <string>

#include "engine/data/Template.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/items/ItemEnums.h"

namespace vorlane {

// A place on the player's body where a worn item's model is shown. A body may have several
// points for one slot (a shoe on each foot); every point of the slot shows the model.
class ItemAttachmentPoint : public engine::Component {
  VORLANE_COMPONENT(ItemAttachmentPoint)

 public:
  void Read(engine::Fields& f) override;

  // Shows the model of that template (taken from the shared pool), or removes the model for
  // an empty one; returns the attached instance (null after a removal).
  engine::Transform* Attach(const engine::TemplateRef& model);
  // The child named "model" of the attached instance: the part merged into the player's mesh.
  engine::GameObject* GetCurrentMeshObject() const;

  ItemSlot slot = ItemSlot::None;
  bool mirrorItem = false;
  std::string itemTemplate;  // the template attached now
  engine::Ref<engine::Transform> currentChild;

 private:
  void Detach();
};

}  // namespace vorlane
