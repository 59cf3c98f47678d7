/*
 * Steps through a sorted list of texture names and puts the current one on the renderer's
 * material. Start sorts the list and switches the component off if it is empty; FixedUpdate then
 * gathers time and flips.
 */
#include "game/fx/TextureSequenceAnim.h"

#include <algorithm>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(TextureSequenceAnim)

void TextureSequenceAnim::Read(engine::Fields& f) {
  f.field("sequence", sequence).field("fps", fps);
}

void TextureSequenceAnim::Start() {
  // The order is by text, so "f10" comes before "f2" unless the numbers are zero-padded.
  std::sort(sequence.begin(), sequence.end());
  // Nothing to flip through: it would only index an empty list.
  if (sequence.empty()) {
    world().log().Warningf("TextureSequenceAnim: '{}' has no textures", gameObject().name());
    SetEnabled(false);
  }
}

void TextureSequenceAnim::FixedUpdate() {
  // Written as a negated test so that NaN is refused along with zero and negative rates.
  if (sequence.empty() || !(fps > 0.0f)) return;
  timer += world().time().fixedDeltaTime();
  if (timer <= 1.0f / fps) return;
  timer = 0.0f;
  // Wraps at the end: with three textures, index 2 is followed by 0.
  texIndex = (texIndex + 1) % static_cast<int>(sequence.size());
  if (auto* r = GetComponent<engine::Renderer>())
    r->material().SetMainTexture(sequence[static_cast<size_t>(texIndex)]);
}

}  // namespace vorlane
