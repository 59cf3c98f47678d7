/*
 * Tests what the camera does when the player goes under a roof, and how it switches its screen
 * effects. The camera checks at intervals for a ceiling collider above the player, keeps the
 * outdoor flag that Manager also reports, and sets the roof it finds to fading. The roof then runs
 * its own fade, so the tests wait once for the check and again for the fade. The effect tests call
 * the camera directly and read the state of the effect objects.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/render/Renderer.h"
#include "game/fx/FXManager.h"
#include "game/fx/RetroCameraEffect.h"
#include "game/fx/TransparentCeiling.h"
#include "tests/game/player/PlayerFixture.h"

namespace vorlane {
namespace {

// A roof over x -5..5, z 0..10: the ceiling collider sits two levels below the roof that
// fades, as the scenes lay them out.
class CameraCeilingTest : public testing::PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    engine::GameObject* roofObject = Make("Roof", engine::Vec3(0.0f, 0.0f, 5.0f));
    engine::GameObject* mesh = Make("Mesh");
    // The mesh takes its place from the roof object, while the slab below is laid out in world
    // coordinates and keeps them when it gets its parent.
    mesh->transform().SetParent(&roofObject->transform(), false);
    renderer = mesh->AddComponent<engine::Renderer>();
    engine::GameObject* colliders = Make("Colliders");
    colliders->transform().SetParent(&roofObject->transform(), false);
    // A slab 0.2 thick around height 3.1 has its underside at 3.0, above the player's head.
    slab = Floor(engine::Vec3(0.0f, 3.1f, 5.0f), engine::Vec3(10.0f, 0.2f, 10.0f), "Ceilings");
    slab->transform().SetParent(&colliders->transform(), true);
    roof = roofObject->AddComponent<TransparentCeiling>();
    roof->ceilingRenderer = renderer;
    roof->dissolveMaterial = "RoofDissolve";
    // The new components get a step before the test begins.
    Step();
  }

  // Walks along z with the stick held until the player is within 0.2 of the target, for at most
  // 300 steps. Giving up is not reported, so the checks that follow have to notice a player who
  // did not arrive.
  void WalkTo(float z) {
    HoldStick({0.0f, z > player().position().z ? 1.0f : -1.0f});
    for (int i = 0; i < 300 && std::fabs(player().position().z - z) > 0.2f; ++i) Step();
    ReleaseStick();
    Step();
  }

  engine::Renderer* renderer = nullptr;
  engine::GameObject* slab = nullptr;
  TransparentCeiling* roof = nullptr;
};

TEST_F(CameraCeilingTest, ARoofFadesWhileThePlayerIsUnderItAndComesBackAfter) {
  // The slab begins at z 0, so -6 is well outside it and 6 well inside.
  PlacePlayer(engine::Vec3(0.0f, 0.0f, -6.0f), engine::kIdentity);
  RunFor(0.5f);
  EXPECT_TRUE(cam().isOutside());
  EXPECT_EQ(roof->state(), TransparentCeiling::UpdateState::AllOpaque);

  WalkTo(6.0f);
  RunFor(0.2f);  // the next check, at most 0.1 s of game clock later
  EXPECT_FALSE(cam().isOutside());
  EXPECT_FALSE(Manager::isOutside());
  EXPECT_EQ(cam().colCeiling(), roof);
  // The flags have changed by now, but the fade takes longer and needs its own wait.
  RunFor(1.5f);
  EXPECT_EQ(roof->state(), TransparentCeiling::UpdateState::AllClear);
  EXPECT_FLOAT_EQ(roof->dValue(), 1.0f);
  // At a dissolve value of 1 the roof is fully clear and its renderer is switched off; it must be
  // on again once the roof is opaque.
  EXPECT_FALSE(renderer->enabled());

  WalkTo(-6.0f);
  RunFor(0.2f);
  EXPECT_TRUE(cam().isOutside());
  EXPECT_TRUE(Manager::isOutside());
  EXPECT_EQ(cam().colCeiling(), nullptr);
  RunFor(1.5f);
  EXPECT_EQ(roof->state(), TransparentCeiling::UpdateState::AllOpaque);
  EXPECT_FLOAT_EQ(roof->dValue(), 0.0f);
  EXPECT_TRUE(renderer->enabled());
}

TEST_F(CameraCeilingTest, ARoofWithoutItsFadingPartStillCountsAsIndoors) {
  engine::GameObject* shed = Make("Shed", engine::Vec3(20.0f, 0.0f, 5.0f));
  // This ceiling hangs directly under the shed, which has no TransparentCeiling. Its x range of 15
  // to 25 does not touch the first roof.
  Floor(engine::Vec3(20.0f, 3.1f, 5.0f), engine::Vec3(10.0f, 0.2f, 10.0f), "Ceilings")
      ->transform()
      .SetParent(&shed->transform(), true);
  Step();
  PlacePlayer(engine::Vec3(20.0f, 0.0f, 6.0f), engine::kIdentity);
  RunFor(1.2f);  // the first check comes 1 s after start
  EXPECT_FALSE(cam().isOutside());
  // There is no roof to fade, so a null colCeiling does not mean that the player is outdoors;
  // isOutside has to be asked for that.
  EXPECT_EQ(cam().colCeiling(), nullptr);
  EXPECT_EQ(roof->state(), TransparentCeiling::UpdateState::AllOpaque);
}

TEST_F(CameraCeilingTest, ScreenModesSwitchAndBothEffectsEndInNormal) {
  FXManager& fx = *Manager::fx();
  cam().DyingEffect(true);
  EXPECT_EQ(fx.mode(), FXManager::ColorMode::RedHue);
  // Ending one effect returns the screen to normal even if the other one set the colour, so the
  // modes do not stack.
  cam().PoisonEffect(false);
  EXPECT_EQ(fx.mode(), FXManager::ColorMode::Normal);
  cam().PoisonEffect(true);
  EXPECT_EQ(fx.mode(), FXManager::ColorMode::GreenHue);
  cam().DyingEffect(false);
  EXPECT_EQ(fx.mode(), FXManager::ColorMode::Normal);
}

TEST_F(CameraCeilingTest, TheRetroEffectStaysOnAndOnlyItsSettingsChange) {
  RetroCameraEffect& retro = *cam().retroEffects;
  cam().EnableRetroEffects(true);
  // The component is disabled within the call and comes back a little later, so code that reads
  // enabled() right away sees false.
  EXPECT_FALSE(retro.enabled());  // off for a moment while it switches
  RunFor(0.1f);
  EXPECT_TRUE(retro.enabled());
  EXPECT_EQ(retro.randomGlitches, RetroCameraEffect::GlitchDirections::Vertical);
  EXPECT_TRUE(retro.useScanlines);
  cam().EnableRetroEffects(false);
  RunFor(0.1f);
  // Switching the effects off leaves the component running with glitches, scanlines and noise
  // turned off.
  EXPECT_TRUE(retro.enabled());
  EXPECT_EQ(retro.randomGlitches, RetroCameraEffect::GlitchDirections::None);
  EXPECT_FALSE(retro.useScanlines);
  EXPECT_FALSE(retro.useStaticNoise);
}

}  // namespace
}  // namespace vorlane
