#pragma once

#include <string>
#include <variant>
#include <vector>

#include "engine/base/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Label.h"
#include "engine/ui/tween/AnimationCurve.h"
#include "game/combat/StatusEffect.h"

namespace engine {
class Transform;
}

namespace vorlane {

// A layer of floating texts: damage numbers, critical numbers and short words that rest at
// an anchor, then rise, drift, grow and fade. Numbers arriving in quick succession at the
// layer's own anchor merge into one growing number. Labels come from one pool per World,
// shared by every layer, so after warm-up no label is made.
class HUDText : public engine::Component {
  VORLANE_COMPONENT(HUDText)

 public:
  enum class EntryType { Damage = 0, CriticalDamage = 1, Text = 2 };

  struct EntryStyle {
    std::string font;
    int fontSize = 24;
    engine::Color fontColor = engine::Color::white;
    engine::LabelEffect effect = engine::LabelEffect::None;
    // UI units per frame.
    float maxXVelocity = 0.0f;
    // The rise over the time since the entry started to move.
    engine::AnimationCurve offsetCurve;
    // The last key time of the alpha, scale and offset curves, whichever is latest.
    float timeEnd = 0.0f;
    void Read(engine::Fields& f);
  };

  struct Entry {
    float time = 0.0f;
    float xVel = 0.0f;
    float stay = 0.0f;
    float offset = 0.0f;
    float val = 0.0f;
    engine::Ref<engine::Label> label;
    float sizeMultiplier = 1.0f;
    EntryType type = EntryType::Damage;
    // The label's local height when it was placed; the rise is added to it.
    float baseY = 0.0f;
    float movementStart() const { return time + stay; }
  };

  // What an add shows: a number (int or float) or a text.
  using Value = std::variant<int, float, std::string>;

  void Read(engine::Fields& f) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // A null parent is the layer's own anchor.
  void Add(const Value& obj, EntryType type, float stayDuration,
           engine::Transform* parent = nullptr);
  void Add(const Value& obj, engine::Color c, float stayDuration, float sizeMultiplier = 1.0f,
           engine::Transform* parent = nullptr);
  void Add(const Value& obj, engine::Color c, float stayDuration, engine::Transform* parent);
  void AddStatusEffect(StatusEffectType type, float duration, engine::Transform* parent = nullptr);

  // Every live label moves under uiRoot and keeps its place on screen.
  void ReleaseEntries();
  // Live labels are off while paused.
  void OnPause(bool paused);
  void Delete(const Entry& ent);
  const EntryStyle& GetStyleByType(EntryType type) const;
  bool isVisible() const { return !mList.empty(); }
  static bool Comparison(const Entry& a, const Entry& b) {
    return a.movementStart() < b.movementStart();
  }

  // The status word and its colour; empty for kinds that show none.
  static std::string StatusWord(StatusEffectType type);
  static engine::Color StatusColor(StatusEffectType type);

  // --- Scene values ---
  engine::Ref<engine::Transform> uiRoot;
  float xVariation = 20.0f;
  float angleVariation = 10.0f;
  bool allCaps = false;
  EntryStyle damageStyle, criticalDamageStyle, textStyle;
  float entryComboWindow = 1.0f;
  engine::AnimationCurve alphaCurve;
  engine::AnimationCurve scaleCurve;
  // Set by owners before an add; the labels take their font and outline from the style.
  std::string font;
  engine::LabelEffect effect = engine::LabelEffect::None;

  // --- State ---
  std::vector<Entry> mList;
  int counter = 0;
  engine::Transform& xform() const { return transform(); }
  // On a body in the 3D world rather than on the interface: its texts go up over it.
  bool worldLayer() const { return worldLayer_; }
  // Labels this layer has made (reused ones not counted).
  int labelsMade() const { return counter; }
  // Released entries waiting in the World's shared pool.
  size_t pooled() const;
  // How far above a body's anchor a text placed over it first shows, in metres.
  static constexpr float WORLD_TEXT_HEIGHT = 1.2f;

 private:
  Entry& Create(EntryType type, engine::Transform* parent);
  void SetWorldToView(engine::Label& label, engine::Vec3 worldPos, float xOffset);
  void Sort();
  Entry* FindMerge(float number, bool anyType, engine::Transform* parent);
  engine::Transform* Root() const;
  bool worldLayer_ = false;
  bool OwnAnchor(const engine::Transform* parent) const {
    return parent == nullptr || parent == &transform();
  }
};

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::HUDText::EntryType, {"Damage", 0}, {"CriticalDamage", 1}, {"Text", 2})
