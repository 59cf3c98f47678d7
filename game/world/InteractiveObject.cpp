#include "game/world/InteractiveObject.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Message.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/addons/Highlighter.h"
#include "engine/audio/AudioClip.h"
#include "engine/routine/Routine.h"
#include "game/core/Manager.h"
#include "game/core/PlayerData.h"
#include "game/fx/AudioManager.h"
#include "game/fx/BulletMarks.h"
#include "game/fx/FXManager.h"
#include "game/items/GameItem.h"
#include "game/player/PlayerManager.h"
#include "game/ui/UIManager.h"
#include "game/world/InteractiveButton.h"
#include "game/world/InteractiveState.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(InteractiveObject)

namespace {

engine::Log& Log() {
  return engine::Log::Current();
}

std::vector<std::string> Split(std::string_view s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    const size_t at = s.find(sep, start);
    if (at == std::string_view::npos) {
      out.emplace_back(s.substr(start));
      return out;
    }
    out.emplace_back(s.substr(start, at - start));
    start = at + 1;
  }
}

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  size_t at = 0;
  while ((at = s.find(from, at)) != std::string::npos) {
    s.replace(at, from.size(), to);
    at += to.size();
  }
}

// Separators inside a saved piece would split it differently at the next load.
bool HasSeparator(std::string_view s, std::string_view separators) {
  return s.find_first_of(separators) != std::string_view::npos;
}

}  // namespace

void ObservationEntry::Read(engine::Fields& f) {
  f.field("description", description);
}

// ---------------------------------------------------------------------------------------------
// The state string

InteractiveStateParts InteractiveStateParts::Parse(std::string_view state) {
  InteractiveStateParts p;
  const size_t caret = state.find(InteractiveObject::stateSeparator);
  std::string_view first = state.substr(0, caret);
  if (caret != std::string_view::npos) {
    p.hasEntries = true;
    std::string_view rest = state.substr(caret + 1);
    // Only the second piece of a split on "^" holds the entries.
    p.entries = std::string(rest.substr(0, rest.find(InteractiveObject::stateSeparator)));
  }
  const size_t at = first.find(InteractiveObject::lockedStateSeparator);
  p.lockPart = std::string(first.substr(0, at));
  if (at != std::string_view::npos) p.stored = std::string(first.substr(at + 1));
  p.locked = !p.lockPart.empty() && p.lockPart[0] == '1';
  p.inspected = p.lockPart.size() > 1 && p.lockPart[1] == '1';
  p.keyName = p.lockPart.size() > 2 ? p.lockPart.substr(2) : std::string();
  return p;
}

std::string InteractiveObject::GetObservationEntriesFromState(std::string_view str) {
  return InteractiveStateParts::Parse(str).entries;
}

std::string InteractiveObject::state() const {
  return ComposeState(state_);
}

std::string InteractiveObject::ComposeState(const std::string& stored) const {
  std::string entries;
  for (size_t i = 0; i < observationEntries_.size(); ++i) {
    if (i) entries += entrySeparator;
    const auto& lines = observationEntries_[i].description;
    for (size_t j = 0; j < lines.size(); ++j) {
      if (j) entries += descriptionSeparator;
      entries += lines[j];
    }
  }
  std::string out;
  out += locked ? '1' : '0';
  out += hasInspected ? '1' : '0';
  out += keyName;
  out += lockedStateSeparator;
  out += stored;
  out += stateSeparator;
  out += entries;
  Log().Infof("$N {} state: {}{}{} @ {} ^ {}", gameObject().name(), locked ? '1' : '0',
              hasInspected ? '1' : '0', keyName, stored, entries);
  return out;
}

void InteractiveObject::Init(const std::string& stateStr) {
  const InteractiveStateParts p = InteractiveStateParts::Parse(stateStr);
  const size_t at = stateStr.find(stateSeparator);
  InitState(stateStr.substr(0, at));
  if (p.hasEntries)
    InitEntries(p.entries);
  else
    inspectable = false;
  Log().Infof("$N Initializing InteractiveObject ... {} pieces: {}", gameObject().name(),
              p.hasEntries ? 2 : 1);
  initialized_ = true;
  if (InteractiveButton* b = iButton.Get()) b->Init();
  if (!inspectable) enableAction_ = true;
  if (!focus.focalPoint) focus.focalPoint.Reset(&transform());
  if (engine::Collider* c = col.Get()) c->SetEnabled(true);
}

void InteractiveObject::InitState(const std::string& objState) {
  EnsureColorCodes();
  const InteractiveStateParts p = InteractiveStateParts::Parse(objState);
  state_ = p.stored;
  locked = p.locked;
  if (locked && mapMark == MapMarkType::None) mapMark = MapMarkType::Lock;
  if (locked) FormatMessage(&lockedMessage, false);
  hasInspected = p.inspected;
  keyName = p.keyName;
  // Separators inside a piece would move the rest of the string at the next load.
  if (HasSeparator(keyName, "@^|_") || HasSeparator(state_, "@^"))
    Log().Warningf("[Warning] {}: the state \"{}\" holds a separator inside a piece",
                   gameObject().name(), objState);
}

void InteractiveObject::InitEntries(const std::string& entriesString) {
  if (entriesString.empty()) {
    inspectable = false;
    observationEntries_.clear();
    return;
  }
  std::vector<std::string> entries = Split(entriesString, entrySeparator);
  observationEntries_.assign(entries.size(), ObservationEntry{});
  for (size_t i = 0; i < entries.size(); ++i) {
    observationEntries_[i].description = Split(entries[i], descriptionSeparator);
    FormatMessage(&observationEntries_[i].description, false);
  }
  inspectable = true;
}

void InteractiveObject::LoadNewObservationEntry(const ObservationEntry& oEntry) {
  ObservationEntry entry = oEntry;
  FormatMessage(&entry.description, false);
  if (observationEntries_.empty()) {
    observationEntries_.push_back(std::move(entry));
    inspectable = true;
    return;
  }
  observationEntries_.back() = std::move(entry);
}

// ---------------------------------------------------------------------------------------------
// Message markup

void InteractiveObject::EnsureColorCodes() {
  InteractiveState* s = InteractiveState::Current();
  UIManager* u = Manager::ui();
  if (!s || !u) return;
  if (s->keyWordColor.empty()) s->keyWordColor = GameItem::ColorToHex(u->keyWordFontColor);
  if (s->messageColor.empty()) s->messageColor = GameItem::ColorToHex(u->messageColor);
  if (s->keyWordColorRichText.empty())
    s->keyWordColorRichText = GameItem::ColorToRichTextHex(u->keyWordFontColor);
  if (s->messageColorRichText.empty())
    s->messageColorRichText = GameItem::ColorToRichTextHex(u->messageColor);
}

const std::string& InteractiveObject::keyWordColor() {
  static const std::string none;
  EnsureColorCodes();
  InteractiveState* s = InteractiveState::Current();
  return s ? s->keyWordColor : none;
}

const std::string& InteractiveObject::messageColor() {
  static const std::string none;
  EnsureColorCodes();
  InteractiveState* s = InteractiveState::Current();
  return s ? s->messageColor : none;
}

std::string InteractiveObject::FormatMessage(std::string str, bool richText) {
  // Computed lazily here too: a text converted before any object restored would lose its
  // colours for the run.
  EnsureColorCodes();
  InteractiveState* s = InteractiveState::Current();
  const std::string keyCode = s ? (richText ? s->keyWordColorRichText : s->keyWordColor) : "";
  const std::string msgCode = s ? (richText ? s->messageColorRichText : s->messageColor) : "";
  ReplaceAll(str, "<", "{");
  ReplaceAll(str, ">", "}");
  if (!msgCode.empty() && str.find(msgCode) == std::string::npos) str.insert(0, msgCode);
  ReplaceAll(str, "{", keyCode);
  ReplaceAll(str, "}", msgCode);
  return str;
}

std::vector<std::string>* InteractiveObject::FormatMessage(std::vector<std::string>* msg,
                                                           bool richText) {
  if (!msg) return nullptr;
  for (std::string& line : *msg)
    if (!line.empty()) line = FormatMessage(std::move(line), richText);
  return msg;
}

std::string InteractiveObject::FormatMessageBlack(std::string str) {
  const std::string black = GameItem::ColorToHex(engine::Color::black);
  if (str.find(black) == std::string::npos) str.insert(0, black);
  std::erase_if(str, [](char c) { return c == '{' || c == '}' || c == '<' || c == '>'; });
  return str;
}

float InteractiveObject::PingPong(float t, float max, float minDuration, float maxDuration,
                                  float transitionDuration) {
  const float period = minDuration + maxDuration + 2.0f * transitionDuration;
  if (!(period > 0.0f)) return 0.0f;
  t = std::fmod(t, period);
  if (t < 0.0f) t += period;
  if (t < minDuration) return 0.0f;
  t -= minDuration;
  if (t < transitionDuration) return max * t / transitionDuration;
  t -= transitionDuration;
  if (t < maxDuration) return max;
  t -= maxDuration;
  return transitionDuration > 0.0f ? max * (1.0f - t / transitionDuration) : 0.0f;
}

InteractiveObject* InteractiveObject::activeObject() {
  InteractiveState* s = InteractiveState::Current();
  return s ? s->activeObject.Get() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Creation and the area's completion

void InteractiveObject::Read(engine::Fields& f) {
  InteractiveBase::Read(f);
  f.field("mapMark", mapMark)
      .ref("iButton", iButton)
      .field("testPlayerFacing", testPlayerFacing)
      .field("displayDarkMessage", displayDarkMessage)
      .field("enableSparkle", enableSparkle)
      .field("sparkleInterval", sparkleInterval)
      .field("locked", locked)
      .field("keyName", keyName)
      .field("lockedMessage", lockedMessage)
      .field("lockedSound", lockedSound)
      .field("unlockedSound", unlockedSound)
      .ref("interactionEffect", interactionEffect)
      .field("showNote", showNote)
      .field("noteType", noteType)
      .field("noteText", noteText)
      .field("broadCastAction", broadCastAction)
      .field("observationEntries", observationEntries_)
      .field("action", action);
}

void InteractiveObject::Awake() {
  Create();
}

void InteractiveObject::Create() {
  xform.Reset(&transform());
  engine::Collider* c = col.Get();
  if (!c) c = GetComponent<engine::Collider>();
  col.Reset(c);
  // Switched on by the restore: an object the area file does not know stays inert.
  if (c) c->SetEnabled(false);
}

void InteractiveObject::OnAreaLoadedComplete() {
  if (InteractiveButton* b = iButton.Get()) {
    b->Setup(this, action, testPlayerFacing);
    b->SetActionActive(enableAction());
  }
  if (sleeping_) {
    if (InteractiveButton* b = iButton.Get()) b->Disable(true);
    active = false;
  } else {
    active = true;
  }
  // It has no per-frame work; its routines and calls go on.
  SetEnabled(false);
}

void InteractiveObject::SetSleeping(bool value) {
  sleeping_ = value;
  active = !value;
  if (value)
    if (InteractiveButton* b = iButton.Get()) b->Disable(true);
}

bool InteractiveObject::IsPlayerBody(const engine::Collider& other) const {
  return other.gameObject().CompareTag("Player");
}

void InteractiveObject::OnTriggerEnter(engine::Collider& other) {
  if (!IsPlayerBody(other) || !active) return;
  InteractiveState* s = InteractiveState::Current();
  if (InteractiveButton* b = iButton.Get()) {
    if (s && !s->playerTransform) s->playerTransform.Reset(&other.gameObject().transform());
    b->Select(true);
  }
}

void InteractiveObject::OnTriggerStay(engine::Collider& other) {
  if (!IsPlayerBody(other)) return;
  InteractiveButton* b = iButton.Get();
  if (!b) return;
  if (active && !b->selected())
    b->Select(true);
  else if (!active && !b->hidden)
    b->Disable(true);
}

void InteractiveObject::OnDestroy() {
  if (InteractiveState* s = InteractiveState::Current(); s && s->activeObject.Get() == this)
    s->activeObject.Reset();
}

// ---------------------------------------------------------------------------------------------
// Use

engine::Vec3 InteractiveObject::focalPosition() const {
  if (engine::Transform* t = focus.focalPoint.Get()) return t->position();
  return transform().position();
}

void InteractiveObject::Dispatch(PlayerAction a) {
  PlayerManager::DispatchPlayerAction(a, id, focalPosition());
}

void InteractiveObject::OnInteract() {
  InteractiveState* s = InteractiveState::Current();
  UIManager* u = Manager::ui();
  if (displayDarkMessage && PlayerManager::inDarkArea()) {
    if (s) s->activeObject.Reset(this);
    // The player saw nothing: the turn and the window, but no inspection of this object
    // reaches the objectives.
    PlayerManager::DispatchPlayerAction(PlayerAction::Inspect, std::string(), focalPosition());
    PlayerManager* hub = PlayerManager::instance();
    std::vector<std::string> pages =
        hub ? hub->tooDarkToSeeMessage : std::vector<std::string>{"It\u2019s too dark to see clearly"};
    engine::Ref<InteractiveObject> self(this);
    if (u)
      u->ShowFocusWindowNoZoom(std::move(pages), MessageButtonState::Close,
                               [self] {
                                 if (self) self->UnhideActionButton();
                               },
                               focus);
    return;
  }
  if (s) s->activeObject.Reset(this);

  if (enableAction() && locked) {
    if (CheckLocked()) return;
    if (!lockedSound.empty()) PlaySound(lockedSound);
    if (!lockedMessage.empty())
      LoadLockedMessage();
    else
      OnLockedMessageConfirm();
    Log().Infof("$N {} locked", gameObject().name());
    hasInspected = true;
    return;
  }

  if (hasInspected || enableAction_) {
    if (showNote && !hasShownNote) {
      Dispatch(PlayerAction::InspectNote);
      engine::Ref<InteractiveObject> self(this);
      if (u)
        u->ShowNote(noteText, noteType, focus, [self] {
          if (self) self->OnNoteClosed();
        });
      hasInspected = true;
      return;
    }
    if (enableAction_) {
      if (broadCastAction) BroadcastAction();
      BulletMarks::FadeMarks();
      if (engine::GameObject* fx = interactionEffect.Get()) fx->SetActive(true);
      hasInspected = true;
      return;
    }
  }

  Dispatch(PlayerAction::Inspect);
  LoadEntry();
  hasInspected = true;
}

void InteractiveObject::LoadEntry() {
  if (observationEntries_.empty()) {
    // Nothing to read: the window would have no page; the object offers its action instead.
    Log().Warningf("[Warning] {} has no observation entry to show", gameObject().name());
    OnEntryConfirm();
    return;
  }
  entryIndex_ = std::clamp(entryIndex_, 0, static_cast<int>(observationEntries_.size()) - 1);
  LoadEntry(observationEntries_[static_cast<size_t>(entryIndex_)]);
}

void InteractiveObject::LoadEntry(const ObservationEntry& entry) {
  UIManager* u = Manager::ui();
  if (!u) return;
  engine::Ref<InteractiveObject> self(this);
  u->ShowFocusWindow(entry.description,
                     entry.description.size() > 1 ? MessageButtonState::Next
                                                  : MessageButtonState::Close,
                     [self] {
                       if (self) self->OnEntryConfirm();
                     },
                     focus);
}

void InteractiveObject::LoadLockedMessage() {
  UIManager* u = Manager::ui();
  if (!u) return;
  engine::Ref<InteractiveObject> self(this);
  u->ShowFocusWindow(lockedMessage,
                     lockedMessage.size() > 1 ? MessageButtonState::Next
                                              : MessageButtonState::Close,
                     [self] {
                       if (self) self->OnLockedMessageConfirm();
                     },
                     focus);
}

void InteractiveObject::OnEntryConfirm() {
  const int last = static_cast<int>(observationEntries_.size()) - 1;
  if (entryIndex_ < last) {
    ++entryIndex_;
  } else if (action != PlayerAction::Inspect) {
    Log().Infof("$N {} ENABLE ACTION! ", gameObject().name());
    enableAction_ = true;
    if (enableAction())
      if (InteractiveButton* b = iButton.Get()) b->SetActionActive(true);
  }
  UnhideActionButton(true);
}

void InteractiveObject::OnNoteClosed() {
  hasShownNote = true;
  if (InteractiveButton* b = iButton.Get()) b->SetActionActive(true);
  UnhideActionButton(true);
}

void InteractiveObject::OnLockedMessageConfirm() {
  UnhideActionButton(true);
  if (locked)
    if (InteractiveButton* b = iButton.Get()) b->ShowLocked(true);
  PlayerManager::DispatchPlayerAction(PlayerAction::TryLock, id, transform().position());
  // Without a window nothing closes to report the attempt, so it is reported here.
  if (lockedMessage.empty())
    PlayerManager::DispatchPlayerActionForObjective(PlayerAction::TryLock, id);
}

bool InteractiveObject::CheckLocked() {
  Log().Infof("checking for key: {}", keyName);
  PlayerData* pd = PlayerManager::playerData();
  if (pd && pd->HasKey(keyName)) {
    ShowUnlock();
    return true;
  }
  return false;
}

void InteractiveObject::ShowUnlock() {
  UIManager* u = Manager::ui();
  if (!u) return;
  engine::Ref<InteractiveObject> self(this);
  u->ShowFocusWindow("You used the " + keyWordColor() + keyName, MessageButtonState::Unlock,
                     [self] {
                       if (self) self->UnlockObject();
                     },
                     focus);
}

void InteractiveObject::UnlockObject() {
  PlayerData* pd = PlayerManager::playerData();
  if (!pd || !pd->UseKey(keyName)) {
    // The key is gone: the object stays locked but usable again.
    Log().Warningf("[Warning] {}: the key \"{}\" is no longer held", gameObject().name(), keyName);
    UnhideActionButton(true);
    return;
  }
  RemoteUnlock();
  Dispatch(PlayerAction::Unlock);
  UnhideActionButton(true);
}

void InteractiveObject::RemoteUnlock() {
  if (!locked) return;
  Log().Infof("$N {} UNLoCK DOOR!", gameObject().name());
  InteractiveButton* b = iButton.Get();
  if (b) b->ShowLocked(false);
  if (!unlockedSound.empty()) {
    Log().Info("Unlock Sound!");
    PlaySoundAtPlayer(unlockedSound);
  }
  locked = false;
  if (b) b->SetActionActive(true);
  UnhideActionButton(true);
}

void InteractiveObject::OnActivate() {
  Enable();
  OnInteract();
}

void InteractiveObject::Enable() {
  if (engine::Collider* c = col.Get()) c->SetEnabled(true);
  active = true;
  if (InteractiveButton* b = iButton.Get()) b->UnHide();
}

void InteractiveObject::Disable() {
  StopAllRoutines();
  updatingSparkle_ = false;
  if (engine::Collider* c = col.Get()) c->SetEnabled(false);
  if (InteractiveButton* b = iButton.Get()) b->Disable(true);
  active = false;
  HighlightOff();
}

void InteractiveObject::UnhideActionButton(bool doSelect) {
  InteractiveButton* b = iButton.Get();
  if (!b) return;
  b->UnHide();
  if (doSelect) b->Select(true);
}

void InteractiveObject::BroadcastAction() {
  Log().Infof("$N {} BroadcastAction sleeping: {} active: {}", gameObject().name(),
              engine::BoolName(sleeping_), engine::BoolName(active));
  if (!sleeping_) Dispatch(action);
}

void InteractiveObject::PlaySound(const std::string& clip) {
  if (AudioManager* a = Manager::audioManager())
    a->Play(engine::AudioClip::Find(clip), transform().position());
}

void InteractiveObject::PlaySoundAtPlayer(const std::string& clip) {
  engine::Transform* p = PlayerManager::playerTransform();
  if (AudioManager* a = Manager::audioManager())
    a->Play(engine::AudioClip::Find(clip), p ? p->position() : transform().position());
}

void InteractiveObject::Sparkle() {
  if (FXManager* fx = Manager::fx()) fx->Sparkle(focalPosition());
}

// ---------------------------------------------------------------------------------------------
// The icon's calls

void InteractiveObject::HighlightOn(engine::Color c) {
  if (auto* h = GetComponent<engine::Highlighter>()) h->ConstantOn(c);
}

void InteractiveObject::HighlightOff() {
  if (auto* h = GetComponent<engine::Highlighter>()) h->ConstantOff();
}

std::string InteractiveObject::objectName() const {
  return gameObject().name();
}

void InteractiveObject::OnInRange() {}

void InteractiveObject::OnOutOfRange() {
  InteractiveState* s = InteractiveState::Current();
  if (s && s->activeObject.Get() == this) s->activeObject.Reset();
  if (InteractiveButton* b = iButton.Get()) b->RemoveConfirmAction();
  HighlightOff();
}

void InteractiveObject::OnEnterArea() {
  if (enableSparkle && !updatingSparkle_) StartRoutine(SparkleRoutine(), "Sparkle");
}

void InteractiveObject::OnLeaveArea() {
  updatingSparkle_ = false;
  StopRoutine("Sparkle");
  HighlightOff();
}

engine::Routine InteractiveObject::SparkleRoutine() {
  updatingSparkle_ = true;
  while (updatingSparkle_) {
    co_await engine::WaitForSeconds{sparkleInterval * world().random().Range(0.85f, 1.15f)};
    if (updatingSparkle_) Sparkle();
  }
}

bool InteractiveObject::ReceiveMessage(std::string_view name, const engine::MessageArg& arg) {
  static const auto table = engine::MessageTable<InteractiveObject>()
                                .On("OnActivate", &InteractiveObject::OnActivate)
                                .On("Enable", &InteractiveObject::Enable)
                                .On("Disable", &InteractiveObject::Disable)
                                .On("RemoteUnlock", &InteractiveObject::RemoteUnlock);
  return table.Dispatch(*this, name, arg) || InteractiveBase::ReceiveMessage(name, arg);
}

}  // namespace vorlane
