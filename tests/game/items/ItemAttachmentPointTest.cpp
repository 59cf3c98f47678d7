/*
 * Checks that an attachment point which failed to spawn its model does not remember the template,
 * so a later call with the same reference can still succeed.
 */
#include <gtest/gtest.h>

#include "engine/data/Template.h"
#include "engine/scene/Transform.h"
#include "engine/testing/TestWorld.h"
#include "game/core/Manager.h"
#include "game/items/ItemAttachmentPoint.h"

namespace vorlane {
namespace {

class ItemAttachmentPointTest : public engine::testing::TestWorld {};

TEST_F(ItemAttachmentPointTest, AModelThatCouldNotBeSpawnedIsTriedAgain) {
  auto* point = MakeWith<ItemAttachmentPoint>("hatPoint");
  const engine::TemplateRef model("AudioOneShot");
  // No shared pool yet: nothing can be spawned.
  EXPECT_EQ(point->Attach(model), nullptr);
  EXPECT_TRUE(point->itemTemplate.empty());

  Manager::LoadSharedAssets();
  ASSERT_NE(Manager::SharedSpawnPool(), nullptr);
  engine::Transform* child = point->Attach(model);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->parent(), &point->transform());
  EXPECT_EQ(point->itemTemplate, "AudioOneShot");
  // Asking again for the template already attached hands back the existing child instead of
  // spawning a second one.
  EXPECT_EQ(point->Attach(model), child);
}

}  // namespace
}  // namespace vorlane
