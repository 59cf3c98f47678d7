/*
 * Runs a breakable screen: sheet animation, colour flicker, rays, light and sound, all steered by
 * the flags `on` and `broken`. Init restores the flags and picks a path through OnReset, OnBreak
 * or DestroyTV; later changes come from the switch, hits and visibility callbacks. SetGrid and
 * SetColors prepare the cell sizes and colours that the routines read on each pass, so a break can
 * change them while the flicker runs. `updating_` marks the screen routines as started and keeps
 * them from being started twice.
 */
#include "game/world/BreakableTelevision.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/Materials.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/core/Manager.h"
#include "game/core/ManagerState.h"
#include "game/fx/FOWLightRevealer.h"
#include "game/fx/FXManager.h"
#include "game/fx/PlayerDistanceTracker.h"
#include "game/fx/SpecializedAudioSource.h"
#include "game/world/ButtonContainer.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(BreakableTelevision)

namespace {

engine::Log& Log() {
  return engine::Log::Current();
}

}  // namespace

void BreakableTelevision::Read(engine::Fields& f) {
  BreakableItem::Read(f);
  f.field("on", on)
      .ref("dTracker", dTracker)
      .ref("powerButton", powerButton)
      .field("buttonReenableDelay", buttonReenableDelay)
      .field("refreshInterval", refreshInterval)
      .field("refreshAfterBreak", refreshAfterBreak)
      .field("createUniqueMaterial", createUniqueMaterial)
      .field("brokenScreen", brokenScreen)
      .field("crackedScreenMat", crackedScreenMat)
      .field("origMatColumns", origMatColumns)
      .field("origMatRows", origMatRows)
      .field("brokenMatColumns", brokenMatColumns)
      .field("brokenMatRows", brokenMatRows)
      .field("flickerColors", flickerColors)
      .field("brokenflickerColors", brokenflickerColors)
      .field("flickerInterval", flickerInterval)
      .field("randomFlipTexture", randomFlipTexture)
      .field("stopSoundOnBreak", stopSoundOnBreak)
      .ref("screen", screen)
      .ref("rays", rays)
      .ref("revealer", revealer)
      .ref("audioSource", audioSource)
      .ref("enableObject", enableObject)
      .ref("disableObject", disableObject);
}

void BreakableTelevision::Awake() {
  BreakableItem::Awake();
  if (engine::Renderer* r = rays.Get()) {
    // material() is called before sharedMaterial() is read, and its result is dropped; the pointer
    // kept here is the one SetColors and ColorFlicker tint.
    r->material();
    rayMaterial = r->sharedMaterial();
  }
  if (!screen) {
    Log().Warning("[Warning]  BreakableTelevision Screen has not been set!");
    return;
  }
  hasScreen_ = true;
  if (!brokenScreen.empty()) brokenScreenMaterial = world().System<engine::Materials>().Get(brokenScreen);
  if (!dTracker) dTracker.Reset(GetComponentInChildren<PlayerDistanceTracker>(true));
  if (PlayerDistanceTracker* t = dTracker.Get()) {
    t->SetCheckVisibility(false);
    if (rayMaterial) t->InitMaterial(rayMaterial);
  }
  if (!audioSource) audioSource.Reset(GetComponent<SpecializedAudioSource>());
}

std::string BreakableTelevision::state() const {
  std::string s = std::string(broken ? "1" : "0") + (on ? "1" : "0");
  Log().Infof("$N- {} - State: {}", gameObject().name(), s);
  return s;
}

void BreakableTelevision::Init(const std::string& str) {
  BreakableItem::Init(str);
  // With no saved text the authored `on` stays as it is and the screen is not prepared here.
  if (state_.empty()) return;
  on = state_[0] == '1';
  // The tracker may have set itself up after the set did.
  if (PlayerDistanceTracker* t = dTracker.Get()) {
    t->SetCheckVisibility(false);
    if (rayMaterial) t->InitMaterial(rayMaterial);
  }
  // A television without a screen has nothing to show; it keeps its flags.
  engine::Renderer* scr = screen.Get();
  if (!scr) return;
  if (createUniqueMaterial) scr->material();
  // Taken before OnBreak or DestroyTV can put another material on the renderer; OnReset puts this
  // one back.
  originalScreen = scr->sharedMaterial();
  if (world().System<ManagerState>().showTraces)
    Log().Infof("$N- TV Init ... {} - state: {} - on: {} - broken: {}", gameObject().name(),
                state_, engine::BoolName(on), engine::BoolName(broken));
  // `on` must already be restored, since OnReset and OnBreak both read it. "11" goes through
  // OnBreak(false), which swaps the screen without the effect prefab; "10" goes to DestroyTV,
  // where `on` being false prevents an explosion, and returns before ActivateTV.
  if (!broken) {
    OnReset();
  } else if (on) {
    OnBreak(false);
  } else {
    DestroyTV();
    return;
  }
  ActivateTV(on);
}

void BreakableTelevision::OnAreaLoadedComplete() {
  BreakableItem::OnAreaLoadedComplete();
  // A destroyed set's switch sets itself up again at its own completion, so it is put away
  // once every object of the area has completed.
  if (!destroyed_ || deactivateButtonScheduled_) return;
  deactivateButtonScheduled_ = true;
  engine::Ref<BreakableTelevision> self(this);
  Manager::CallLater(
      *this,
      [self] {
        if (!self) return;
        self->deactivateButtonScheduled_ = false;
        if (ButtonContainer* b = self->powerButton.Get()) b->Deactivate();
      },
      0.0f);
}

engine::Material* BreakableTelevision::screenMaterial() const {
  engine::Renderer* r = screen.Get();
  return r ? r->sharedMaterial().get() : nullptr;
}

// Sets the size of one cell of the sheet and scales the texture to it: 4 columns by 2 rows give
// 0.25 and 0.5. Values below 1 become 1, so the divisions never meet zero. The intervals are
// stored even when there is no material.
void BreakableTelevision::SetGrid(engine::Material* m, int columns, int rows) {
  if (columns <= 0 || rows <= 0) {
    const int c = std::max(columns, 1), r = std::max(rows, 1);
    Log().Warningf("[Warning] {}: a screen grid of {} x {} is read as {} x {}", gameObject().name(),
                   columns, rows, c, r);
    columns = c;
    rows = r;
  }
  matXInterval = 1.0f / static_cast<float>(columns);
  matYInterval = 1.0f / static_cast<float>(rows);
  numColumns = columns;
  if (m) m->SetMainTextureScale(engine::Vec2(matXInterval, matYInterval));
}

void BreakableTelevision::SetColors(const std::vector<engine::Color>& colors) {
  colorArray_ = colors;
  // An empty list leaves the ray tint unchanged, and ends ColorFlicker at its next pass.
  if (rayMaterial && !colorArray_.empty()) rayMaterial->SetColor(colorArray_.front());
}

void BreakableTelevision::OnHit(GunType g) {
  if (on) StartRoutine(HitGlitch());
  BreakableItem::OnHit(g);
  // With hitPoints starting at 1, the first counted hit breaks the set at 0 and the eleventh
  // brings it to -10. A set that is off has already been destroyed by the breaking hit, through
  // OnBreak.
  if (broken && hitPoints == hitPointsForDestroy) DestroyTV();
}

void BreakableTelevision::OnBreak(bool activateEffect) {
  if (on) {
    if (stopSoundOnBreak)
      if (SpecializedAudioSource* s = audioSource.Get()) s->Stop();
    if (engine::Renderer* r = screen.Get()) {
      if (brokenScreenMaterial) r->SetSharedMaterial(brokenScreenMaterial);
      SetGrid(brokenScreenMaterial.get(), brokenMatColumns, brokenMatRows);
    }
    SetColors(brokenflickerColors);
    if (refreshInterval > 0.0f && !refreshAfterBreak) {
      updating_ = false;
      StopRoutine("ScreenAnimation");
    }
    if (randomFlipTexture) RandomFlip();
  } else {
    DestroyTV();
  }
  BreakableItem::OnBreak(activateEffect);
}

void BreakableTelevision::OnReset() {
  engine::Renderer* r = screen.Get();
  if (r && originalScreen) r->SetSharedMaterial(originalScreen);
  if (on && stopSoundOnBreak)
    if (SpecializedAudioSource* s = audioSource.Get()) s->Play();
  SetGrid(originalScreen.get(), origMatColumns, origMatRows);
  // ScreenAnimation advances before it draws, so with 4 columns the first offsets use columns 1, 2
  // and 3 on row -1, then column 0 on row 0.
  offX = 0;
  offY = -1;
  SetColors(flickerColors);
  destroyed_ = false;
  BreakableItem::OnReset();
}

void BreakableTelevision::OnActivate(InteractiveSwitch* btn) {
  // A broken set ends here without toggling or scheduling OnActivationComplete.
  if (broken) {
    DestroyTV();
    return;
  }
  button.Reset(btn);
  on = !on;
  ActivateTV(on);
  engine::Ref<BreakableTelevision> self(this);
  Manager::CallLater(
      *this,
      [self] {
        if (self) self->OnActivationComplete();
      },
      buttonReenableDelay);
}

void BreakableTelevision::SetRays(bool shown) {
  if (engine::Renderer* r = rays.Get()) r->SetEnabled(shown);
}

void BreakableTelevision::SetRevealer(bool lit) {
  if (FOWLightRevealer* l = revealer.Get()) l->isActive = lit;
}

void BreakableTelevision::SetTrackerEnabled(bool enabled) {
  if (PlayerDistanceTracker* t = dTracker.Get()) t->SetEnabled(enabled);
}

// turnOn picks the branch, but the paired objects follow `on`, so Init and OnActivate set `on`
// first. A call with turnOn false while `on` is true disables the tracker and shows the screen,
// but leaves rays, sound and routines running.
void BreakableTelevision::ActivateTV(bool turnOn) {
  SetTrackerEnabled(turnOn);
  engine::Renderer* scr = screen.Get();
  if (turnOn) {
    SetRays(true);
    SetRevealer(true);
    if (scr) scr->SetEnabled(true);
    if (SpecializedAudioSource* s = audioSource.Get()) s->Play();
    StartScreenRoutines();
  } else if (on) {
    if (scr) scr->SetEnabled(true);
  } else {
    SetRays(false);
    SetRevealer(false);
    // An intact set hides its screen when off; a broken one keeps it in view.
    if (scr) scr->SetEnabled(broken);
    if (SpecializedAudioSource* s = audioSource.Get()) s->Stop();
    StopScreenRoutines();
  }
  if (engine::GameObject* o = enableObject.Get()) o->SetActive(on);
  if (engine::GameObject* o = disableObject.Get()) o->SetActive(!on);
}

void BreakableTelevision::OnVisible() {
  visible_ = true;
  if (on) {
    if (engine::Renderer* scr = screen.Get()) scr->SetEnabled(true);
    SetRays(true);
    SetRevealer(true);
    StartScreenRoutines();
  }
  SetTrackerEnabled(on && visible_);
}

void BreakableTelevision::OnInvisible() {
  visible_ = false;
  if (engine::Renderer* scr = screen.Get()) scr->SetEnabled(false);
  SetRays(false);
  // A set that is on keeps its revealer as it is while out of sight; its sound is not touched
  // either.
  if (!on) SetRevealer(false);
  StopScreenRoutines();
  SetTrackerEnabled(false);
}

void BreakableTelevision::DestroyTV() {
  // Tested before `on` is cleared, so a repeated call makes no second explosion.
  if (on)
    if (FXManager* fx = Manager::fx()) fx->Explode(transform().position());
  on = false;
  destroyed_ = true;
  SetRevealer(false);
  engine::Renderer* scr = screen.Get();
  if (scr) scr->SetEnabled(true);
  StopScreenRoutines();
  if (scr && !crackedScreenMat.empty())
    scr->SetSharedMaterial(world().System<engine::Materials>().Get(crackedScreenMat));
  if (SpecializedAudioSource* s = audioSource.Get()) s->Stop();
  SetRays(false);
  SetTrackerEnabled(false);
  if (ButtonContainer* b = powerButton.Get()) b->Deactivate();
}

void BreakableTelevision::StartScreenRoutines() {
  if (updating_ || !hasScreen_) return;
  // Set before the routines start, because ScreenAnimation gives up when it is false.
  updating_ = true;
  // One flicker at a time: a break stops only the frame animation.
  StopRoutine("ColorFlicker");
  if (!colorArray_.empty()) StartRoutine(ColorFlicker(), "ColorFlicker");
  if (refreshInterval > 0.0f) StartRoutine(ScreenAnimation(), "ScreenAnimation");
}

void BreakableTelevision::StopScreenRoutines() {
  updating_ = false;
  // Stops HitGlitch as well, not just the two named routines.
  StopAllRoutines();
}

void BreakableTelevision::RandomFlip() {
  engine::Material* m = screenMaterial();
  if (!m) return;
  const float first = world().random().value();
  const float second = world().random().value();
  engine::Vec2 scale = m->mainTextureScale();
  // A negative scale mirrors the sheet along that axis: (0.25, 0.5) with second at 0.8 and first
  // at 0.3 becomes (-0.25, 0.5).
  if (second > 0.5f) scale.x = -scale.x;
  if (first > 0.5f) scale.y = -scale.y;
  m->SetMainTextureScale(scale);
}

engine::Routine BreakableTelevision::ColorFlicker() {
  while (on && !colorArray_.empty()) {
    const int n = static_cast<int>(colorArray_.size());
    const engine::Color c = colorArray_[static_cast<size_t>(world().random().Range(0, n))];
    if (broken && brokenScreenMaterial) brokenScreenMaterial->SetColor(c * 1.5f);
    if (rayMaterial) rayMaterial->SetColor(c);
    co_await engine::WaitForSeconds{flickerInterval};
  }
}

engine::Routine BreakableTelevision::ScreenAnimation() {
  if ((matXInterval == 1.0f && matYInterval == 1.0f) || !updating_) {
    co_await engine::NextFrame{};
    co_return;
  }
  for (;;) {
    if (!on) {
      co_await engine::NextFrame{};
      co_return;
    }
    // With 4 columns, offX goes from 3 to (3 + 1) % 4 = 0, and that wrap moves offY to the next
    // row.
    offX = (offX + 1) % std::max(numColumns, 1);
    if (offX == 0) ++offY;
    // Fetched on each pass, as a break swaps the material under the running routine.
    if (engine::Material* m = screenMaterial())
      m->SetMainTextureOffset(engine::Vec2(matXInterval * static_cast<float>(offX),
                                           matYInterval * static_cast<float>(offY)));
    co_await engine::WaitForSeconds{refreshInterval};
  }
}

engine::Routine BreakableTelevision::HitGlitch() {
  engine::Ref<engine::Renderer> scr = screen;
  int n = world().random().Range(3, 7);
  const bool across = world().random().value() < 0.5f;
  while (n > 0 && on) {
    engine::Material* m = scr ? scr->sharedMaterial().get() : nullptr;
    if (!m) co_return;
    const float t = world().time().time();
    // The cosine or sine swings one axis between 0 and twice its cell size: an interval of 0.25
    // gives 0.5 at cos 1 and 0 at cos -1. The other axis is scaled by its current frame offset.
    if (across)
      m->SetMainTextureScale(engine::Vec2(matXInterval + std::cos(t) * matXInterval,
                                          matYInterval * static_cast<float>(offY)));
    else
      m->SetMainTextureScale(engine::Vec2(matXInterval * static_cast<float>(offX),
                                          matYInterval + std::sin(t) * matYInterval));
    co_await engine::WaitForSeconds{refreshInterval};
    --n;
  }
  // Puts back the one-cell scale when the passes ran out with the set still on; the intervals are
  // read now, so a break in between gives the broken sheet's size.
  if (n == 0 && on)
    if (engine::Material* m = scr ? scr->sharedMaterial().get() : nullptr)
      m->SetMainTextureScale(engine::Vec2(matXInterval, matYInterval));
}

}  // namespace vorlane
