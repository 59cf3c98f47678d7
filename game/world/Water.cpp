/*
 * Takes the renderer's material at the start and shifts its texture every frame. Without a
 * renderer no material is held and Update does nothing.
 */
#include "game/world/Water.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(Water)

void Water::Read(engine::Fields& f) { f.field("speed", speed).field("waveScale", waveScale); }

void Water::Start() {
  if (auto* r = GetComponent<engine::Renderer>()) material_ = r->sharedMaterial();
}

void Water::Update() {
  if (!material_) return;
  // At speed 0.7, a frame of 0.02 s moves the texture by 0.014.
  const float step = speed * world().time().deltaTime();
  material_->SetMainTextureOffset(material_->mainTextureOffset() + engine::Vec2(step, step));
  material_->SetMainTextureScale(engine::Vec2(waveScale, waveScale));
}

}  // namespace vorlane
