/*
 * Shows one attribute's level and turns a click into a level-up request. The collider's enabled
 * flag is the only record of whether the button can be pressed: Setup and SetEnableButton write
 * it, and pressable reads it. OnClick checks that flag, clears it and then hands the attribute to
 * the UI manager, so the level itself is never changed here.
 */
#include "game/ui/AttributeButton.h"

#include <string>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/WidgetCollider.h"
#include "engine/ui/tween/Tweens.h"
#include "game/core/Manager.h"
#include "game/core/Settings.h"
#include "game/fx/AudioManager.h"
#include "game/ui/UIManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(AttributeButton)

void AttributeButton::Read(engine::Fields& f) {
  f.field("attributeType", attributeType)
      .ref("pointLabel", pointLabel)
      .field("enabledColor", enabledColor)
      .field("disabledColor", disabledColor)
      .ref("icon", icon)
      .ref("bg", bg);
}

// Without a collider the answer is false, so OnClick then does nothing.
bool AttributeButton::pressable() const {
  const auto* c = GetComponent<engine::WidgetCollider>();
  return c && c->enabled();
}

void AttributeButton::Setup(int numPoints, int availablePoints) {
  // At MAX_ATTRIBUTE_LEVEL itself belowTop is already false: the label reads "MAX" and the
  // collider goes off however many points are left.
  const bool belowTop = numPoints < Settings::MAX_ATTRIBUTE_LEVEL;
  if (pointLabel) pointLabel->SetText(belowTop ? std::to_string(numPoints) : "MAX");
  if (auto* c = GetComponent<engine::WidgetCollider>()) c->SetEnabled(availablePoints > 0 && belowTop);
}

void AttributeButton::OnClick() {
  if (!pressable()) return;
  if (AudioManager* a = Manager::audioManager()) a->PlayUISound(UISoundType::LearnSkill);
  // Switched off before the UI manager is told, so a further click is refused, while a Setup made
  // during that call can switch it on again and have the last word.
  if (auto* c = GetComponent<engine::WidgetCollider>()) c->SetEnabled(false);
  if (UIManager* u = Manager::ui()) u->OnAttributeLevel(attributeType);
}

void AttributeButton::SetEnableButton(bool value) {
  auto* c = GetComponent<engine::WidgetCollider>();
  // Must be read before SetEnabled below, or it would always be true when there is a collider.
  const bool immediate = c && c->enabled() == value;
  if (c) c->SetEnabled(value);
  if (!gameObject().activeInHierarchy()) return;
  const engine::Transform& t = transform();
  for (int i = 0; i < t.childCount(); ++i)
    SetColor(t.GetChild(i)->gameObject(), value ? enabledColor : disabledColor, immediate);
}

void AttributeButton::SetColor(engine::GameObject& go, engine::Color c, bool immediate) {
  auto* image = go.GetComponent<engine::Image>();
  if (!image) return;
  // The character tab shows while the game stands still: the tint runs on the game clock.
  auto t = world().System<engine::Tweens>().Group(UIManager::OVERLAY_TWEEN_GROUP).ColorOf(*image, c, 0.1f);
  if (t) t->SetTimeBase(engine::TimeBase::GameClock);
  if (immediate) image->color = c;
}

}  // namespace vorlane
