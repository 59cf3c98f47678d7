/*
 * Turns pointer events on a tab into one named message. Each handler names its trigger to Fire,
 * which goes on to Send only for the trigger set in the scene data and while the component is
 * enabled. Being pressable is a separate state, kept on the object's WidgetCollider.
 */
#include "game/ui/MenuTab.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Widget.h"
#include "engine/ui/WidgetCollider.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(MenuTab)

void MenuTab::Read(engine::Fields& f) {
  f.field("menuState", menuState)
      .ref("deselectedState", deselectedState)
      .ref("selectedState", selectedState)
      .field("functionTrigger", functionTrigger)
      .field("functionName", functionName)
      .ref("target", target);
}

void MenuTab::Fire(ButtonTrigger trigger) {
  if (enabled() && functionTrigger == trigger) Send();
}

void MenuTab::OnHover(bool isOver) {
  Fire(isOver ? ButtonTrigger::OnMouseOver : ButtonTrigger::OnMouseOut);
}

void MenuTab::OnPress(bool isPressed) {
  Fire(isPressed ? ButtonTrigger::OnPress : ButtonTrigger::OnRelease);
}

void MenuTab::OnClick() {
  Fire(ButtonTrigger::OnClick);
}

void MenuTab::OnDoubleClick() {
  Fire(ButtonTrigger::OnDoubleClick);
}

void MenuTab::Send() {
  if (functionName.empty()) return;
  // Without a target the tab's own object becomes the receiver, and it stays in the Ref for later
  // sends.
  if (!target) target.Reset(&gameObject());
  target->SendMessage(functionName, engine::Ref<engine::Object>(&gameObject()), false);
}

void MenuTab::Enable(bool doEnable) {
  if (auto* c = GetComponent<engine::WidgetCollider>()) c->SetEnabled(doEnable);
}

// An object without a collider counts as not pressable.
bool MenuTab::pressable() const {
  const auto* c = GetComponent<engine::WidgetCollider>();
  return c && c->enabled();
}

}  // namespace vorlane
