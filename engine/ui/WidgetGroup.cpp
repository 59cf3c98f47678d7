/*
 * Answers whether the groups on an object and above it permit presses or block raycasts.
 */
#include "engine/ui/WidgetGroup.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/World.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(WidgetGroup)

void WidgetGroup::Read(Fields& f) {
  f.field("alpha", alpha)
      .field("interactable", interactable)
      .field("blocksRaycasts", blocksRaycasts)
      .field("ignoreParentGroups", ignoreParentGroups);
}

namespace {
// Walks from the object to the root and stops at the first group that fails the test. A group with
// ignoreParentGroups is still tested itself before it ends the walk. With no active group the
// answer is true.
template <typename F>
bool AllGroups(const GameObject& go, F test) {
  for (const GameObject* g = &go; g; g = g->ParentObject()) {
    auto* grp = g->GetComponent<WidgetGroup>();
    if (!grp || !grp->isActiveAndEnabled()) continue;
    if (!test(*grp)) return false;
    if (grp->ignoreParentGroups) break;
  }
  return true;
}
}  // namespace

bool WidgetGroup::AllowsInteraction(const GameObject& go) {
  return AllGroups(go, [](const WidgetGroup& g) { return g.interactable; });
}

bool WidgetGroup::BlocksRaycasts(const GameObject& go) {
  return AllGroups(go, [](const WidgetGroup& g) { return g.blocksRaycasts; });
}

}  // namespace engine
