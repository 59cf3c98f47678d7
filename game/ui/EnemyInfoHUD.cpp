/*
 * Drives the panel of the targeted enemy. SetTarget picks the transform to follow, and LateUpdate
 * keeps the panel over it by mapping its position from the main camera to the UI camera. Losing
 * the target starts RunCounter, which ends in a fade whose completion message calls Hide. The
 * reticle and the stun burst run as routines that step through sprite names, and flags such as
 * locking_ and playingFireAnim_ keep them from getting in each other's way. At the end come the
 * name pools and the random picks from them.
 */
#include "game/ui/EnemyInfoHUD.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Message.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/tween/Tweens.h"
#include "game/combat/Health.h"
#include "game/core/Manager.h"
#include "game/core/Settings.h"
#include "game/player/CameraManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(EnemyInfoHUD)

namespace {

// Turns an unset component reference into a null object, which the callers test for.
engine::GameObject* ObjectOf(const engine::Component* c) {
  return c ? &c->gameObject() : nullptr;
}

engine::TweenGroup& Toolkit(engine::World& w) {
  return w.System<engine::Tweens>().toolkit();
}

// Where the main camera sees a world point, in the UI camera's world; the point itself
// without both cameras.
engine::Vec3 WorldToUi(engine::World& w, engine::Vec3 p) {
  // Both cameras agree on viewport coordinates, so these serve as the bridge: a point in the
  // middle of the main view lands in the middle of the UI view.
  engine::Camera* main = engine::Camera::main(w);
  CameraManager* rig = Manager::cam();
  engine::Camera* ui = rig ? rig->ui() : nullptr;
  if (!main || !ui) return p;
  return ui->ViewportToWorldPoint(main->WorldToViewportPoint(p));
}

// Rounds to whole local units and drops the depth: (12.6, -3.4, 5) becomes (13, -3, 0).
void SnapLocal(engine::Transform& t) {
  const engine::Vec3 lp = t.localPosition();
  t.SetLocalPosition(engine::Vec3(std::round(lp.x), std::round(lp.y), 0.0f));
}

}  // namespace

void EnemyInfoHUD::Read(engine::Fields& f) {
  f.ref("uiRoot", uiRoot)
      .ref("healthRoot", healthRoot)
      .ref("label", label)
      .ref("healthBG", healthBG)
      .ref("healthBar", healthBar)
      .ref("reticleAnimationSprite", reticleAnimationSprite)
      .ref("floatingText", floatingText)
      .ref("stunRoot", stunRoot)
      .ref("stunDisplayBG", stunDisplayBG)
      .ref("stunDisplayFill", stunDisplayFill)
      .ref("stunAnimationSprite", stunAnimationSprite)
      .field("animationSpriteNames", animationSpriteNames)
      .field("targetSpriteNames", targetSpriteNames)
      .field("hudTimeout", hudTimeout)
      .field("fadeDuration", fadeDuration)
      .field("fps", fps)
      .field("fadeAtPercentage", fadeAtPercentage)
      .field("transparentWhite", transparentWhite)
      .field("transparentRed", transparentRed);
}

void EnemyInfoHUD::Awake() {
  if (auto* panel = GetComponent<engine::Panel>()) panel->alpha = 1.0f;
  textDuration = Settings::HUD_TEXT_DURATION;
  // Seconds per frame, so fps 20 gives 0.05. A zero or negative fps falls back to 30, which also
  // avoids dividing by zero.
  frameRate = 1.0f / static_cast<float>(fps > 0 ? fps : 30);
  if (stunDisplayFill) stunDisplayFill->SetFillAmount(0.0f);
  // Collected before the first fade, since FadeAll and ActivateHealthComponents work on this list
  // alone. Unset references stay in it as null and are skipped there.
  components_ = {ObjectOf(healthBG.Get()), ObjectOf(healthBar.Get()), ObjectOf(stunDisplayBG.Get()),
                 ObjectOf(stunDisplayFill.Get()), ObjectOf(label.Get())};
  Hide();
}

// Receives the completion messages that SetAlpha asks for by name. A method used as such a
// callback needs an entry here under exactly the same string. The table is built once and shared
// by all instances.
bool EnemyInfoHUD::ReceiveMessage(std::string_view name, const engine::MessageArg& arg) {
  static const auto table = engine::MessageTable<EnemyInfoHUD>()
                                .On("Hide", &EnemyInfoHUD::Hide)
                                .On("DisableReticle", &EnemyInfoHUD::DisableReticle)
                                .On("OnStunAnimationComplete",
                                    &EnemyInfoHUD::OnStunAnimationComplete);
  return table.Dispatch(*this, name, arg);
}

void EnemyInfoHUD::Init() {
  counterActive_ = false;
  Hide();
  DisableReticle();
}

// Switches the component along with its visuals, but leaves the target, the timers and isVisible_
// as they were.
void EnemyInfoHUD::Enable(bool doEnable) {
  world().log().Infof("$N  ENEMY HUD Enable: {}", engine::BoolName(doEnable));
  SetEnabled(doEnable);
  if (stunRoot) stunRoot->SetActive(doEnable);
  if (healthRoot) healthRoot->SetActive(doEnable);
  if (reticleAnimationSprite) reticleAnimationSprite->SetEnabled(doEnable);
  if (label) label->SetEnabled(doEnable);
}

void EnemyInfoHUD::ActivateHealthComponents(bool doActivate) {
  world().log().Infof("ACTIVATE HUD HEALTH COMPONENTS: {}", engine::BoolName(doActivate));
  for (auto& c : components_)
    if (c) c->SetActive(doActivate);
}

// ---------------------------------------------------------------------------------------------
// Target and visibility

void EnemyInfoHUD::SetTarget(engine::Transform* t, bool isStunned) {
  // A countdown left from losing the previous target is stopped even when the same target comes
  // back, since otherwise the panel would fade while that enemy is still selected.
  if (counterActive_) {
    counterActive_ = false;
    StopRoutine("RunCounter");
  }
  if (t == followTarget_.Get()) return;
  if (t) {
    followTarget_ = t;
    if (isStunned) {
      ActivateStunDisplay(false);
    } else {
      // Also switches the stun gauge on, empty, so the previous enemy's value does not carry over.
      SetStunAmount(0.0f);
    }
    if (floatingText) floatingText->ReleaseEntries();
    Show();
    FadeAll(true);
    // Places the panel at once rather than leaving it at its old position until the next
    // LateUpdate.
    Follow();
  } else {
    DisableReticle();
    // Only a panel that is showing needs the countdown. It runs on whatever is left in
    // activityTimer; with nothing left, the fade starts after the first 0.1 s wait.
    if (isVisible_ && !counterActive_) StartRoutine(RunCounter(), "RunCounter");
    followTarget_ = nullptr;
  }
}

// Drops the target at once through Hide, with no countdown and no fade, in contrast to SetTarget
// with null.
void EnemyInfoHUD::DeselectTarget() {
  followTarget_ = nullptr;
  locking_ = false;
  Health::SetTargetHealth(nullptr);
  counterActive_ = false;
  Hide();
}

// Takes 0.1 off activityTimer every 0.1 s and starts the fade when it reaches zero or less. From
// 0.25 it goes to 0.15, 0.05 and -0.05, so the fade starts after three waits. SetCounter can
// refill the timer while this runs, which prolongs the same countdown.
engine::Routine EnemyInfoHUD::RunCounter() {
  counterActive_ = true;
  while (counterActive_) {
    co_await engine::WaitForSeconds{0.1f};
    // The flag may have been cleared during the wait, for instance by Hide or StopCounter, and
    // then the timer must not be touched.
    if (!counterActive_) co_return;
    activityTimer -= 0.1f;
    if (activityTimer <= 0.0f) {
      counterActive_ = false;
      SetVisible(false, false);
    }
  }
}

engine::Routine EnemyInfoHUD::SetCounter() {
  activityTimer = hudTimeout;
  if (!counterActive_) StartRoutine(RunCounter(), "RunCounter");
  co_await engine::NextFrame{};
  co_await engine::NextFrame{};
  Show();
  FadeAll(true);
}

void EnemyInfoHUD::Show() {
  if (healthRoot) healthRoot->SetActive(true);
}

// Puts everything away at once and forgets the target here and in Health. FadeAll attaches it to
// each component it fades out, so it can run several times for one fade; every step therefore has
// to be harmless when repeated.
void EnemyInfoHUD::Hide() {
  isVisible_ = false;
  transform().SetLocalPosition(engine::Vec3(100.0f, 100.0f, 0.0f));
  if (healthRoot) healthRoot->SetActive(false);
  if (stunRoot) stunRoot->SetActive(false);
  counterActive_ = false;
  if (stunAnimationSprite) stunAnimationSprite->SetEnabled(false);
  DisableReticle();
  followTarget_ = nullptr;
  Health::SetTargetHealth(nullptr);
}

void EnemyInfoHUD::SetVisible(bool val, bool immediate) {
  if (val) {
    Show();
    FadeAll(true);
    return;
  }
  counterActive_ = false;
  // An inactive panel skips the fade and is hidden directly.
  if (immediate || !gameObject().activeSelf()) {
    Hide();
  } else {
    FadeAll(false);
  }
}

// isVisible_ changes when a fade starts, not when it ends, so a repeated request in the same
// direction is dropped instead of restarting the tweens. Fading in needs no callback; fading out
// names Hide to finish the job.
void EnemyInfoHUD::FadeAll(bool fadeIn) {
  if (fadeIn && isVisible_) return;
  if (!fadeIn && !isVisible_) {
    world().log().Info(
        "$N OMGWTFPWN...OMGWTFPWNCOPTER...want fade out but marked already INvisible!!!!");
    return;
  }
  isVisible_ = fadeIn;
  for (auto& c : components_)
    SetAlpha(c.Get(), fadeDuration, fadeIn ? 1.0f : 0.0f, fadeIn ? "" : "Hide");
}

void EnemyInfoHUD::FadeComponent(engine::GameObject* c, float t) {
  SetAlpha(c, t, 0.0f, "");
}

// The callback is a message name, not a function: it is sent to this object when the tween
// completes and resolved in ReceiveMessage. An empty name means nothing happens afterwards, so the
// faded object stays active.
void EnemyInfoHUD::SetAlpha(engine::GameObject* target, float duration, float alpha,
                            const std::string& callback) {
  if (!target) return;
  auto tw = Toolkit(world()).Alpha(*target, alpha, duration);
  if (tw && !callback.empty()) tw->OnComplete(&gameObject(), callback);
}

void EnemyInfoHUD::SetColor(engine::GameObject* target, float duration, engine::Color c) {
  if (!target) return;
  auto* w = target->GetComponent<engine::Widget>();
  if (!w) return;
  auto tw = Toolkit(world()).ColorOf(*w, c, duration);
  // With no duration the colour is written directly and the tween just made is killed, so it
  // cannot write over it later.
  if (duration <= 0.0f) {
    w->color = c;
    if (tw) tw->Kill();
  }
}

// ---------------------------------------------------------------------------------------------
// Following

void EnemyInfoHUD::LateUpdate() {
  // Any time scale other than 1 freezes the panel's position, so slow motion has the same effect
  // here as a pause.
  if (world().time().timeScale() != 1.0f) return;
  Follow();
}

void EnemyInfoHUD::Follow() {
  engine::Transform* t = followTarget_.Get();
  if (!t) return;
  transform().SetPosition(WorldToUi(world(), t->position()));
  SnapLocal(transform());
}

// Follows frame by frame as a routine and ends by itself when the flag is cleared, the time scale
// leaves 1 or the target is gone. The last line resets the flag in each of these cases.
engine::Routine EnemyInfoHUD::UpdatePosition() {
  updatingPosition_ = true;
  while (updatingPosition_ && world().time().timeScale() == 1.0f && followTarget_) {
    Follow();
    co_await engine::NextFrame{};
  }
  updatingPosition_ = false;
}

// ---------------------------------------------------------------------------------------------
// Name, health and stun

void EnemyInfoHUD::SetName(const std::string& name) {
  if (label) label->SetText(name);
}

void EnemyInfoHUD::SetRatio(float ratio) {
  if (healthBar) healthBar->SetFillAmount(ratio);
}

void EnemyInfoHUD::ActivateStunDisplay(bool active) {
  if (stunRoot) stunRoot->SetActive(active);
}

// Below 1 this only sets the gauge and makes sure it is on. At 1 or more the gauge is switched off
// and the burst animation takes its place, so each further call with a full value starts the burst
// again.
void EnemyInfoHUD::SetStunAmount(float value) {
  if (!gameObject().activeSelf()) Show();
  if (stunRoot && !stunRoot->activeSelf()) stunRoot->SetActive(true);
  if (stunDisplayFill) stunDisplayFill->SetFillAmount(value);
  if (value < 1.0f) return;
  ActivateStunDisplay(false);
  engine::Vec3 pos(0.0f);
  if (stunDisplayFill && uiRoot) {
    // The fill sprite's world position is converted to uiRoot's local space because
    // UpdateAnimation sets a local position. Without either reference the burst plays at the local
    // origin.
    pos = uiRoot->InverseTransformPoint(stunDisplayFill->transform().position());
    pos = engine::Vec3(std::round(pos.x), std::round(pos.y), 0.0f);
  }
  PlayAnimationAtPosition(animationSpriteNames, stunAnimationSprite.Get(), pos,
                          [this] { OnStunAnimationComplete(); });
}

void EnemyInfoHUD::OnStunAnimationComplete() {
  if (stunAnimationSprite) stunAnimationSprite->SetEnabled(false);
}

void EnemyInfoHUD::ShowDead() {
  SetRatio(0.0f);
  SetName(HIDDEN_NAME);
  // No callback is passed, so the reticle turns transparent but its object stays active.
  if (engine::GameObject* r = ReticleObject()) SetAlpha(r, fadeDuration, 0.0f, "");
  ActivateStunDisplay(false);
}

// ---------------------------------------------------------------------------------------------
// Sprite animations

void EnemyInfoHUD::ShowFrame(engine::Sprite& s, const std::string& name) {
  s.SetSpriteName(name);
  s.MakePixelPerfect();
}

void EnemyInfoHUD::PlayAnimationAtPosition(const std::vector<std::string>& spriteNames,
                                           engine::Sprite* animSprite, engine::Vec3 pos,
                                           std::function<void()> onComplete) {
  // The check for an empty list is what allows UpdateAnimation to read element 0 unchecked. In
  // that case onComplete is never called.
  if (!animSprite || spriteNames.empty()) return;
  StartRoutine(UpdateAnimation(spriteNames, animSprite, pos, std::move(onComplete)),
               "UpdateAnimation");
}

void EnemyInfoHUD::PlayAnimation(const std::vector<std::string>& spriteNames,
                                 engine::Sprite* animSprite, std::function<void()> onComplete) {
  PlayAnimationAtPosition(spriteNames, animSprite, engine::Vec3(0.0f), std::move(onComplete));
}

void EnemyInfoHUD::PlaceAnimationAtPercent(const std::vector<std::string>& spriteNames,
                                           engine::Sprite* animSprite, float percent) {
  if (!animSprite || spriteNames.empty() || percent < 0.0f || percent >= 1.0f) return;
  // The fraction is cut down to a whole index: 10 names at 0.37 give 3.7 and so frame 3. The clamp
  // below covers a float product that rounds up to the size itself.
  const auto frame = static_cast<size_t>(static_cast<float>(spriteNames.size()) * percent);
  ShowFrame(*animSprite, spriteNames[std::min(frame, spriteNames.size() - 1)]);
}

// The names and the callback are taken by value because the routine outlives the call that started
// it, and references to the caller's arguments could dangle after the first wait.
engine::Routine EnemyInfoHUD::UpdateAnimation(std::vector<std::string> spriteNames,
                                              engine::Ref<engine::Sprite> animSprite,
                                              engine::Vec3 pos, std::function<void()> onComplete) {
  if (!animSprite) co_return;
  animSprite->SetEnabled(true);
  ShowFrame(*animSprite, spriteNames[0]);
  animSprite->transform().SetLocalPosition(pos);
  for (size_t i = 1; i < spriteNames.size(); ++i) {
    co_await engine::WaitForSeconds{frameRate};
    // The sprite may have gone during the wait. The routine then ends without calling onComplete.
    if (!animSprite) co_return;
    ShowFrame(*animSprite, spriteNames[i]);
  }
  // Gives the last frame its full time on screen before completion, which for the stun burst
  // switches the sprite off.
  co_await engine::WaitForSeconds{frameRate};
  if (onComplete) onComplete();
}

// ---------------------------------------------------------------------------------------------
// The reticle

engine::GameObject* EnemyInfoHUD::ReticleObject() const {
  return ObjectOf(reticleAnimationSprite.Get());
}

// While the fire animation plays, the request is only noted, and PlayReticleFire carries it out at
// its end. Switching the object off at once would cut the animation short.
void EnemyInfoHUD::DisableReticle() {
  if (playingFireAnim_) {
    disableReticle_ = true;
    return;
  }
  if (engine::GameObject* r = ReticleObject()) r->SetActive(false);
  disableReticle_ = false;
}

void EnemyInfoHUD::ShowReticle(bool show) {
  engine::GameObject* r = ReticleObject();
  if (!r) return;
  if (show) r->SetActive(true);
  // Takes half of fadeDuration, 0.25 s by default. On hiding, the object is switched off only by
  // the completion message, since the fade would not be seen on an inactive object.
  SetAlpha(r, fadeDuration * 0.5f, show ? 1.0f : 0.0f, show ? "" : "DisableReticle");
}

void EnemyInfoHUD::ShowReticle(bool show, bool immediate) {
  world().log().Infof("$N- SHOW Reticle: {}  immediate: {}", engine::BoolName(show),
                      engine::BoolName(immediate));
  if (!immediate) {
    ShowReticle(show);
    return;
  }
  engine::GameObject* r = ReticleObject();
  if (!r) return;
  if (show) r->SetActive(true);
  SetAlpha(r, 0.0f, show ? 1.0f : 0.0f, show ? "" : "DisableReticle");
}

// Returns false without a target or during the fire animation. If a lock is already running it
// returns true but drops the new time and callbacks, so the first lock goes on unchanged.
bool EnemyInfoHUD::StartTargetLock(float lockTime, OnUpdateValue onUpdate,
                                   std::function<void()> callback) {
  if (!followTarget_ || playingFireAnim_) return false;
  if (!locking_) {
    ShowReticle(true, true);
    StartRoutine(UpdateReticle(lockTime, std::move(onUpdate), std::move(callback)),
                 "UpdateReticle");
  }
  return true;
}

engine::Routine EnemyInfoHUD::UpdateReticle(float lockTime, OnUpdateValue onUpdate,
                                            std::function<void()> callback) {
  locking_ = true;
  lockCallback_ = std::move(callback);
  engine::Sprite* reticle = reticleAnimationSprite.Get();
  const int frames = static_cast<int>(targetSpriteNames.size());
  if (reticle && frames > 0) {
    // Starts fully transparent so that the tween below fades the reticle in over the first half of
    // the lock.
    reticle->color = engine::Color(1.0f, 1.0f, 1.0f, 0.0f);
    reticle->gameObject().SetActive(true);
    ShowFrame(*reticle, targetSpriteNames[0]);
    Toolkit(world()).ColorOf(*reticle, transparentWhite, lockTime * 0.5f);
  }
  // A lock of 2 s over 10 frames waits 0.2 s per frame, reports 0.1 up to 0.9 through onUpdate and
  // calls the callback after the tenth wait, at 2 s. Without frames there is one wait of the whole
  // lockTime, and the loop ends before the division by frames.
  const float frameTime = frames > 0 ? lockTime / static_cast<float>(frames) : lockTime;
  int frame = 0;
  for (;;) {
    co_await engine::WaitForSeconds{frameTime};
    if (!locking_) break;
    ++frame;
    if (frame >= frames) break;
    if (reticleAnimationSprite) {
      ShowFrame(*reticleAnimationSprite, targetSpriteNames[static_cast<size_t>(frame)]);
      // Only a list of more than eight names reaches this tint. With ten names it starts at 80% of
      // the lock and, lasting a fifth of it, ends together with it.
      if (frame == 8)
        Toolkit(world()).ColorOf(*reticleAnimationSprite, transparentRed, lockTime * 0.2f);
    }
    if (onUpdate) onUpdate(static_cast<float>(frame) / static_cast<float>(frames));
  }
  // Emptied before the call, so the stored callback runs at most once. locking_ is still true
  // during the call, so StartTargetLock called from there begins no second lock.
  if (auto cb = std::exchange(lockCallback_, nullptr)) cb();
  locking_ = false;
}

// Cancels the lock without reporting it: the callback is dropped and the routine stopped before
// the reticle is put away.
void EnemyInfoHUD::StopTargetLock() {
  if (locking_) {
    lockCallback_ = nullptr;
    StopRoutine("UpdateReticle");
    locking_ = false;
  }
  DisableReticle();
}

void EnemyInfoHUD::ReticleFire() {
  StartRoutine(PlayReticleFire(), "PlayReticleFire");
}

engine::Routine EnemyInfoHUD::PlayReticleFire() {
  playingFireAnim_ = true;
  const size_t n = targetSpriteNames.size();
  const float total = frameRate * static_cast<float>(n);
  // With 10 names and 0.8 the fade starts at frame 8. At 1/30 s per frame the total is about 0.33
  // s, and the remaining fifth, about 0.067 s, covers frames 8 and 9.
  const auto fadeFrame = static_cast<size_t>(std::floor(fadeAtPercentage * static_cast<float>(n)));
  if (engine::GameObject* r = ReticleObject()) r->SetActive(true);
  for (size_t i = 0; i < n; ++i) {
    if (reticleAnimationSprite) {
      ShowFrame(*reticleAnimationSprite, targetSpriteNames[i]);
      if (i == fadeFrame)
        Toolkit(world()).ColorOf(*reticleAnimationSprite, engine::Color(1.0f, 1.0f, 1.0f, 0.0f),
                                 (1.0f - fadeAtPercentage) * total);
    }
    co_await engine::WaitForSeconds{frameRate};
  }
  // Has to be cleared before the deferred call, because DisableReticle would otherwise only set
  // its request flag again.
  playingFireAnim_ = false;
  if (disableReticle_) DisableReticle();
}

// Pausing goes through Hide and so drops the target too. Resuming turns healthRoot back on, but
// the panel follows nothing until SetTarget is called again.
void EnemyInfoHUD::OnPause(bool paused) {
  if (floatingText) floatingText->OnPause(paused);
  if (paused) {
    Hide();
    return;
  }
  Show();
  if (activityTimer > 0.0f) StartRoutine(RunCounter(), "RunCounter");
}

// ---------------------------------------------------------------------------------------------
// Floating texts

void EnemyInfoHUD::SpawnFloatingText(const std::string& str, engine::Color c) {
  if (floatingText) floatingText->Add(str, c, textDuration);
}

void EnemyInfoHUD::SpawnFloatingText(const std::string& str, HUDText::EntryType type,
                                     engine::Transform* t) {
  if (floatingText) floatingText->Add(str, type, textDuration, t);
}

void EnemyInfoHUD::SpawnFloatingText(const std::string& str, engine::Color c,
                                     engine::Transform* spawnTransform) {
  if (floatingText) floatingText->Add(str, c, textDuration, spawnTransform);
}

void EnemyInfoHUD::SpawnFloatingNumbers(int amount, HUDText::EntryType type) {
  if (floatingText) floatingText->Add(amount, type, textDuration);
}

void EnemyInfoHUD::SpawnFloatingNumbers(int amount, HUDText::EntryType type,
                                        engine::Transform* spawnTransform) {
  world().log().Infof("$N  ADDING FLOATING TEXT ({}) AT {}", amount,
                      spawnTransform ? spawnTransform->gameObject().name() : std::string("null"));
  if (floatingText) floatingText->Add(amount, type, textDuration, spawnTransform);
}

void EnemyInfoHUD::AddStatusEffect(StatusEffectType type, engine::Transform* t) {
  if (floatingText) floatingText->AddStatusEffect(type, textDuration, t);
}

// ---------------------------------------------------------------------------------------------
// Names

const std::vector<std::string>& BoyNames::names() {
  static const std::vector<std::string> n = {
      "Earl",   "Bobby",  "Jimmy",  "Dale",   "Wayne",  "Billy",   "Ray",    "Cletus", "Darrell",
      "Randy",  "Rusty",  "Buck",   "Hank",   "Lyle",   "Merle",   "Otis",   "Travis", "Cody",
      "Clint",  "Dwayne", "Jesse",  "Luke",   "Wade",   "Floyd",   "Vernon", "Elmer",  "Homer",
      "Roscoe", "Virgil", "Jed",    "Bubba",  "Boone",  "Colt",    "Duke",   "Gus",    "Lonnie",
      "Skeeter", "Tucker", "Waylon", "Junior", "Jody",  "Denny",   "Ricky",  "Tommy",  "Donnie",
      "Curtis", "Harlan", "Leroy",  "Amos",   "Chester", "Ernie",  "Grady",  "Hollis", "Jasper",
      "Lester", "Mack",   "Odell",  "Percy",  "Royce",  "Shelby",  "Tate",   "Beau",   "Cash",
      "Dusty",  "Emmett", "Fletcher", "Garth", "Hoyt",  "Ike",     "Jethro", "Kirby",  "Levi",
      "Marty",  "Ned",    "Orville", "Pete",  "Quincy", "Rufus",   "Sonny",  "Tex",    "Ulysses",
      "Walt",   "Zeke",   "Earl",   "Bobby",  "Hank",   "Billy",   "Ray",    "Buck",   "Dale"};
  return n;
}

// As with the boys' names, repeated entries raise the odds of a name. The list is a function-local
// static, so the returned reference stays valid.
const std::vector<std::string>& GirlNames::names() {
  static const std::vector<std::string> n = {
      "Peggy Sue", "Lula Mae", "Billie Jo", "Betty Lou", "Ellie Mae", "Daisy",   "Darlene",
      "Loretta",   "Tammy",    "Wanda",     "Dolly",     "Reba",      "Patsy",   "Crystal",
      "Brandy",    "Misty",    "Dixie",     "Jolene",    "Luann",     "Norma Jean", "Opal",
      "Pearl",     "Ruby",     "Sadie",     "Trudy",     "Velma",     "Willa",   "Annie",
      "Bonnie",    "Clara",    "Dot",       "Edna",      "Faye",      "Georgia", "Hattie",
      "Ida",       "Josie",    "Kitty",     "Lacey",     "Mabel",     "Nell",    "Ora",
      "Polly",     "Rosie",    "Shirley",   "Tilly",     "Verna",     "Winnie",  "Alma",
      "Bess",      "Cora",     "Della",     "Myrtle",    "Mary Beth", "Daisy",   "Tammy",
      "Ruby",      "Loretta"};
  return n;
}

namespace {
// Relies on the upper bound of Range being exclusive and on a pool that is not empty; otherwise
// the index would lie outside the list.
const std::string& Pick(engine::Random& rnd, const std::vector<std::string>& pool) {
  return pool[static_cast<size_t>(rnd.Range(0, static_cast<int>(pool.size())))];
}
}  // namespace

std::string RandomNames::GrabBoyName(engine::Random& rnd) { return Pick(rnd, BoyNames::names()); }
std::string RandomNames::GrabGirlName(engine::Random& rnd) { return Pick(rnd, GirlNames::names()); }
// Draws from the generator twice, once for the pool and once for the name, which matters where a
// seeded sequence has to repeat.
std::string RandomNames::GrabRandomName(engine::Random& rnd) {
  return rnd.value() <= 0.7f ? GrabBoyName(rnd) : GrabGirlName(rnd);
}

}  // namespace vorlane
