/*
 * Keeps at most one model instance on a body point and swaps it when another template is asked
 * for. Attach returns the instance already shown if it matches; otherwise it despawns the old one,
 * spawns the new one and resets its local placement. itemTemplate and currentChild are set
 * together at the end, so a failed spawn leaves both empty.
 */
#include "game/items/ItemAttachmentPoint.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/World.h"
#include "game/core/Manager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(ItemAttachmentPoint)

void ItemAttachmentPoint::Read(engine::Fields& f) {
  f.field("slot", slot).field("mirrorItem", mirrorItem);
}

void ItemAttachmentPoint::Detach() {
  if (engine::Transform* child = currentChild.Get()) Manager::Despawn(child);
  currentChild.Reset();
}

engine::Transform* ItemAttachmentPoint::Attach(const engine::TemplateRef& model) {
  if (model.empty()) {
    Detach();
    itemTemplate.clear();
    return nullptr;
  }
  // The name alone is not enough: the instance may be gone while its name is still remembered, and
  // then it has to be spawned again.
  if (model.name() == itemTemplate && currentChild) return currentChild.Get();

  Detach();
  // Remembered only once shown, so that a failed spawn is tried again next time.
  itemTemplate.clear();
  const engine::Template* t = model.Get();
  engine::Transform* child = t ? Manager::Spawn(*t) : nullptr;
  if (!child) {
    world().log().Warningf("[Warning] The model '{}' could not be attached to {}", model.name(),
                           gameObject().name());
    return nullptr;
  }
  child->SetParent(&transform(), false);
  child->SetLocalPosition(engine::Vec3(0.0f));
  child->SetLocalRotation(engine::kIdentity);
  // A pooled instance may still carry the scale of a mirrored use, so an unmirrored point sets it
  // back to 1. Mirroring flips one axis by slot: z for a hat, x for shoes.
  if (!mirrorItem)
    child->SetLocalScale(engine::Vec3(1.0f));
  else if (slot == ItemSlot::Hat)
    child->SetLocalScale(engine::Vec3(1.0f, 1.0f, -1.0f));
  else if (slot == ItemSlot::Shoes)
    child->SetLocalScale(engine::Vec3(-1.0f, 1.0f, 1.0f));
  currentChild.Reset(child);
  itemTemplate = model.name();
  return child;
}

engine::GameObject* ItemAttachmentPoint::GetCurrentMeshObject() const {
  engine::Transform* child = currentChild.Get();
  if (!child) return nullptr;
  engine::Transform* mesh = child->Find("model");
  return mesh ? &mesh->gameObject() : nullptr;
}

}  // namespace vorlane
