/*
 * Measures a distance in a timed routine and passes it to subscribers, a named method, a material
 * parameter and camera effects. SetUp resolves the references and leaves the component disabled;
 * coming on screen enables it, OnEnable starts Measure, and going off screen or being disabled
 * stops it. Camera effects are shared between trackers: the effect's controller field names the
 * tracker that drives it, and a nearer tracker may take it over. A tracker that stops hands back
 * the effects it holds at their far strength.
 */
#include "game/fx/DistanceTracker.h"

#include <utility>

#include "engine/base/Vector.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/core/Manager.h"
#include "game/fx/AdjustableCameraEffect.h"
#include "game/player/CameraManager.h"
#include "game/world/InteractiveBase.h"
#include "game/fx/EffectsRandom.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(DistanceTracker)

void CameraEffectAdjustment::Read(engine::Fields& f) {
  f.field("cameraEffect", cameraEffect)
      .ref("source", source)
      .field("distanceRange", distanceRange)
      .field("effectStrength", effectStrength);
}

void DistanceTracker::Read(engine::Fields& f) {
  f.ref("distanceCalculationMarker", distanceCalculationMarker)
      .field("updateInterval", updateInterval)
      .ref("onUpdateTarget", onUpdateTarget)
      .field("methodName", methodName)
      .field("enableTargetWithVisibility", enableTargetWithVisibility)
      .field("updateMaterialProperty", updateMaterialProperty)
      .refs("matRenderers", matRenderers)
      .field("useSharedMaterial", useSharedMaterial)
      .field("createMaterial", createMaterial)
      .field("materialPropertyName", materialPropertyName)
      .field("randomizeMaterialProperties", randomizeMaterialProperties)
      .field("randomizedProperties", randomizedProperties)
      .field("checkVisibility", checkVisibility_)
      .field("effectAdjustments", effectAdjustments);
}

void DistanceTracker::Awake() {
  SetUp();
}

void DistanceTracker::SetUp() {
  xform_.Reset(&transform());
  objectRenderer.Reset(GetComponent<engine::Renderer>());
  // Without a renderer of its own nothing tells it when it is on screen.
  if (!objectRenderer) checkVisibility_ = false;
  // With no marker set, distance is measured from the tracker's own object.
  if (!distanceCalculationMarker) distanceCalculationMarker.Reset(&transform());
  target_.Reset(GetTarget());
  // An empty list is filled with the renderers found on this object and its children. The first
  // entry supplies the material below.
  if (matRenderers.empty())
    for (engine::Renderer* r : gameObject().GetComponentsInChildren<engine::Renderer>(true))
      matRenderers.emplace_back(r);
  if (updateMaterialProperty) {
    engine::Renderer* first = matRenderers.empty() ? nullptr : matRenderers.front().Get();
    if (!first) {
      world().log().Warningf("DistanceTracker: '{}' has no renderer for its material",
                             gameObject().name());
    } else if (useSharedMaterial) {
      // Writing to the shared material shows on everything that uses it; the clone below keeps the
      // change to this tracker's renderers.
      mat = first->sharedMaterial();
    } else if (createMaterial && first->sharedMaterial()) {
      mat = first->sharedMaterial()->Clone();
      // One clone serves the whole list, so a single SetFloat in UpdateMaterial reaches all these
      // renderers.
      for (auto& r : matRenderers)
        if (r) r->SetSharedMaterial(mat);
    }
    // UpdateMaterial has no parameter to write without a name, so the updates are switched off for
    // good here.
    if (materialPropertyName.empty()) {
      world().log().Warning("[Warning]  Material property name has not been set in editor. ");
      updateMaterialProperty = false;
    }
  }
  // This must follow the choice of material above, since it scales the values of mat and does
  // nothing while mat is null.
  if (randomizeMaterialProperties) RandomizeMaterialProperties();
  // Interactive objects are told of visibility through their own OnVisible and OnInvisible; for
  // other components this Ref stays empty and they are enabled or disabled instead.
  interactiveUpdateTarget.Reset(dynamic_cast<InteractiveBase*>(onUpdateTarget.Get()));
  if (onUpdateTarget && !methodName.empty()) updateTargetGO.Reset(&onUpdateTarget->gameObject());
  // It runs only once something (its renderer coming on screen, another component) enables it.
  SetEnabled(false);
}

void DistanceTracker::Start() {
  for (CameraEffectAdjustment& a : effectAdjustments) {
    if (a.cameraEffect == CameraEffectAdjustment::EffectType::Bloom)
      if (CameraManager* cm = Manager::cam()) a.source = cm->bloomEffect;
    // Adjust expects the near end in x. Distances (10, 2) with strengths (0, 1) become (2, 10)
    // with (1, 0): strengths swap along with distances so that each stays with its own end.
    if (a.distanceRange.x > a.distanceRange.y) {
      std::swap(a.distanceRange.x, a.distanceRange.y);
      std::swap(a.effectStrength.x, a.effectStrength.y);
    }
    // Both differences are taken near minus far, so the slope keeps its sign. Range (2, 10) with
    // strengths (1, 0) gives 1 / -8 = -0.125 per meter, and at distance 4 Adjust sets 1 + 2 *
    // -0.125 = 0.75.
    const float span = a.distanceRange.x - a.distanceRange.y;
    // A range of no length jumps straight from one strength to the other.
    a.strengthPerMeter = span != 0.0f ? (a.effectStrength.x - a.effectStrength.y) / span : 0.0f;
  }
}

engine::Transform* DistanceTracker::target() const {
  return target_.Get();
}

void DistanceTracker::OnEnable() {
  StartRoutine(Measure(), "Measure");
}

engine::Routine DistanceTracker::Measure() {
  // Adjust needs the sources and slopes that Start fills in, so nothing is measured in the very
  // moment of enabling.
  co_await engine::NextFrame{};
  while (enabled()) {
    // The target may not exist yet when SetUp runs, or may vanish later, so it is looked up again
    // on each pass. While there is none, the loop just waits.
    if (!target_) target_.Reset(GetTarget());
    if (engine::Transform* t = target_.Get()) {
      engine::Transform* from = distanceCalculationMarker ? distanceCalculationMarker.Get()
                                                          : &transform();
      const float d = engine::Distance(from->position(), t->position());
      distanceToTarget_ = d;
      // A subscriber may add or drop subscribers: call the ones there were.
      const size_t n = updateDelegate_.size();
      // Two bounds are needed: n keeps out subscribers added during this pass, and the live size
      // stops the loop if some were dropped.
      for (size_t i = 0; i < n && i < updateDelegate_.size(); ++i)
        if (updateDelegate_[i]) updateDelegate_[i](d);
      if (engine::GameObject* go = updateTargetGO.Get()) go->SendMessage(methodName, d, false);
      if (updateMaterialProperty) UpdateMaterial(d);
      for (CameraEffectAdjustment& a : effectAdjustments)
        if (a.source) Adjust(a, d);
      // The renderer is also polled here, so a tracker that was enabled while off screen still
      // shuts down. OnBecameInvisible disables the component, and the routine then ends itself.
      if (checkVisibility_ && objectRenderer && !objectRenderer->isVisible()) {
        OnBecameInvisible();
        co_return;
      }
    }
    co_await engine::WaitForSeconds{updateInterval};
  }
}

void DistanceTracker::Adjust(CameraEffectAdjustment& a, float d) {
  AdjustableCameraEffect* effect = a.source.Get();
  DistanceTracker* controller = effect->controller.Get();
  // Beyond the far end only the tracker in control may act: it leaves the far strength behind and
  // frees the effect. Others return without touching it, or they would override a nearer tracker.
  if (a.distanceRange.y < d) {
    if (controller == this) {
      effect->SetStrength(a.effectStrength.y);
      effect->controller.Reset();
    }
    return;
  }
  if (controller && controller != this) {
    // Compares with the holder's last measured distance. A tie keeps the holder, so two trackers
    // at equal distance do not take the effect from each other in turn.
    if (d >= controller->distanceToTarget()) return;
  }
  effect->controller.Reset(this);
  // Nearer than the near end the strength is held at effectStrength.x, not extended along the
  // slope.
  effect->SetStrength(d <= a.distanceRange.x
                          ? a.effectStrength.x
                          : a.effectStrength.x + (d - a.distanceRange.x) * a.strengthPerMeter);
}

void DistanceTracker::UpdateMaterial(float d) {
  if (mat) mat->SetFloat(materialPropertyName, d);
}

bool DistanceTracker::CheckVisibility() const {
  // Empty references are skipped, and an empty list counts as visible.
  for (const auto& r : matRenderers)
    if (r && !r->isVisible()) return false;
  return true;
}

void DistanceTracker::RandomizeMaterialProperties() {
  if (!mat) return;
  auto& rnd = EffectsRandom::Of(world());
  // Scales the material's present value, so a second call multiplies on top of the first: 2 may
  // become 2.5, then 3.125.
  for (const std::string& p : randomizedProperties)
    mat->SetFloat(p, mat->GetFloat(p) * rnd.Range(0.75f, 1.25f));
}

// Does nothing when visibility checking is off, as after SetUp finds no renderer; enabling is then
// left to other code.
void DistanceTracker::OnBecameVisible() {
  if (!checkVisibility_) return;
  if (enableTargetWithVisibility) {
    if (InteractiveBase* i = interactiveUpdateTarget.Get())
      i->OnVisible();
    else if (engine::Component* c = onUpdateTarget.Get())
      c->SetEnabled(true);
  }
  SetEnabled(true);
}

void DistanceTracker::OnBecameInvisible() {
  if (!checkVisibility_) return;
  if (enableTargetWithVisibility) {
    if (InteractiveBase* i = interactiveUpdateTarget.Get())
      i->OnInvisible();
    else if (engine::Component* c = onUpdateTarget.Get())
      c->SetEnabled(false);
  }
  // Comes last because it leads to OnDisable, which stops the Measure routine and releases the
  // effects.
  SetEnabled(false);
}

void DistanceTracker::OnDisable() {
  StopAllRoutines();
  ReleaseEffects();
}

void DistanceTracker::ReleaseEffects() {
  for (CameraEffectAdjustment& a : effectAdjustments) {
    AdjustableCameraEffect* effect = a.source.Get();
    // Only effects still held by this tracker are reset; one taken over by a nearer tracker keeps
    // the strength that tracker set.
    if (!effect || effect->controller.Get() != this) continue;
    effect->SetStrength(a.effectStrength.y);
    effect->controller.Reset();
  }
}

// Releasing again after OnDisable does no harm, since effects already handed back no longer name
// this tracker as controller.
void DistanceTracker::OnDestroy() {
  ReleaseEffects();
  updateDelegate_.clear();
}

}  // namespace vorlane
