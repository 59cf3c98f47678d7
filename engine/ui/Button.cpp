/*
 * Runs a button's listeners, then its scene-bound methods, and keeps the object's collider in step
 * with the interactable flag.
 */
#include "engine/ui/Button.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/World.h"
#include "engine/ui/WidgetCollider.h"
#include "engine/ui/WidgetGroup.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(Button)

void Button::Read(Fields& f) {
  f.field("interactable", interactable_).field("onClick", onClick);
}

void Button::Awake() {
  // Passes the flag read from the scene on to the collider.
  SetInteractable(interactable_);
}

void Button::SetInteractable(bool on) {
  interactable_ = on;
  if (auto* c = GetComponent<WidgetCollider>()) c->SetEnabled(on);
}

int Button::AddListener(Listener listener) {
  listeners_.emplace_back(nextId_, std::move(listener));
  return nextId_++;
}

void Button::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

bool Button::Click() {
  if (!interactable_ || !isActiveAndEnabled() || !WidgetGroup::AllowsInteraction(gameObject()))
    return false;
  // Listeners may add or remove listeners, so the loop walks a copy; one removed during the click
  // still runs. They may also destroy the button, hence the check of self before each member is
  // used.
  auto copy = listeners_;
  Ref<Button> self(this);
  for (auto& [id, l] : copy) {
    if (!self) return true;
    if (l) l();
  }
  if (self) EventBinding::InvokeAll(onClick);
  return true;
}

}  // namespace engine
