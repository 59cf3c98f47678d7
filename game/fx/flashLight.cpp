/*
 * Toggles a light on its own object when F goes down. Start looks the light up once; if there is
 * none, Update still reads the key but changes and logs nothing.
 */
#include "game/fx/flashLight.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/input/Input.h"
#include "engine/render/Light.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(flashLight)

void flashLight::Start() { fL.Reset(GetComponent<engine::Light>()); }

void flashLight::Update() {
  if (!world().input().GetKeyDown(engine::KeyCode::F)) return;
  if (engine::Light* l = fL.Get()) {
    l->SetEnabled(!l->enabled());
    world().log().Infof("{}: the light is {}", gameObject().name(), l->enabled() ? "on" : "off");
  }
}

}  // namespace vorlane
