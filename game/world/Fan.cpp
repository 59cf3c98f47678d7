/*
 * Spins the blades at full speed while on and slows them to a halt once switched off, with sound,
 * light rays and shadow following. Switch applies the new state, and Update does the turning and
 * reports completion when the blades stop. A firing that turns the fan on therefore stays
 * uncompleted until a later one turns it off.
 */
#include "game/world/Fan.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/core/Manager.h"
#include "game/world/InteractiveSwitch.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(Fan)

void Fan::Read(engine::Fields& f) {
  ButtonReceiver::Read(f);
  f.field("startOn", startOn)
      .field("speed", speed)
      .field("startupDuration", startupDuration)
      .field("castShadowsWhenOff", castShadowsWhenOff)
      .field("castShadowsWhenOn", castShadowsWhenOn)
      .field("projectLightWhenOff", projectLightWhenOff)
      .field("rayIntensity", rayIntensity)
      .ref("fanBlades", fanBlades)
      .ref("shadow", shadow)
      .ref("lightRays", lightRays);
}

void Fan::Awake() {
  ButtonReceiver::Awake();
  // Changes the upper limit into a span above the lower one: 0.2 and 0.8 become 0.2 and 0.6.
  // SetBrightness converts the same way, so it takes plain limits.
  rayIntensity.y -= rayIntensity.x;
  // A zero duration stops at once rather than dividing by zero.
  fanAccel = startupDuration > 0.0f ? speed / startupDuration : speed * 1e6f;
  if (engine::Renderer* r = lightRays.Get()) {
    r->material();
    lightRayMat = r->sharedMaterial();
    projectLightRays = true;
  }
  SetEnabled(false);
}

void Fan::SetBrightness(engine::Vec2 lowHigh) {
  rayIntensity = engine::Vec2(lowHigh.x, lowHigh.y - lowHigh.x);
}

// A string other than "1", including an empty one, means off. dispatchComplete is not set, since a
// restore is not a firing.
void Fan::Init(const std::string& objState) {
  state_ = objState;
  on = objState == "1";
  Switch(on);
}

void Fan::Switch(bool switchOn) {
  startOn = switchOn;
  engine::AudioSource* source = GetComponent<engine::AudioSource>();
  // Switching off does not disable the component, because Update still has to slow the blades
  // down.
  if (switchOn) {
    SetEnabled(true);
    if (source) source->Play();
  } else if (source) {
    source->Stop();
  }
  if (projectLightRays) {
    if (engine::Renderer* r = lightRays.Get()) {
      if (switchOn || projectLightWhenOff) {
        r->gameObject().SetActive(true);
        // A fan that is off shows a steady upper limit: 0.2 + 0.6 = 0.8.
        if (!switchOn) lightRayMat->SetFloat(MULTIPLIER, rayIntensity.x + rayIntensity.y);
      } else {
        r->gameObject().SetActive(false);
      }
    }
  }
  shadowOn = switchOn ? castShadowsWhenOn : castShadowsWhenOff;
  if (engine::Transform* s = shadow.Get()) s->gameObject().SetActive(shadowOn);
}

void Fan::OnActivate(InteractiveSwitch* btn) {
  button.Reset(btn);
  on = !on;
  Switch(on);
  dispatchComplete = true;
  // The fan completes only once it has stopped, so a push button with no focus scene would
  // never come back to switch it off: it gets its icon back now.
  if (on && btn && !btn->receiverShowsFocusScene()) btn->UnhideActionButton(true);
}

void Fan::OnComplete() {
  // Gives one completion per firing, even if Update finds the blades at a standstill again later.
  if (!dispatchComplete) return;
  dispatchComplete = false;
  OnActivationComplete();
}

void Fan::Update() {
  if (on) {
    currentSpeed = speed;
  } else {
    // fanAccel is the speed lost per second: speed 10 over a startupDuration of 2 gives 5, so a
    // frame of 0.1 s takes off 0.5.
    currentSpeed -= fanAccel * Manager::deltaTime();
    if (currentSpeed <= 0.0f) {
      currentSpeed = 0.0f;
      OnComplete();
      SetEnabled(false);
    }
  }
  if (engine::Transform* b = fanBlades.Get()) b->Rotate(engine::Vec3(0.0f, 0.0f, currentSpeed));
  if (projectLightRays && on) {
    const float t = world().time().time();
    lightRayMat->SetFloat(MULTIPLIER,
                          rayIntensity.x + std::sin(currentSpeed * t * 6.0f) * rayIntensity.y);
  }
  if (shadowOn)
    if (engine::Transform* s = shadow.Get()) s->Rotate(engine::Vec3(0.0f, currentSpeed, 0.0f));
}

void Fan::OnVisible() {
  if (engine::Renderer* r = lightRays.Get()) r->SetEnabled(true);
  // If the fan is off and already stopped, the next Update disables it again.
  SetEnabled(true);
}

void Fan::OnInvisible() {
  if (engine::Renderer* r = lightRays.Get()) r->SetEnabled(false);
  SetEnabled(false);
}

}  // namespace vorlane
