/*
 * Gives image effects their default step, which hands the source to RenderSystem::Blit without a
 * material.
 */
#include "engine/render/ImageEffect.h"

#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"

namespace engine {

void ImageEffect::OnRenderImage(const RenderTarget& source, const RenderTarget& destination) {
  world().System<RenderSystem>().Blit(source, destination, nullptr, -1);
}

}  // namespace engine
