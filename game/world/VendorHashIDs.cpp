/*
 * Turns the animator's parameter names into integer ids once, at construction, so that users of
 * the ids need not hash again.
 */
#include "game/world/VendorHashIDs.h"

#include "engine/anim/Animator.h"
#include "engine/data/ComponentRegistry.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(VendorHashIDs)

VendorHashIDs::VendorHashIDs()
    : AimingId(GetHash("Aiming")), IdleBreakId(GetHash("IdleBreak")) {}

int VendorHashIDs::GetHash(std::string_view name) {
  return engine::Animator::StringToHash(name);
}

}  // namespace vorlane
