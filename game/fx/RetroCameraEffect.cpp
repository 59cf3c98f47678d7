#include "game/fx/RetroCameraEffect.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShaderGlobals.h"
#include "engine/scene/World.h"
#include "game/core/Manager.h"
#include "game/fx/FXManager.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(RetroCameraEffect)

void RetroCameraEffect::Read(engine::Fields& f) {
  f.field("randomGlitches", randomGlitches)
      .field("useScanlines", useScanlines)
      .field("useStaticNoise", useStaticNoise);
}

void RetroCameraEffect::OnRenderImage(const engine::RenderTarget& source,
                                      const engine::RenderTarget& destination) {
  auto& rs = world().System<engine::RenderSystem>();
  const auto& shaders = world().System<engine::ShaderGlobals>();
  const FXManager* fx = Manager::fx();
  const FXManager::ColorMode mode = fx ? fx->mode() : FXManager::ColorMode::Normal;
  const bool colour = mode != FXManager::ColorMode::Normal;
  const bool retro = (useScanlines || useStaticNoise) && shaders.IsSupported("Hidden/RetroCameraEffect");
  if (!colour && !retro) {
    rs.Blit(source, destination, nullptr, -1);
    return;
  }
  engine::RenderTarget between = retro && colour ? rs.GetTemporary(source.width, source.height) : destination;
  if (colour) {
    engine::Material m("ColorMode", mode == FXManager::ColorMode::BlackAndWhite ? "Hidden/Grayscale"
                                                                              : "Hidden/Tint");
    m.SetColor(mode == FXManager::ColorMode::RedHue ? engine::Color{1.0f, 0.45f, 0.45f, 1.0f}
                                                    : engine::Color{0.55f, 1.0f, 0.55f, 1.0f});
    m.SetFloat("_Amount", 1.0f);
    rs.Blit(source, between, &m, 0);
  }
  if (retro) {
    engine::Material m("RetroCameraEffect", "Hidden/RetroCameraEffect");
    m.SetFloat("_Scanlines", useScanlines ? 1.0f : 0.0f);
    m.SetFloat("_Noise", useStaticNoise ? 1.0f : 0.0f);
    rs.Blit(colour ? between : source, destination, &m, 0);
  }
}

}  // namespace vorlane
