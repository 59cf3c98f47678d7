/*
 * Draws two layers of the scene into separate targets and combines them with the camera's picture
 * in one full-screen pass. OnPreRender allocates the targets and renders each through a helper
 * camera; OnRenderImage then hands both to the material and blits, so it relies on OnPreRender
 * having run in the same frame. The helper cameras are made on first use and kept until OnDisable
 * destroys them.
 */
#include "game/fx/WallVisionOutlineEffect.h"

#include <vector>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(WallVisionOutlineEffect)

namespace {

// Joins the layers' bits into one mask: masks 256 and 512 give 768. An empty list gives 0, which
// selects no layer.
std::uint32_t MaskOf(const std::vector<std::string>& names) {
  std::uint32_t mask = 0;
  for (const std::string& n : names) mask |= engine::LayerMask::GetMask(n);
  return mask;
}

}  // namespace

void WallVisionOutlineEffect::Read(engine::Fields& f) {
  AdjustableCameraEffect::Read(f);
  // The data lists layers by name while the members hold bit masks, so the names pass through
  // these local lists.
  std::vector<std::string> occluders, seen;
  f.field("occluderShader", occluderShader)
      .field("color", color)
      .field("glowStrength", glowStrength)
      .field("patternTexture", patternTexture)
      .field("patternScale", patternScale)
      .field("patternWeight", patternWeight)
      .field("occluderLayer", occluders)
      .field("wallVisionLayer", seen)
      .field("rampTexture", rampTexture);
  // A missing or empty list leaves the mask as it was rather than clearing it to 0.
  if (!occluders.empty()) occluderLayer = MaskOf(occluders);
  if (!seen.empty()) wallVisionLayer = MaskOf(seen);
}

engine::Camera* WallVisionOutlineEffect::AuxCamera(engine::Ref<engine::GameObject>& slot,
                                                   const char* name) {
  // The slot is what makes the camera a one-time creation. After OnDisable empties it, the next
  // frame's call builds a new object.
  if (!slot) {
    engine::GameObject* go = world().CreateGameObject(name);
    auto* cam = go->AddComponent<engine::Camera>();
    // It draws only when asked, never as a view of its own.
    cam->SetEnabled(false);
    slot.Reset(go);
  }
  return slot->GetComponent<engine::Camera>();
}

// Unlike AuxCamera, this getter creates nothing: it returns null before the first pre-render and
// after a disable.
engine::Camera* WallVisionOutlineEffect::silhouetteCamera() const {
  return silhouetteCamGameObject_ ? silhouetteCamGameObject_->GetComponent<engine::Camera>()
                                  : nullptr;
}

engine::Camera* WallVisionOutlineEffect::occluderCamera() const {
  return occluderCamGameObject_ ? occluderCamGameObject_->GetComponent<engine::Camera>()
                                : nullptr;
}

void WallVisionOutlineEffect::OnPreRender() {
  if (!isActiveAndEnabled()) return;
  auto* main = GetComponent<engine::Camera>();
  if (!main) return;
  auto& rs = world().System<engine::RenderSystem>();
  // Both targets take the main camera's pixel size, so the same coordinates address the same spot
  // in each of them and in the picture.
  const int w = main->pixelWidth(), h = main->pixelHeight();
  silhouetteTexture_ = rs.GetTemporary(w, h, 16);
  occluderTexture_ = rs.GetTemporary(w, h, 16);
  silhouetteTexture_.Create();
  occluderTexture_.Create();

  const auto draw = [&](engine::Camera* cam, std::uint32_t mask, const engine::RenderTarget& into,
                        std::string_view replacement, engine::DepthTextureMode depth) {
    if (!cam) return;
    // The copy has to come first: the lines after it replace the main camera's own settings with
    // those for this layer, and a later copy could undo them.
    cam->CopyFrom(*main);
    cam->backgroundColor = engine::Color::clear;
    cam->cullingMask = static_cast<int>(mask);
    // The camera is given the address of a member target, not a local, so the pointer does not
    // dangle when this function returns.
    cam->targetTexture = &into;
    cam->SetReplacementShader(replacement);
    cam->depthTextureMode = depth;
    cam->Render();
  };
  // The silhouette pass asks for depth and normals, while the occluder pass below asks for depth
  // alone.
  draw(AuxCamera(silhouetteCamGameObject_, "SilhouetteCamera"), wallVisionLayer,
       silhouetteTexture_, SILHOUETTE_SHADER, engine::DepthTextureMode::DepthNormals);
  draw(AuxCamera(occluderCamGameObject_, "OccluderCamera"), occluderLayer, occluderTexture_,
       occluderShader, engine::DepthTextureMode::Depth);
  main->depthTextureMode = engine::DepthTextureMode::DepthNormals;
}

void WallVisionOutlineEffect::OnRenderImage(const engine::RenderTarget& source,
                                            const engine::RenderTarget& destination) {
  auto& rs = world().System<engine::RenderSystem>();
  auto* main = GetComponent<engine::Camera>();
  engine::Material& m = material();
  m.SetColor("_Color", color);
  m.SetTexture("_Silhouette", silhouetteTexture_.name);
  m.SetTexture("_Occluder", occluderTexture_.name);
  m.SetTexture("_PatternTex", patternTexture);
  m.SetFloat("_PatternScale", patternScale);
  m.SetFloat("_PatternWeight", patternWeight);
  m.SetFloat("_GlowStrength", glowStrength);
  // Falls back to a square aspect if there is no camera on this object.
  m.SetFloat("_Aspect", main ? main->aspect() : 1.0f);
  m.SetTexture("_RampTex", rampTexture);
  // Every property has to be set before this call, because the blit draws with the material as it
  // stands.
  rs.Blit(source, destination, &m, 0);
  // The targets last this frame only.
  silhouetteTexture_.created = false;
  occluderTexture_.created = false;
}

void WallVisionOutlineEffect::OnDisable() {
  // The helper cameras live in objects of their own, so they would outlast the effect if they were
  // not destroyed here.
  if (engine::GameObject* go = silhouetteCamGameObject_.Get()) world().Destroy(go);
  if (engine::GameObject* go = occluderCamGameObject_.Get()) world().Destroy(go);
  silhouetteCamGameObject_.Reset();
  occluderCamGameObject_.Reset();
  AdjustableCameraEffect::OnDisable();
}

}  // namespace vorlane
