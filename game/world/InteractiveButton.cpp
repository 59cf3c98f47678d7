/*
 * Runs the icon of a usable object. Select(true) starts DistanceWatch, which at each interval
 * passes the player's distance to the materials and activates or deactivates the icon by range and
 * facing. SetActivated puts the icon in the shared active slot, hooks it to the confirm event and
 * offers it to the overlay button. A press goes through OnPress, a clip or short delay, and
 * OnComplete, which hides the icon before telling the object. A hidden icon ignores Select until
 * Enable or Setup clears the flag.
 */
#include "game/world/InteractiveButton.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/base/Log.h"
#include "engine/base/Vector.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Message.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/ClipPlayer.h"
#include "game/core/Manager.h"
#include "game/core/Settings.h"
#include "game/player/PlayerManager.h"
#include "game/ui/ActionButton.h"
#include "game/world/InteractiveObject.h"
#include "game/world/InteractiveState.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(InteractiveButton)

namespace {

// Stands for "no player near": used when there is no player, and given to the shader to hide the
// icon.
constexpr float HIDDEN_DISTANCE = 1000.0f;
constexpr float NORMAL_BILLBOARDING = 0.85f;
constexpr float ACTIVE_BILLBOARDING = 1.0f;
constexpr float ACTIVE_VIEWER_OFFSET = 0.35f;
constexpr float PRESS_DELAY = 0.2f;

// Can be null, so callers test it before use.
InteractiveState* S() {
  return InteractiveState::Current();
}

// Height is ignored: from (0, 0, 0) to (3, 10, 4) the distance is 5.
float GroundDistance(engine::Vec3 a, engine::Vec3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

}  // namespace

void InteractiveButton::Read(engine::Fields& f) {
  f.field("clipName", clipName)
      .ref("anim", anim)
      .ref("secondaryActionIcon", secondaryActionIcon)
      .ref("touchCollider", touchCollider)
      .field("deactivateDistance", deactivateDistance)
      .field("activateDistance", activateDistance_)
      .field("activeColorMultiplier", activeColorMultiplier)
      .field("multiplyDuration", multiplyDuration)
      .field("updateInterval", updateInterval)
      .field("inspectIconFadeNear", inspectIconFadeNear)
      .field("inspectIconFadePower", inspectIconFadePower)
      .field("mask", mask)
      .ref("lineEndGraphic", lineEndGraphic);
}

// The icon stays inactive from here until Setup and Select wake it.
void InteractiveButton::Awake() {
  lineRenderer_.Reset(GetComponentInChildren<engine::LineRenderer>(true));
  gameObject().SetActive(false);
}

void InteractiveButton::OnDestroy() {
  // The event would otherwise keep a handler for an icon that no longer exists.
  RemoveConfirmAction();
  if (InteractiveState* s = S(); s && s->activeButton.Get() == this) s->activeButton.Reset();
}

// ---------------------------------------------------------------------------------------------
// Statics of the run

void InteractiveButton::SetPlayer(engine::Transform* pTransform) {
  if (InteractiveState* s = S()) s->playerTransform.Reset(pTransform);
}

bool InteractiveButton::setup() {
  InteractiveState* s = S();
  return s && s->playerTransform;
}

void InteractiveButton::SetSystemActive(bool value) {
  if (InteractiveState* s = S()) s->systemActive = value;
}

bool InteractiveButton::SystemActive() {
  InteractiveState* s = S();
  return s && s->systemActive;
}

InteractiveButton* InteractiveButton::ActiveButton() {
  InteractiveState* s = S();
  return s ? s->activeButton.Get() : nullptr;
}

// Null both when no object is set and when the component does not implement the interface.
IInteractiveObject* InteractiveButton::iObject() const {
  return dynamic_cast<IInteractiveObject*>(object_.Get());
}

float InteractiveButton::RangeOf(PlayerAction a) {
  switch (a) {
    case PlayerAction::OpenDoorIn:
    case PlayerAction::OpenDoorOut:
    case PlayerAction::Enter:
    case PlayerAction::Unlock:
    case PlayerAction::TryLock:
      return Settings::MAX_DISTANCE_DOOR_ACTION;
    case PlayerAction::LootLow:
    case PlayerAction::LootMid:
    case PlayerAction::Press:
      return Settings::MAX_DISTANCE_LOOT_ACTION;
    case PlayerAction::Melee:
      return Settings::MAX_DISTANCE_SPECIAL_MELEE_ACTION;
    case PlayerAction::SpecialMove:
      return Settings::MAX_DISTANCE_SPECIAL_SHOT_ACTION;
    default:
      return Settings::MAX_DISTANCE_INSPECT;
  }
}

// The signed angle in degrees from dirA to dirB around the axis, with both first flattened onto
// the plane across it. Around up (0, 1, 0), from (0, 0, 1) to (1, 0, 0) is +90 and to (-1, 0, 0)
// is -90.
float InteractiveButton::AngleAroundAxis(engine::Vec3 dirA, engine::Vec3 dirB, engine::Vec3 axis) {
  const engine::Vec3 a = engine::ProjectOnPlane(dirA, axis);
  const engine::Vec3 b = engine::ProjectOnPlane(dirB, axis);
  // A zero direction has no angle: 0 rather than NaN.
  const float la = glm::length(a), lb = glm::length(b);
  if (!(la > 1e-6f) || !(lb > 1e-6f)) return 0.0f;
  // Rounding can push the quotient just past 1, where acos would give NaN.
  const float cosine = std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
  const float angle = glm::degrees(std::acos(cosine));
  return glm::dot(axis, glm::cross(a, b)) < 0.0f ? -angle : angle;
}

engine::Transform* InteractiveButton::PlayerTransform() const {
  InteractiveState* s = S();
  // Looked up on first need and stored in the shared state, so the other icons find it there.
  if (s && !s->playerTransform)
    if (engine::Transform* p = PlayerManager::playerTransform()) s->playerTransform.Reset(p);
  return s ? s->playerTransform.Get() : nullptr;
}

engine::Vec3 InteractiveButton::AnchorPosition() const {
  // The parent remembered by Init comes first; before Init the current parent serves, and an icon
  // without one uses its own place.
  if (engine::Transform* p = parent_.Get()) return p->position();
  if (engine::Transform* p = transform().parent()) return p->position();
  return transform().position();
}

bool InteractiveButton::IsPlayerFacingObject() const {
  engine::Transform* p = PlayerTransform();
  if (!p) return false;
  // Flattened to the ground, so looking up or down at the object does not matter. A player
  // standing exactly at the anchor gets angle 0, which counts as facing for a positive threshold.
  engine::Vec3 d = AnchorPosition() - p->position();
  d.y = 0.0f;
  InteractiveState* s = S();
  const int threshold = s && s->facingObjectThreshold >= 0 ? s->facingObjectThreshold
                                                           : Settings::FACING_OBJECT_ANGLE_THRESHOLD;
  const float a = AngleAroundAxis(p->forward(), d, engine::Vec3(0.0f, 1.0f, 0.0f));
  // Both ends are excluded: with a threshold of 60, an angle of 59 passes and 60 does not.
  return -static_cast<float>(threshold) < a && a < static_cast<float>(threshold);
}

// ---------------------------------------------------------------------------------------------
// Materials

engine::Material* InteractiveButton::IconMaterial() const {
  auto* r = GetComponent<engine::Renderer>();
  return r ? &r->material() : nullptr;
}

engine::Material* InteractiveButton::SecondaryMaterial() const {
  engine::GameObject* go = secondaryActionIcon.Get();
  auto* r = go ? go->GetComponent<engine::Renderer>() : nullptr;
  return r ? &r->material() : nullptr;
}

void InteractiveButton::SetShaderDistance(float d) {
  if (engine::Material* m = IconMaterial()) m->SetFloat("_PlayerDistance", d);
  if (enableSecondaryAction)
    if (engine::Material* m = SecondaryMaterial()) m->SetFloat("_PlayerDistance", d);
}

// ---------------------------------------------------------------------------------------------
// Set-up

void InteractiveButton::Init() {
  InteractiveState* s = S();
  // A negative threshold means not set yet; the first icon to get here fills it in for the rest.
  if (s && s->facingObjectThreshold < 0)
    s->facingObjectThreshold = Settings::FACING_OBJECT_ANGLE_THRESHOLD;
  parent_.Reset(transform().parent());
  if (engine::Material* m = IconMaterial()) {
    m->SetFloat("_PlayerDistance", HIDDEN_DISTANCE);
    // Must be read before a tween changes the material, because TweenMultiplier returns to this
    // value.
    defaultColorMultiplier = m->HasProperty("_Multiplier") ? m->GetFloat("_Multiplier") : 1.0f;
  }
  if (engine::Material* m = SecondaryMaterial()) m->SetFloat("_PlayerDistance", HIDDEN_DISTANCE);
  if (s && !s->cam)
    if (engine::GameObject* c = world().FindWithTag("MainCamera")) s->cam.Reset(&c->transform());

  if (engine::LineRenderer* line = lineRenderer_.Get()) {
    engine::RaycastHit hit;
    const engine::Vec3 down = -transform().up();
    // Looks for a surface within 3 units along the icon's own down direction. Without a hit the
    // line keeps the positions it had.
    if (engine::Physics::Raycast(transform().position(), down, hit, 3.0f, mask) &&
        hit.distance > 0.0f) {
      // The line starts 0.1 below the icon and stops `lineEndOffset` short of the surface. For a
      // hit at 2 and an offset of 0.05 it runs from 0.1 to 1.95.
      const engine::Vec3 start = transform().position() + down * 0.1f;
      const engine::Vec3 end = transform().position() + down * (hit.distance - lineEndOffset);
      line->SetPositions({start, end});
      if (engine::Renderer* g = lineEndGraphic.Get()) g->transform().SetPosition(end);
    }
    // Starts fully transparent; the distance watch raises the alpha as the player comes near.
    line->startColor = line->endColor = engine::Color(1.0f, 1.0f, 1.0f, 0.0f);
    if (engine::Renderer* g = lineEndGraphic.Get())
      g->material().SetColor(engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
  }
}

void InteractiveButton::Setup(engine::Component* iObject, PlayerAction actionType,
                              bool testFacing) {
  gameObject().SetActive(true);
  object_.Reset(iObject);
  testFacing_ = testFacing;
  InteractiveState* s = S();
  if (s && s->usingEnvironmentButtons) {
    if (!touchCollider) touchCollider.Reset(GetComponent<engine::Collider>());
    // With environment buttons in use, this also switches the touch collider off until the icon is
    // activated.
    SetActivated(false);
  }
  // Replaces the distance read from the data with the range of this action.
  activateDistance_ = RangeOf(actionType);
  action_ = actionType;
  // Cleared before the Select below, which returns at once for a hidden icon. Setup ends with the
  // icon switched off, waiting to be selected.
  hidden = false;
  active_ = false;
  Select(false);
}

// ---------------------------------------------------------------------------------------------
// Selection and the distance watch

void InteractiveButton::Select(bool val) {
  // Holds for both values, so Enable has to clear the flag before selecting and Disable sets it
  // after deselecting.
  if (hidden) return;
  gameObject().SetActive(val);
  if (enableSecondaryAction)
    if (engine::GameObject* g = secondaryActionIcon.Get()) g->SetActive(val);
  // While the system is inactive, a selected icon has its object switched on but gets no watch.
  if (!val || !SystemActive()) {
    // An icon that stops watching is no longer the one a press or the overlay button uses.
    if (isSelected() || ActionButton::iButton() == this) SetActivated(false);
    playerDistance_ = HIDDEN_DISTANCE;
    active_ = false;
    StopRoutine("DistanceWatch");
    return;
  }
  // A repeated Select(true) must not start a second watch or report entering the area again.
  if (active_) return;
  active_ = true;
  IInteractiveObject* o = iObject();
  if (o) o->OnEnterArea();
  StartRoutine(DistanceWatch(), "DistanceWatch");
  engine::Color c = engine::Color::white;
  if (enableSecondaryAction)
    if (engine::Material* m = SecondaryMaterial()) c = m->color();
  if (o) {
    o->HighlightOn(c);
    engine::Log::Current().Infof("Highlight on[{}]", o->objectName());
  }
}

// Two distances divide the space. Beyond `deactivateDistance` the watch ends and the icon goes
// off; between that and `activateDistance_` the icon shows but cannot be pressed; closer in,
// facing decides if it was asked for.
engine::Routine InteractiveButton::DistanceWatch() {
  while (active_) {
    engine::Transform* p = PlayerTransform();
    playerDistance_ = p ? GroundDistance(p->position(), AnchorPosition()) : HIDDEN_DISTANCE;
    if (hidden) {
      SetShaderDistance(HIDDEN_DISTANCE);
      if (engine::LineRenderer* line = lineRenderer_.Get()) line->SetEnabled(false);
      if (engine::Renderer* g = lineEndGraphic.Get()) g->gameObject().SetActive(false);
    } else {
      SetShaderDistance(playerDistance_);
      if (engine::LineRenderer* line = lineRenderer_.Get()) {
        engine::Material* m = enableSecondaryAction ? SecondaryMaterial() : IconMaterial();
        const float far = m && m->HasProperty("_FadeOutDistFar") ? m->GetFloat("_FadeOutDistFar") : 1.0f;
        // The line fades out evenly with distance: with a far distance of 4, a player at 1 gives
        // alpha 0.75 and one at 4 or more gives 0. A far distance of zero gives 0 instead of a
        // division by zero.
        const float f = far > 0.0f ? 1.0f - std::clamp(playerDistance_ / far, 0.0f, 1.0f) : 0.0f;
        engine::Color c = m ? m->color() : engine::Color::white;
        c.a = f;
        line->startColor = line->endColor = c;
        if (engine::Renderer* g = lineEndGraphic.Get()) g->material().SetColor(c);
      }
    }
    IInteractiveObject* o = iObject();
    if (playerDistance_ > deactivateDistance) {
      // Told before Select(false), which stops this very routine.
      if (o) o->OnLeaveArea();
      Select(false);
      co_return;
    }
    // Written as a negation so that a distance equal to the limit, or NaN, counts as out of range.
    if (!(playerDistance_ < activateDistance_)) {
      if (hidden || activated_)
        if (o) o->OnOutOfRange();
      SetActivated(false);
    } else if (!hidden) {
      const bool facing = testFacing_ ? IsPlayerFacingObject() : true;
      if (facing && !isSelected()) {
        if (o) o->OnInRange();
        // OnInRange comes before the activation, and so before the highlight started by the tween.
        SetActivated(true);
      } else if (!facing && activated_) {
        if (o) o->OnOutOfRange();
        SetActivated(false);
      }
    }
    co_await engine::WaitForSeconds{updateInterval};
  }
}

void InteractiveButton::SetActivated(bool value) {
  InteractiveState* s = S();
  if (value) {
    if (s) s->activeButton.Reset(this);
    // The handle guards against a second registration, which would turn one confirm into two
    // presses.
    if (!confirmHandle_) {
      engine::Ref<InteractiveButton> self(this);
      confirmHandle_ = Manager::OnConfirmEvent().Add([self] {
        if (self) self->OnPress();
      });
    }
  } else {
    // Another icon may have taken the slot since; its claim must survive this one's deactivation.
    if (s && s->activeButton.Get() == this) s->activeButton.Reset();
    RemoveConfirmAction();
  }
  if (s && s->usingEnvironmentButtons)
    if (engine::Collider* c = touchCollider.Get()) c->SetEnabled(value);
  // The overlay's action button offers the icon's action while it is active.
  if (ActionButton* ab = ActionButton::instance()) {
    if (value) {
      ab->EnableAction(this);
    } else if (ActionButton::iButton() == this) {
      // Another icon still in reach offers itself again at its next watch.
      ab->DisableAction();
    }
  }
  // The watch calls this with false at each step out of range, so the tween starts just on a real
  // change.
  if (value != activated_) {
    activated_ = value;
    // When Select has already switched the object off, the flag changes without a tween.
    if (gameObject().activeInHierarchy())
      StartRoutine(TweenMultiplier(value, multiplyDuration), "TweenMultiplier");
  }
}

// Moves the look between resting (u = 0) and active (u = 1), on the secondary icon too when it is
// enabled.
engine::Routine InteractiveButton::TweenMultiplier(bool up, float duration) {
  IInteractiveObject* o = iObject();
  if (o) {
    if (up) {
      engine::Color c = engine::Color::white;
      if (enableSecondaryAction)
        if (engine::Material* m = SecondaryMaterial()) c = m->color();
      o->HighlightOn(c);
    } else {
      o->HighlightOff();
    }
  }
  // Counted in frames, so the default 0.1 completes in the first frame.
  float t = 0.0f;
  // The share of the way covered per frame: a duration of 4 gives 0.25 and finishes on the fourth
  // frame. Zero or less finishes on the first.
  const float step = duration > 0.0f ? 1.0f / duration : 1.0f;
  while (true) {
    t += step;
    const float k = std::clamp(t, 0.0f, 1.0f);
    // Going down runs the same ramp backwards: with a step of 0.25, u goes 0.75, 0.5, 0.25, 0.
    const float u = up ? k : 1.0f - k;
    auto apply = [&](engine::Material* m) {
      if (!m) return;
      m->SetFloat("_Multiplier",
                  defaultColorMultiplier + (activeColorMultiplier - defaultColorMultiplier) * u);
      m->SetFloat("_VerticalBillboarding",
                  NORMAL_BILLBOARDING + (ACTIVE_BILLBOARDING - NORMAL_BILLBOARDING) * u);
      m->SetFloat("_ViewerOffset", ACTIVE_VIEWER_OFFSET * u);
    };
    apply(IconMaterial());
    if (enableSecondaryAction) apply(SecondaryMaterial());
    if (t >= 1.0f) co_return;
    co_await engine::NextFrame{};
  }
}

void InteractiveButton::SetActionActive(bool value) {
  if (value) {
    // Asking for the secondary action without an icon for it leaves it disabled, and the main icon
    // keeps its own fade values.
    enableSecondaryAction = static_cast<bool>(secondaryActionIcon);
    if (!enableSecondaryAction) return;
    if (engine::Material* m = IconMaterial()) {
      m->SetFloat("_FadeOutDistNear", inspectIconFadeNear);
      m->SetFloat("_FadePower", inspectIconFadePower);
    }
    if (active_) {
      if (engine::GameObject* g = secondaryActionIcon.Get()) g->SetActive(true);
      // The main icon may be showing its active look; these are the resting values, the same as u
      // = 0 in TweenMultiplier.
      if (engine::Material* m = IconMaterial()) {
        m->SetFloat("_Multiplier", defaultColorMultiplier);
        m->SetFloat("_VerticalBillboarding", NORMAL_BILLBOARDING);
        m->SetFloat("_ViewerOffset", 0.0f);
      }
    }
  } else {
    enableSecondaryAction = false;
    if (engine::GameObject* g = secondaryActionIcon.Get()) g->SetActive(false);
  }
}

// Tints the secondary icon alone, and does nothing without one.
void InteractiveButton::ShowLocked(bool locked) {
  engine::Material* m = SecondaryMaterial();
  InteractiveState* s = S();
  if (!m || !s) return;
  m->SetColor(locked ? s->disabledColor : s->enabledColor);
}

void InteractiveButton::LoadSecondaryGameObject(engine::GameObject* go) {
  // The new icon takes over the old one's shown or hidden state; with no old icon it starts
  // hidden.
  const bool wasActive = secondaryActionIcon && secondaryActionIcon->activeSelf();
  secondaryActionIcon.Reset(go);
  if (go) go->SetActive(wasActive);
}

// ---------------------------------------------------------------------------------------------
// The press

void InteractiveButton::OnPress(bool /*isPressed*/) {
  // The flag is ignored: either value counts as a press.
  OnPress();
}

void InteractiveButton::OnPress() {
  // A press is refused while an earlier one is still waiting for OnComplete, so one use cannot run
  // twice.
  if (hidden || Manager::state() != GameState::Play || pressPending_) return;
  pressPending_ = true;
  engine::Ref<InteractiveButton> self(this);
  engine::Animation* a = anim.Get();
  // Play is tried inside the condition. If the clip starts, its end completes the press; with no
  // clip, or one that fails to start, the fixed delay does.
  if (a && !clipName.empty() &&
      engine::ClipPlayer::Play(*a, clipName, engine::ClipDirection::Forward,
                               [self](const std::string&) {
                                 if (self) self->OnComplete();
                               })) {
  } else {
    // Held by the icon: a press whose area unloads within the delay uses nothing.
    Manager::CallLater(
        *this,
        [self] {
          if (self) self->OnComplete();
        },
        PRESS_DELAY);
  }
  // The watch keeps running and may activate the icon again before the press completes;
  // `pressPending_` turns away a press made then.
  SetActivated(false);
}

void InteractiveButton::OnComplete() {
  pressPending_ = false;
  // Hidden before the object is told, so an object that enables its icon again inside OnInteract
  // has the last word.
  Disable(false);
  if (IInteractiveObject* o = iObject()) o->OnInteract();
}

void InteractiveButton::Enable() {
  hidden = false;
  Select(true);
}

void InteractiveButton::Disable(bool removeConfirmEvent) {
  // Must come before the flag is set: Select on a hidden icon returns early and would leave the
  // watch running.
  Select(false);
  hidden = true;
  if (engine::Renderer* g = lineEndGraphic.Get()) {
    if (engine::LineRenderer* line = lineRenderer_.Get()) {
      // Keeps the line's colour and drops just the alpha, so the end graphic vanishes with the
      // icon.
      engine::Color c = line->startColor;
      c.a = 0.0f;
      g->material().SetColor(c);
    }
  }
  if (removeConfirmEvent) RemoveConfirmAction();
}

void InteractiveButton::RemoveConfirmAction() {
  if (confirmHandle_) Manager::OnConfirmEvent().Remove(confirmHandle_);
  // Zero marks "not registered", which lets SetActivated add the handler again.
  confirmHandle_ = 0;
}

void InteractiveButton::OnBecameVisible() {
  engine::Transform* p = PlayerTransform();
  // Beyond this distance the watch would end at its first step, so it is not started. Select still
  // refuses a hidden icon.
  if (p && GroundDistance(p->position(), AnchorPosition()) < deactivateDistance) Select(true);
}

void InteractiveButton::OnBecameInvisible() {
  // An icon out of view stops its watch and gives up the active slot if it held it.
  Select(false);
}

bool InteractiveButton::ReceiveMessage(std::string_view name, const engine::MessageArg& arg) {
  // The table is built once, on the first message. The cast picks the OnPress without a parameter
  // from the two overloads; names not in the table go on to Component.
  static const auto table = engine::MessageTable<InteractiveButton>().On(
      "OnPress", static_cast<void (InteractiveButton::*)()>(&InteractiveButton::OnPress));
  return table.Dispatch(*this, name, arg) || Component::ReceiveMessage(name, arg);
}

}  // namespace vorlane
