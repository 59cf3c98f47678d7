/*
 * Gives one renderer either of two named materials on request. A message reaches ReceiveMessage,
 * whose table leads to SwapToA or SwapToB, and both end in Swap, which looks the name up in the
 * Materials system and sets the result on the renderer. If the renderer or the name is absent,
 * Swap logs a warning and changes nothing.
 */
#include "game/fx/SwapMaterial.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/render/Materials.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Message.h"
#include "engine/scene/World.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(SwapMaterial)

void SwapMaterial::Read(engine::Fields& f) {
  f.ref("targetRenderer", targetRenderer).field("materialA", materialA).field("materialB", materialB);
}

void SwapMaterial::Awake() {
  // Only fills in an unset reference, so a renderer named in the data wins over the one on this
  // object.
  if (!targetRenderer) targetRenderer.Reset(GetComponent<engine::Renderer>());
}

bool SwapMaterial::ReceiveMessage(std::string_view name, const engine::MessageArg& arg) {
  // Built on the first call and shared by every instance, which works because Dispatch is handed
  // the object to act on.
  static const engine::MessageTable<SwapMaterial> table = engine::MessageTable<SwapMaterial>()
                                                              .On("SwapToA", &SwapMaterial::SwapToA)
                                                              .On("SwapToB", &SwapMaterial::SwapToB);
  return table.Dispatch(*this, name, arg);
}

void SwapMaterial::Swap(const std::string& material) {
  engine::Renderer* r = targetRenderer.Get();
  if (!r) {
    world().log().Warningf("SwapMaterial: '{}' has no renderer to change", gameObject().name());
    return;
  }
  if (material.empty()) {
    world().log().Warningf("SwapMaterial: '{}' has no material to change to", gameObject().name());
    return;
  }
  r->SetSharedMaterial(world().System<engine::Materials>().Get(material));
}

}  // namespace vorlane
