#include "game/ui/HUDText.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(HUDText)

void HUDText::EntryStyle::Read(engine::Fields& f) {
  f.field("font", font)
      .field("fontSize", fontSize)
      .field("fontColor", fontColor)
      .field("effect", effect)
      .field("maxXVelocity", maxXVelocity);
}

void HUDText::Read(engine::Fields& f) {
  f.ref("uiRoot", uiRoot)
      .field("xVariation", xVariation)
      .field("angleVariation", angleVariation)
      .field("allCaps", allCaps)
      .field("entryComboWindow", entryComboWindow);
}

void HUDText::Awake() {}
void HUDText::Start() {}
void HUDText::Update() {}
void HUDText::OnEnable() {}
void HUDText::OnDisable() {}
void HUDText::OnDestroy() {}

void HUDText::Add(const Value& /*obj*/, EntryType /*type*/, float /*stayDuration*/,
                  engine::Transform* /*parent*/) {}
void HUDText::Add(const Value& /*obj*/, engine::Color /*c*/, float /*stayDuration*/,
                  float /*sizeMultiplier*/, engine::Transform* /*parent*/) {}
void HUDText::Add(const Value& obj, engine::Color c, float stayDuration,
                  engine::Transform* parent) {
  Add(obj, c, stayDuration, 1.0f, parent);
}
void HUDText::AddStatusEffect(StatusEffectType /*type*/, float /*duration*/,
                              engine::Transform* /*parent*/) {}
void HUDText::ReleaseEntries() {}
void HUDText::OnPause(bool /*paused*/) {}
void HUDText::Delete(Entry* /*ent*/) {}

const HUDText::EntryStyle& HUDText::GetStyleByType(EntryType type) const {
  switch (type) {
    case EntryType::CriticalDamage:
      return criticalDamageStyle;
    case EntryType::Text:
      return textStyle;
    case EntryType::Damage:
      break;
  }
  return damageStyle;
}

std::string HUDText::StatusWord(StatusEffectType type) {
  switch (type) {
    case StatusEffectType::Stunned: return "Stunned";
    case StatusEffectType::Crippled: return "Crippled";
    case StatusEffectType::Poisoned: return "Poisoned";
    case StatusEffectType::Bleeding: return "Bleeding";
    case StatusEffectType::Crawler: return "Ouch!";
    default: return {};
  }
}

engine::Color HUDText::StatusColor(StatusEffectType type) {
  switch (type) {
    case StatusEffectType::Stunned: return engine::Color::grey;
    case StatusEffectType::Crippled: return engine::Color{0.7f, 0.7f, 0.7f, 1.0f};
    case StatusEffectType::Poisoned: return engine::Color::green;
    case StatusEffectType::Bleeding:
    case StatusEffectType::Crawler: return engine::Color::red;
    default: return engine::Color::white;
  }
}

size_t HUDText::pooled() const { return 0; }

HUDText::Entry* HUDText::Create(EntryType /*type*/, engine::Transform* /*parent*/) { return nullptr; }
void HUDText::SetWorldToView(engine::Label& /*label*/, engine::Vec3 /*worldPos*/,
                             float /*xOffset*/) {}
void HUDText::Sort() {}
HUDText::Entry* HUDText::FindMerge(float /*number*/, bool /*anyType*/,
                                   engine::Transform* /*parent*/) const {
  return nullptr;
}

}  // namespace vorlane
