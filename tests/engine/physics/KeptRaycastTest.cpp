/*
 * Checks that a kept raycast repeats its stored hit only when a fresh cast would give the same
 * one, and casts anew otherwise. Each table row rebuilds the world, casts once to fill the keeper,
 * makes one change, then casts again through the keeper and directly through the physics world.
 * Comparing the two answers catches a stale hit, while the reuse flag catches a needless recast.
 * The rows share no state, since world, boxes and keeper are all made again in the loop.
 */
#include <gtest/gtest.h>

#include "engine/base/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/KeptRaycast.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/testing/TestWorld.h"

namespace {

using namespace engine;

class KeptRaycastTest : public engine::testing::TestWorld {
 protected:
  KeptRaycastTest() { world().System<PhysicsWorld>(); }
  // Makes a unit cube centred on the given point, so one at y = 0 has its top at y = 0.5. With no
  // layer name the object stays on the layer it was made with.
  BoxCollider* Box(const char* name, Vec3 at, const char* layer = nullptr) {
    GameObject* go = Make(name, at);
    if (layer) go->SetLayer(world().layers().NameToLayer(layer));
    auto* b = go->AddComponent<BoxCollider>();
    b->size = Vec3(1.0f);
    return b;
  }
};

// The kept answer stands only while nothing that could change it happened; whenever it is
// given again it is the answer a fresh cast gives.
TEST_F(KeptRaycastTest, GivesTheLastAnswerOnlyWhileNothingAlongTheRayChanged) {
  enum Change { kNothing, kFarMoves, kUnaskedLayerCrosses, kHitMoves, kHitOff, kHitDestroyed, kMadeOnRay, kRayMoves,
                kMaskChanges, kShorter };
  struct Case {
    const char* what;
    Change change;
    bool reused;
    const char* hitName;  // what the ray meets afterwards
  };
  // A box at y = 2 would be struck before Near, so the crossing row also proves that the unasked
  // layer is left out of the mask.
  const Case cases[] = {
      {"nothing", kNothing, true, "Near"},
      {"a box off the ray moves", kFarMoves, true, "Near"},
      {"a box on a layer not asked for moves onto the ray", kUnaskedLayerCrosses, true, "Near"},
      {"the struck box moves away", kHitMoves, false, "Below"},
      {"the struck box is switched off", kHitOff, false, "Below"},
      {"the struck box is destroyed", kHitDestroyed, false, "Below"},
      {"a box is made nearer on the ray", kMadeOnRay, false, "New"},
      {"the ray starts elsewhere", kRayMoves, false, "<none>"},
      {"other layers are asked for", kMaskChanges, false, "<none>"},
      {"the reach ends short of the box", kShorter, false, "<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset(AssetsDir());
    PhysicsWorld& physics = world().System<PhysicsWorld>();
    BoxCollider* near = Box("Near", Vec3(0, 0, 0));
    Box("Below", Vec3(0, -4, 0));
    BoxCollider* far = Box("Far", Vec3(30, 0, 0));
    BoxCollider* unasked = Box("Unasked", Vec3(-30, 0, 0), "Ignore Raycast");
    Step(2);
    // Declared inside the loop, so no answer carries over from the previous row and the first cast
    // cannot be a reuse.
    KeptRaycast kept;
    // Going down from y = 5, the ray meets Near after 4.5 and would meet Below after 8.5, both
    // within the reach of 20.
    Vec3 origin(0, 5, 0);
    std::uint32_t mask = PhysicsWorld::DEFAULT_RAYCAST_LAYERS;
    float reach = 20.0f;
    RaycastHit first;
    ASSERT_TRUE(kept.Raycast(physics, origin, {0, -1, 0}, &first, reach, mask,
                             QueryTriggerInteraction::Collide));
    EXPECT_FALSE(kept.reused());
    // Moves are followed by a step, but switching off, destroying and making a box are not: those
    // must be noticed with no step between the two casts.
    switch (c.change) {
      case kNothing: Step(); break;
      case kFarMoves: far->transform().SetPosition({40, 0, 0}); Step(); break;
      case kUnaskedLayerCrosses: unasked->transform().SetPosition({0, 2, 0}); Step(); break;
      case kHitMoves: near->transform().SetPosition({10, 0, 0}); Step(); break;
      case kHitOff: near->SetEnabled(false); break;
      case kHitDestroyed: world().DestroyImmediate(&near->gameObject()); break;
      case kMadeOnRay: Box("New", Vec3(0, 2, 0)); break;
      case kRayMoves: origin = Vec3(5, 5, 0); break;
      case kMaskChanges: mask = 0; break;
      // A reach of 1 ends at y = 4, well above Near's top at 0.5.
      case kShorter: reach = 1.0f; break;
    }
    RaycastHit again, fresh;
    const bool hitAgain = kept.Raycast(physics, origin, {0, -1, 0}, &again, reach, mask,
                                       QueryTriggerInteraction::Collide);
    EXPECT_EQ(kept.reused(), c.reused);
    const bool hitFresh = physics.Raycast(origin, {0, -1, 0}, &fresh, reach, mask,
                                          QueryTriggerInteraction::Collide);
    // Stops the test on a mismatch, because the lines below read both hits.
    ASSERT_EQ(hitAgain, hitFresh);
    EXPECT_EQ(hitAgain ? again.gameObject()->name() : std::string("<none>"), c.hitName);
    if (hitAgain) {
      EXPECT_EQ(again.point, fresh.point);
      EXPECT_TRUE(again.collider == fresh.collider.Get());
    }
    // Kept answers carry the serial on: a third ask with nothing new reuses again.
    if (c.reused) {
      Step();
      kept.Raycast(physics, origin, {0, -1, 0}, &again, reach, mask, QueryTriggerInteraction::Collide);
      EXPECT_TRUE(kept.reused());
    }
  }
}

}  // namespace
