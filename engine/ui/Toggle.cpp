/*
 * Clicks pass the interaction checks and reach SetValue, where a change switches off the rest of
 * the group, updates the check mark and then tells the listeners.
 */
#include "engine/ui/Toggle.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/World.h"
#include "engine/ui/Widget.h"
#include "engine/ui/WidgetGroup.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(Toggle)

void Toggle::Read(Fields& f) {
  f.field("value", value_)
      .field("group", group)
      .ref("checkmark", checkmark)
      .field("onChange", onChangeTargets);
}

void Toggle::SetValue(bool on) {
  if (on == value_) return;
  value_ = on;
  // The others get false, so their nested calls skip this walk. Their listeners run before this
  // toggle's own and already see value_ on.
  if (on && group > 0)
    for (Toggle* other : world().FindObjectsOfType<Toggle>(true))
      if (other != this && other->group == group) other->SetValue(false);
  Refresh();
  if (onChange) onChange(value_);
  EventBinding::InvokeAll(onChangeTargets, value_ ? 1 : 0);
}

void Toggle::Refresh() {
  if (Widget* w = checkmark.Get()) w->SetAlpha(value_ ? 1.0f : 0.0f);
}

void Toggle::OnClick() {
  if (!isActiveAndEnabled() || !WidgetGroup::AllowsInteraction(gameObject())) return;
  if (group > 0 && value_) return;
  SetValue(!value_);
}

}  // namespace engine
