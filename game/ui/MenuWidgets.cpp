/*
 * Small menu parts that change pictures and pass input on: button animations, an atlas frame
 * player, a button with state pictures, an icon that follows the pointer, and two plain helpers.
 * Sprite changes go through ShowPixelSized, and the buttons keep their enabled state on the
 * WidgetCollider rather than on themselves. The pointer icon is reached through static calls that
 * look up the one registered in the current World, so they do nothing while there is none.
 */
#include "game/ui/MenuWidgets.h"

#include <algorithm>
#include <cmath>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldSystem.h"
#include "engine/ui/Atlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/WidgetCollider.h"
#include "engine/ui/tween/Tweens.h"
#include "game/core/Manager.h"
#include "game/ui/UIManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(AnimatedMenuButton)
VORLANE_REGISTER_COMPONENT(SpriteAnimation)
VORLANE_REGISTER_COMPONENT(UIImageButton)
VORLANE_REGISTER_COMPONENT(CursorIcon)
VORLANE_REGISTER_COMPONENT(GameHub)
VORLANE_REGISTER_COMPONENT(UIClickCollider)

namespace {

// The name comes first because the pixel size is taken from the picture being shown; the other way
// round the sprite would keep the size of the one before.
void ShowPixelSized(engine::Sprite& s, const std::string& name) {
  s.SetSpriteName(name);
  s.MakePixelPerfect();
}

bool ColliderOn(const engine::Component& c) {
  const auto* col = c.GetComponent<engine::WidgetCollider>();
  return col && col->enabled();
}

// The one cursor of a World.
class CursorIconState : public engine::WorldSystem {
 public:
  using WorldSystem::WorldSystem;
  engine::Ref<CursorIcon> instance;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// AnimatedMenuButton

void AnimatedMenuButton::SpriteAnimation::Read(engine::Fields& f) {
  f.field("delay", delay).field("fps", fps).field("images", images).field("offset", offset);
}

void AnimatedMenuButton::Read(engine::Fields& f) {
  f.ref("sprite", sprite)
      .field("animations", animations)
      .field("functionCall", functionCall)
      .field("functionDelay", functionDelay)
      .field("animIndex", animIndex);
}

// Remembers the scene's picture before an animation can replace it; RevertSprite depends on it.
void AnimatedMenuButton::Awake() {
  go_ = &gameObject();
  if (sprite) defaultSpriteName = sprite->spriteName();
  numAnimations = static_cast<int>(animations.size());
}

// Whatever frame was showing when the object was last switched off, it comes back with its default
// picture.
void AnimatedMenuButton::OnEnable() {
  RevertSprite();
}

void AnimatedMenuButton::RevertSprite() {
  if (sprite) ShowPixelSized(*sprite, defaultSpriteName);
}

void AnimatedMenuButton::SendToManager() {
  if (functionCall.empty()) return;
  if (UIManager* u = Manager::ui()) u->gameObject().SendMessage(functionCall, {}, false);
}

// Acts on the press itself and ignores the release. An animIndex outside the list skips only the
// animation; the message still goes out.
void AnimatedMenuButton::OnPress(bool pressed) {
  if (!pressed) return;
  if (animIndex >= 0 && animIndex < static_cast<int>(animations.size()))
    StartRoutine(PlayAnimation(animations[static_cast<size_t>(animIndex)]), "PlayAnimation");
  SendToManager();
}

// The animation is taken by value because the routine runs on over many frames, and a reference
// into animations would dangle if that list changed meanwhile.
engine::Routine AnimatedMenuButton::PlayAnimation(SpriteAnimation anim) {
  // Counted on the game manager's real-time frame time, so it plays in the pause menu too.
  float wait = anim.delay;
  while (wait > 0.0f) {
    co_await engine::NextFrame{};
    wait -= Manager::deltaTime();
  }
  if (sprite) sprite->transform().SetLocalPosition(engine::Vec3(anim.offset.x, anim.offset.y, 0.0f));
  // 30 fps gives about 0.033 seconds a picture. With 0 or less the timer never rises above zero,
  // so a new picture comes on every game frame.
  const float secondsPerFrame = anim.fps > 0 ? 1.0f / static_cast<float>(anim.fps) : 0.0f;
  float timer = 0.0f;
  size_t next = 0;
  for (;;) {
    // An empty list reverts at once. After the last picture the default returns on the next frame,
    // without waiting out the timer.
    if (next >= anim.images.size()) {
      RevertSprite();
      co_return;
    }
    if (timer <= 0.0f) {
      if (sprite) ShowPixelSized(*sprite, anim.images[next]);
      ++next;
      timer = secondsPerFrame;
    }
    // The timer is set afresh for each picture, so time left over from a long frame is dropped and
    // no picture is skipped.
    timer -= Manager::deltaTime();
    co_await engine::NextFrame{};
  }
}

engine::Routine AnimatedMenuButton::MakeCallback() {
  world().log().Info("$N- Making MenuButton callback! ");
  float wait = functionDelay;
  while (wait > 0.0f) {
    co_await engine::NextFrame{};
    wait -= Manager::deltaTime();
  }
  SendToManager();
}

bool AnimatedMenuButton::isEnabled() const {
  return ColliderOn(*this);
}

void AnimatedMenuButton::SetIsEnabled(bool value) {
  auto* col = GetComponent<engine::WidgetCollider>();
  if (col && col->enabled() != value) col->SetEnabled(value);
}

// ---------------------------------------------------------------------------------------------
// SpriteAnimation

void SpriteAnimation::Read(engine::Fields& f) {
  f.field("framesPerSecond", mFPS)
      .field("namePrefix", mPrefix)
      .field("loop", mLoop)
      .ref("sprite", mSprite)
      .field("disableAfterPlaying", disableAfterPlaying)
      .field("onComplete", onComplete)
      .ref("onCompleteReceiver", onCompleteReceiver);
}

void SpriteAnimation::Start() {
  // Built before the component switches itself off, so a later Restart finds its frames ready.
  RebuildSpriteList();
  // Still until Restart.
  SetEnabled(false);
}

// Without a sprite or an atlas the list stays empty, and Update then has nothing to step through.
void SpriteAnimation::RebuildSpriteList() {
  if (!mSprite) mSprite.Reset(GetComponent<engine::Sprite>());
  mSpriteNames.clear();
  const engine::Atlas* atlas = mSprite ? mSprite->atlas() : nullptr;
  if (!atlas) return;
  // A match at position 0 means the name starts with the prefix; an empty prefix takes every
  // sprite of the atlas.
  for (const auto& s : atlas->sprites())
    if (s.name.rfind(mPrefix, 0) == 0) mSpriteNames.push_back(s.name);
  // The order is by text, not by number: "run10" sorts before "run2", so numbered frames need
  // leading zeros to play in sequence.
  std::sort(mSpriteNames.begin(), mSpriteNames.end());
}

// mIndex is left alone; if the new list is shorter, the next step in Update wraps it to 0.
void SpriteAnimation::SetNamePrefix(const std::string& prefix) {
  if (prefix == mPrefix) return;
  mPrefix = prefix;
  RebuildSpriteList();
}

// Switches the component on again, since both Start and a finished pass may have switched it off,
// and shows the first picture now instead of one step later.
void SpriteAnimation::Restart() {
  SetEnabled(true);
  mIndex = 0;
  mActive = true;
  if (mSprite && !mSpriteNames.empty()) ShowPixelSized(*mSprite, mSpriteNames[0]);
}

// Moves on by at most one picture a call and keeps the remainder: at 30 fps a step is due after
// 0.033 seconds, so a frame of 0.05 steps once and leaves 0.017 in mDelta. A list of fewer than
// two names never steps, so it never sends onComplete either.
void SpriteAnimation::Update() {
  if (!mActive || mSpriteNames.size() < 2 || mFPS <= 0) return;
  mDelta += world().time().deltaTime();
  const float rate = 1.0f / static_cast<float>(mFPS);
  if (mDelta <= rate) return;
  mDelta -= rate;
  ++mIndex;
  // End of a pass. Without mLoop the index goes back to 0 but the last picture stays up, because
  // mActive is now false. With disableAfterPlaying the player stops after one pass even when mLoop
  // is set.
  if (mIndex >= static_cast<int>(mSpriteNames.size())) {
    mIndex = 0;
    mActive = mLoop;
    if (!onComplete.empty() && onCompleteReceiver)
      onCompleteReceiver->SendMessage(onComplete, {}, false);
    if (disableAfterPlaying) SetEnabled(false);
  }
  if (mActive && mSprite) ShowPixelSized(*mSprite, mSpriteNames[static_cast<size_t>(mIndex)]);
}

// ---------------------------------------------------------------------------------------------
// UIImageButton

void UIImageButton::Read(engine::Fields& f) {
  f.ref("target", target)
      .field("normalSprite", normalSprite)
      .field("pressedSprite", pressedSprite)
      .field("hoverSprite", hoverSprite)
      .field("disabledSprite", disabledSprite)
      .field("normalSpriteAlt", normalSpriteAlt)
      .field("pressedSpriteAlt", pressedSpriteAlt)
      .field("disabledSpriteAlt", disabledSpriteAlt)
      .field("alts", _useAlts)
      .field("buttonDelay", buttonDelay);
}

void UIImageButton::OnEnable() {
  if (!target) target.Reset(gameObject().GetComponentInChildren<engine::Sprite>());
  UpdateImage();
}

bool UIImageButton::isEnabled() const {
  return ColliderOn(*this);
}

void UIImageButton::SetIsEnabled(bool value) {
  auto* col = GetComponent<engine::WidgetCollider>();
  if (!col || col->enabled() == value) return;
  // The collider has to change first, because UpdateImage reads the state back from it.
  col->SetEnabled(value);
  UpdateImage();
}

void UIImageButton::SetAlts(bool useAlts) {
  _useAlts = useAlts;
  UpdateImage();
}

void UIImageButton::Show(const std::string& name) {
  if (target) ShowPixelSized(*target, name);
}

void UIImageButton::UpdateImage() {
  if (!target) return;
  if (isEnabled())
    Show(_useAlts ? normalSpriteAlt : normalSprite);
  else
    Show(_useAlts ? disabledSpriteAlt : disabledSprite);
}

// The pressed picture shows at once; the way back waits in DelayUpdate. Stopping the earlier
// routine leaves a single wait running, counted from the latest release.
void UIImageButton::OnPress(bool pressed) {
  _pressed = pressed;
  if (pressed) {
    Show(_useAlts ? pressedSpriteAlt : pressedSprite);
    return;
  }
  StopRoutine("DelayUpdate");
  StartRoutine(DelayUpdate(), "DelayUpdate");
}

engine::Routine UIImageButton::DelayUpdate() {
  co_await engine::WaitForSeconds{buttonDelay};
  // A new press during the wait keeps its picture. With a delay of 0.2, a release at 1.0 and a
  // press at 1.1, the check at 1.2 finds _pressed set and changes nothing.
  if (!_pressed) UpdateImage();
}

// ---------------------------------------------------------------------------------------------
// CursorIcon

void CursorIcon::Read(engine::Fields& f) {
  f.ref("uiCamera", uiCamera).field("activeScale", activeScale).field("scaleDuration", scaleDuration);
}

CursorIcon* CursorIcon::instance() {
  engine::World* w = engine::World::Current();
  return w ? w->System<CursorIconState>().instance.Get() : nullptr;
}

void CursorIcon::Awake() {
  // The icon that wakes last is the one the static calls use.
  world().System<CursorIconState>().instance.Reset(this);
}

void CursorIcon::OnDestroy() {
  auto& s = world().System<CursorIconState>();
  // Only the registered icon takes itself out, so destroying an older one does not unhook its
  // successor.
  if (s.instance.Get() == this) s.instance.Reset();
}

void CursorIcon::Start() {
  if (!mImage) mImage.Reset(GetComponent<engine::Image>());
  // Off until Set switches it on, so Update does not follow the pointer meanwhile.
  SetEnabled(false);
}

void CursorIcon::Update() {
  const engine::Vec2 m = world().input().mousePosition();
  UpdateCursorPosition(engine::Vec3(m.x, m.y, 0.0f));
}

// Takes a position in screen pixels. With a camera it goes through the viewport into the world;
// without one it becomes a local position measured from the middle of the screen.
void CursorIcon::UpdateCursorPosition(engine::Vec3 p) {
  const engine::Vec2 screen = world().System<engine::Screen>().size();
  // A scale of zero is replaced by 1, as snap divides by it.
  const float scale = transform().localScale().x != 0.0f ? transform().localScale().x : 1.0f;
  // Rounds to whole steps of the icon's scale: at 1.5, a value of 10 is 6.67 steps, rounds to 7
  // and gives 10.5.
  const auto snap = [scale](float v) { return std::round(v / scale) * scale; };
  if (engine::Camera* cam = uiCamera.Get()) {
    // Clamped so that the icon stops at the screen edge when the pointer leaves it.
    const engine::Vec3 viewport(std::clamp(p.x / screen.x, 0.0f, 1.0f),
                                std::clamp(p.y / screen.y, 0.0f, 1.0f), p.z);
    transform().SetPosition(cam->ViewportToWorldPoint(viewport));
    if (cam->orthographic) {
      const engine::Vec3 l = transform().localPosition();
      transform().SetLocalPosition(engine::Vec3(snap(l.x), snap(l.y), l.z));
    }
    return;
  }
  // On a screen 800 wide, a pointer at x 500 gives 100 before snapping.
  transform().SetLocalPosition(
      engine::Vec3(snap(p.x - screen.x / 2.0f), snap(p.y - screen.y / 2.0f), p.z));
}

void CursorIcon::Set(const std::string& spriteName, engine::Vec3 pos) {
  CursorIcon* c = instance();
  if (!c) return;
  c->UpdateCursorPosition(pos);
  const std::string resource = "/Icons/" + spriteName;
  engine::Image* image = c->mImage.Get();
  if (!image || !image->atlas() || !image->atlas()->Has(resource)) return;
  image->SetSpriteName(resource);
  image->SetEnabled(true);
  c->SetEnabled(true);
  // Back to 1 first, so the icon grows anew on each Set even if the last one left it at
  // activeScale.
  c->transform().SetLocalScale(engine::Vec3(1.0f));
  c->world().System<engine::Tweens>().toolkit().Scale(c->transform(), engine::Vec3(c->activeScale),
                                                      c->scaleDuration);
}

void CursorIcon::Set(const std::string& spriteName) {
  CursorIcon* c = instance();
  if (!c) return;
  const engine::Vec2 m = c->world().input().mousePosition();
  Set(spriteName, engine::Vec3(m.x, m.y, 0.0f));
}

// The image disappears at once, and the scale is tweened back to 1 while it is hidden.
void CursorIcon::Clear() {
  CursorIcon* c = instance();
  if (!c) return;
  if (c->mImage) c->mImage->SetEnabled(false);
  c->SetEnabled(false);
  c->world().System<engine::Tweens>().toolkit().Scale(c->transform(), engine::Vec3(1.0f),
                                                      c->scaleDuration);
}

// ---------------------------------------------------------------------------------------------
// GameHub, UIClickCollider

void GameHub::Read(engine::Fields& f) {
  f.field("dialogBuffer", dialogBuffer);
}

// Adds to the end; lines already in the buffer stay ahead of the new ones.
void GameHub::LoadDialog(const std::vector<std::string>& dialog) {
  dialogBuffer.insert(dialogBuffer.end(), dialog.begin(), dialog.end());
}

// Begins at its own object and goes on to the root, whether or not an object on the way has
// handled the message.
void UIClickCollider::OnClick() {
  // No receiver is needed.
  for (engine::Transform* t = &transform(); t; t = t->parent())
    t->gameObject().SendMessage("MoveCarat", gameObject().name(), false);
}

}  // namespace vorlane
