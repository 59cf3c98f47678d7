/*
 * Shows short-lived floating texts: an add either grows a number that is still live or goes
 * through Create, which takes an entry from the World's pool or makes a label, places it and
 * appends it to mList. The adding method then fills in its own values and sorts the list. Update
 * animates the entries and returns finished ones to the pool through Delete. A reference from
 * Create holds only until mList next changes, so the fields are filled before Sort.
 */
#include "game/ui/HUDText.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/base/Mathf.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Random.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldSystem.h"
#include "engine/ui/Panel.h"
#include "engine/ui/WidgetGroup.h"
#include "game/core/Manager.h"
#include "game/player/CameraManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(HUDText)

namespace {

// Released entries of every layer of a World: new entries take the most recent first.
class HUDTextPool final : public engine::WorldSystem {
 public:
  using WorldSystem::WorldSystem;
  std::vector<HUDText::Entry> unused;
  // The first layer's UI root: layers on bodies in the 3D world place their texts under it.
  engine::Ref<engine::Transform> uiRoot;
  // The texts' jitter draws from its own stream, so showing them never shifts the game's.
  engine::Random random{0x48554454u};
};

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

// Numbers are ints and floats; anything else is a text whose number is 0.
bool IsNumber(const HUDText::Value& v) { return !std::holds_alternative<std::string>(v); }

float NumberOf(const HUDText::Value& v) {
  if (const int* i = std::get_if<int>(&v)) return static_cast<float>(*i);
  if (const float* f = std::get_if<float>(&v)) return *f;
  return 0.0f;
}

// A number in decimal, whole amounts without decimals.
std::string NumberText(float n) {
  // 12.0 prints as "12" and 12.5 as "12.5". The 1e9 bound keeps the cast within long long and
  // sends infinity, which equals its own floor, to the float branch.
  if (n == std::floor(n) && std::abs(n) < 1e9f) return fmt::format("{}", static_cast<long long>(n));
  return fmt::format("{}", n);
}

std::string TextOf(const HUDText::Value& v) {
  if (const std::string* s = std::get_if<std::string>(&v)) return *s;
  return NumberText(NumberOf(v));
}

float LastKeyTime(const engine::AnimationCurve& c) {
  return c.keys().empty() ? 0.0f : c.keys().back().time;
}

}  // namespace

void HUDText::EntryStyle::Read(engine::Fields& f) {
  f.field("font", font)
      .field("fontSize", fontSize)
      .field("fontColor", fontColor)
      .field("effect", effect)
      .field("maxXVelocity", maxXVelocity)
      .field("offsetCurve", offsetCurve);
}

void HUDText::Read(engine::Fields& f) {
  f.ref("uiRoot", uiRoot)
      .field("xVariation", xVariation)
      .field("angleVariation", angleVariation)
      .field("allCaps", allCaps)
      .field("damageStyle", damageStyle)
      .field("criticalDamageStyle", criticalDamageStyle)
      .field("textStyle", textStyle)
      .field("entryComboWindow", entryComboWindow)
      .field("alphaCurve", alphaCurve)
      .field("scaleCurve", scaleCurve);
}

void HUDText::Awake() {
  // Curves the scene leaves empty take the layer's defaults.
  if (alphaCurve.keys().empty()) alphaCurve = {{1.0f, 1.0f}, {3.0f, 0.0f}};
  if (scaleCurve.keys().empty()) scaleCurve = {{0.0f, 0.0f}, {0.25f, 1.0f}};
  // timeEnd is the latest last key: with the default curves alpha ends at 3, scale at 0.25 and
  // offset at 3, giving 3. A style whose offset curve ends at 5 lives until 5, after the fade is
  // done.
  const float shared = std::max(LastKeyTime(alphaCurve), LastKeyTime(scaleCurve));
  for (EntryStyle* s : {&damageStyle, &criticalDamageStyle, &textStyle}) {
    if (s->offsetCurve.keys().empty()) s->offsetCurve = {{0.0f, 0.0f}, {3.0f, 40.0f}};
    s->timeEnd = std::max(shared, LastKeyTime(s->offsetCurve));
  }
  world().System<HUDTextPool>();
}

engine::Transform* HUDText::Root() const {
  if (uiRoot) return uiRoot.Get();
  return world().System<HUDTextPool>().uiRoot.Get();
}

void HUDText::Start() {
  HUDTextPool& pool = world().System<HUDTextPool>();
  if (uiRoot && !pool.uiRoot) pool.uiRoot = uiRoot.Get();
  // A layer outside the interface's widgets (on a body's effect node) is a world layer.
  worldLayer_ = true;
  // Starts at the layer itself, so a widget on this object counts too. t is never null in the
  // loop, so an unset uiRoot can't match.
  for (engine::Transform* t = &transform(); t; t = t->parent()) {
    const engine::GameObject& go = t->gameObject();
    if (go.GetComponent<engine::Widget>() || go.GetComponent<engine::Panel>() ||
        go.GetComponent<engine::WidgetGroup>() || t == uiRoot.Get()) {
      worldLayer_ = false;
      break;
    }
  }
}

size_t HUDText::pooled() const {
  return world().System<HUDTextPool>().unused.size();
}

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

// Maps the point through the main camera to viewport coordinates and from there into the UI
// camera's world, so the label lies over the body on screen. Without both cameras the label keeps
// its position, and only the rounding and offset apply.
void HUDText::SetWorldToView(engine::Label& label, engine::Vec3 worldPos, float xOffset) {
  engine::Camera* main = engine::Camera::main(world());
  CameraManager* rig = Manager::cam();
  engine::Camera* ui = rig ? rig->ui() : nullptr;
  engine::Transform& t = label.transform();
  if (main && ui) t.SetPosition(ui->ViewportToWorldPoint(main->WorldToViewportPoint(worldPos)));
  const engine::Vec3 lp = t.localPosition();
  t.SetLocalPosition(engine::Vec3(xOffset + engine::mathf::RoundHalfEven(lp.x), engine::mathf::RoundHalfEven(lp.y), 0.0f));
}

HUDText::Entry& HUDText::Create(EntryType type, engine::Transform* parent) {
  engine::Random& rnd = world().System<HUDTextPool>().random;
  const float r = rnd.value();
  // Offset and tilt share one draw, so side and lean go together. With the defaults of 20 and 10,
  // r = 0.9 gives an offset of 18 - 10 = 8 and a tilt of -9, while r = 0.1 gives -8 and +1.
  const float offset = std::round(r * xVariation - xVariation * 0.5f);
  float tilt = r * angleVariation;
  if (r > 0.5f) tilt = -tilt;
  const EntryStyle& style = GetStyleByType(type);
  const float s = rnd.value();

  Entry ent;
  bool reused = false;
  auto& unused = world().System<HUDTextPool>().unused;
  while (!unused.empty()) {
    Entry taken = std::move(unused.back());
    unused.pop_back();
    if (taken.label) {  // labels destroyed with their scene are skipped
      ent = std::move(taken);
      reused = true;
      break;
    }
  }
  if (!reused) {
    engine::GameObject* go = world().CreateGameObject(std::to_string(counter));
    go->transform().SetParent(&transform(), false);
    ent.label = go->AddComponent<engine::Label>();
    ent.sizeMultiplier = 1.0f;
  }
  // The drift is centred on zero and reaches half of maxXVelocity either way: a maximum of 2 and s
  // = 0.75 give 1.5 - 1 = 0.5 per Update.
  ent.xVel = s * style.maxXVelocity - style.maxXVelocity * 0.5f;
  ent.type = type;
  ent.time = world().time().time();
  ent.stay = 0.0f;
  ent.val = 0.0f;
  engine::Label& label = *ent.label;
  label.font = style.font;
  label.fontSize = style.fontSize;
  label.effect = style.effect;

  engine::Transform& lt = label.transform();
  engine::Transform* root = Root();
  if (OwnAnchor(parent) && (!worldLayer_ || !root)) {
    lt.SetParent(&transform(), false);
    lt.SetLocalPosition(engine::Vec3(offset, 0.0f, 0.0f));
  } else {
    // Over a body: where the camera sees a point above it, on the interface.
    engine::Transform* anchor = OwnAnchor(parent) ? &transform() : parent;
    lt.SetParent(root ? root : &transform(), false);
    SetWorldToView(label, anchor->position() + engine::Vec3(0.0f, WORLD_TEXT_HEIGHT, 0.0f), offset);
  }
  // Read after placement: Update writes y as baseY plus the rise, so a stale value would make the
  // text jump.
  ent.baseY = lt.localPosition().y;
  lt.SetLocalRotation(engine::Euler(0.0f, 0.0f, tilt));
  label.depth = engine::Widget::NextDepth(gameObject());
  label.color = style.fontColor;
  // Delete deactivates the object, and a pause or disable may have turned off the label, so a
  // reused entry needs both switched on.
  label.gameObject().SetActive(true);
  label.SetEnabled(true);
  if (!reused) {
    lt.SetLocalScale(engine::Vec3(0.01f));
    ++counter;
  } else {
    ent.sizeMultiplier = 1.0f;
    ent.offset = 0.0f;
  }
  mList.push_back(std::move(ent));
  return mList.back();
}

// Looks for a live number that can absorb this one, from the back of the sorted list, so the entry
// that starts to move last is tried first. An add for another transform never merges. Callers drop
// zero beforehand, as the sign test would count it as negative.
HUDText::Entry* HUDText::FindMerge(float number, bool anyType, engine::Transform* parent) {
  if (!OwnAnchor(parent)) return nullptr;
  const float now = world().time().time();
  for (auto it = mList.rbegin(); it != mList.rend(); ++it) {
    if (!anyType && it->type == EntryType::CriticalDamage) continue;
    // The window runs from the entry's creation and merges don't extend it: one made at 10.0 with
    // a window of 1 takes numbers until 11.0. Words have val 0 and are skipped.
    if (it->time + entryComboWindow < now || it->val == 0.0f) continue;
    if ((it->val > 0.0f) == (number > 0.0f)) return &*it;
  }
  return nullptr;
}

void HUDText::Sort() {
  std::stable_sort(mList.begin(), mList.end(), Comparison);
}

void HUDText::Add(const Value& obj, EntryType type, float stayDuration, engine::Transform* parent) {
  if (!enabled()) return;
  const bool isNumber = IsNumber(obj);
  const float number = NumberOf(obj);
  if (type == EntryType::Damage && isNumber) {
    if (number == 0.0f) return;
    if (Entry* e = FindMerge(number, false, parent)) {
      // 5 then 7 shows "12" and grows the size from 1.0 to 1.25. val keeps the fraction; only the
      // shown text is rounded. Neither time nor stay changes, so the list stays sorted.
      e->val += number;
      e->sizeMultiplier += 0.25f;
      if (e->label) e->label->SetText(NumberText(std::round(e->val)));
      return;
    }
  }
  Entry& ent = Create(type, parent);
  ent.val = number;
  ent.stay = stayDuration;
  std::string text = TextOf(obj);
  if (type == EntryType::Text && allCaps) text = Upper(text);
  ent.label->SetText(std::move(text));
  Sort();
}

// Here a number can merge into an entry of any type, critical ones included. A merge keeps the
// live entry's colour and adds 0.2 to its size; c, stayDuration and sizeMultiplier apply only to a
// new entry.
void HUDText::Add(const Value& obj, engine::Color c, float stayDuration, float sizeMultiplier,
                  engine::Transform* parent) {
  if (!enabled()) return;
  const bool isNumber = IsNumber(obj);
  const float number = NumberOf(obj);
  if (isNumber) {
    if (number == 0.0f) return;
    if (Entry* e = FindMerge(number, true, parent)) {
      e->val += number;
      e->sizeMultiplier += 0.2f;
      if (e->label) e->label->SetText(NumberText(std::round(e->val)));
      return;
    }
  }
  Entry& ent = Create(isNumber ? EntryType::Damage : EntryType::Text, parent);
  ent.stay = stayDuration;
  ent.label->color = c;
  ent.sizeMultiplier = sizeMultiplier;
  ent.val = number;
  ent.label->SetText(TextOf(obj));
  Sort();
}

void HUDText::Add(const Value& obj, engine::Color c, float stayDuration,
                  engine::Transform* parent) {
  Add(obj, c, stayDuration, 1.0f, parent);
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

void HUDText::AddStatusEffect(StatusEffectType type, float duration, engine::Transform* parent) {
  // Status words go up even on a disabled layer; kinds without a word show nothing.
  std::string word = StatusWord(type);
  if (word.empty()) return;
  Entry& ent = Create(EntryType::Text, parent);
  ent.stay = duration;
  // A zero val stops FindMerge from adding numbers to the word.
  ent.val = 0.0f;
  ent.label->color = StatusColor(type);
  ent.label->SetText(allCaps ? Upper(std::move(word)) : std::move(word));
  Sort();
}

void HUDText::ReleaseEntries() {
  engine::Transform* root = Root();
  if (!root) return;
  for (Entry& e : mList) {
    if (!e.label) continue;
    engine::Transform& lt = e.label->transform();
    // Read before the move: SetParent with false keeps the local values, so the label shifts and
    // has to be put back from this point.
    const engine::Vec3 world = lt.position();
    lt.SetParent(root, false);
    const engine::Vec3 lp = root->InverseTransformPoint(world);
    lt.SetLocalPosition(engine::Vec3(engine::mathf::RoundHalfEven(lp.x), engine::mathf::RoundHalfEven(lp.y), 0.0f));
    // Update adds offset to baseY again, so the rise so far is taken out: a height of 140 with an
    // offset of 15 gives 125.
    e.baseY = lt.localPosition().y - e.offset;
  }
}

void HUDText::OnPause(bool paused) {
  for (Entry& e : mList)
    if (e.label) e.label->SetEnabled(!paused);
}

// Entries are matched by their label. ent may refer to an element of mList, as it does in Update,
// so it isn't read after the erase.
void HUDText::Delete(const Entry& ent) {
  const auto it = std::find_if(mList.begin(), mList.end(),
                               [&](const Entry& e) { return e.label.Get() == ent.label.Get(); });
  if (it == mList.end()) return;
  Entry released = std::move(*it);
  mList.erase(it);
  if (released.label) released.label->gameObject().SetActive(false);
  world().System<HUDTextPool>().unused.push_back(std::move(released));
}

void HUDText::Update() {
  if (world().time().timeScale() != 1.0f) return;
  const float now = world().time().time();
  // Backwards, because Delete erases from mList: the entries that shift down have been visited
  // already. After Delete, e no longer refers to this entry and must not be used.
  for (size_t i = mList.size(); i-- > 0;) {
    Entry& e = mList[i];
    if (!e.label) continue;
    const EntryStyle& style = GetStyleByType(e.type);
    // Negative while the entry rests: made at 10 with a stay of 2, t is -1 at 11. Alpha and rise
    // follow t, while the growth below follows the time since creation and so starts at once.
    const float t = now - e.movementStart();
    e.offset = style.offsetCurve.Evaluate(t);
    e.label->SetAlpha(alphaCurve.Evaluate(t));
    // The label draws at the style's size; its scale carries the growth and the merges.
    const float scale = std::max(scaleCurve.Evaluate(now - e.time) * e.sizeMultiplier, 0.001f);
    e.label->transform().SetLocalScale(engine::Vec3(scale));
    if (t > style.timeEnd) {
      Delete(e);
    } else {
      e.label->SetEnabled(true);
    }
  }
  // A second pass, so only entries that outlived the first are moved. x accumulates xVel on each
  // pass, during the stay too, while y is worked out afresh from baseY.
  for (size_t i = mList.size(); i-- > 0;) {
    Entry& e = mList[i];
    if (!e.label) continue;
    engine::Transform& lt = e.label->transform();
    const engine::Vec3 lp = lt.localPosition();
    lt.SetLocalPosition(engine::Vec3(lp.x + e.xVel, e.baseY + e.offset, lp.z));
  }
}

void HUDText::OnEnable() {}

void HUDText::OnDisable() {
  // Dead labels go first, so the loop can use each label without a test. The other entries stay in
  // mList, and Update turns their labels on again when it next runs.
  std::erase_if(mList, [](const Entry& e) { return !e.label; });
  for (Entry& e : mList) e.label->SetEnabled(false);
}

void HUDText::OnDestroy() {
  // Labels under this layer go with it; those elsewhere stay in the pool for other layers.
  mList.clear();
}

}  // namespace vorlane
