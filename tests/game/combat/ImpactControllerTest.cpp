#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/Animation.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "game/combat/ImpactController.h"

namespace vorlane {
namespace {

class ImpactControllerTest : public engine::testing::TestWorld {
 protected:
  // A body with a named reaction clip per side; the controller is told which sides it has.
  ImpactController* Body(bool withRight) {
    engine::GameObject* go = Make("Bag");
    auto* anim = go->AddComponent<engine::Animation>();
    for (const char* name : {"front", "back", "left", "right"}) {
      auto clip = std::make_shared<engine::AnimClip>();
      clip->length = 0.5f;
      clip->frameRate = 20.0f;
      anim->AddClip(clip, name);
    }
    anim_ = anim;
    auto* c = go->AddComponent<ImpactController>();
    c->impactFront = {"front"};
    c->impactBack = {"back"};
    c->impactLeft = {"left"};
    if (withRight) c->impactRight = {"right"};
    Step();  // set-up before the first frame
    return c;
  }
  engine::Animation* anim_ = nullptr;
};

TEST_F(ImpactControllerTest, ABlowFromAheadPlaysTheFrontClipAdditivelyOnItsLayer) {
  ImpactController* c = Body(true);
  for (const char* name : {"front", "back", "left", "right"}) {
    const engine::AnimationState* s = anim_->State(name);
    EXPECT_EQ(s->blendMode(), engine::AnimationBlendMode::Additive) << name;
    EXPECT_EQ(s->layer(), ImpactController::IMPACT_LAYER) << name;
    EXPECT_EQ(s->wrapMode(), engine::WrapMode::Once) << name;
  }
  // The body faces +z; a blow travelling along +z lands on its front in its own axes.
  c->OnHit(engine::Vec3(0.0f, 0.0f, 1.0f));
  const engine::AnimationState* front = anim_->State("front");
  EXPECT_TRUE(front->enabled());
  EXPECT_FALSE(anim_->State("back")->enabled());
  // Weight = d.z × r with r in [0.6, 1] and d a little off straight by the 0.2 jitter.
  EXPECT_GE(front->weight(), 0.6f * 0.97f);
  EXPECT_LE(front->weight(), 1.0f);
  EXPECT_FLOAT_EQ(front->time(), 1.0f / 20.0f);
  // Zero or negative weights start nothing.
  c->StartAnimation("back", 0.0f);
  EXPECT_FALSE(anim_->State("back")->enabled());
}

TEST_F(ImpactControllerTest, ABodyMissingASideTakesNoReactions) {
  ImpactController* c = Body(false);
  EXPECT_TRUE(c->impactFront.empty());
  c->OnHit(engine::Vec3(0.0f, 0.0f, 1.0f));
  for (const char* name : {"front", "back", "left"}) EXPECT_FALSE(anim_->State(name)->enabled()) << name;
}

}  // namespace
}  // namespace vorlane
