/*
 * Covers which sound a step, a particle burst or a struck material produces, and how loud a step
 * is. Most results are read from the null mixer's list of started voices; once a foot has its own
 * audio source, clip and volume are read from that source. Ground comes from a tagged marker under
 * the player, so markers need a step or two in the world before a footstep can find them.
 * Components that read their settings on waking are built on inactive objects.
 */
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullMixer.h"
#include "engine/render/ParticleSystem.h"
#include "game/fx/FootstepHandler.h"
#include "game/fx/MaterialImpactManager.h"
#include "game/fx/ParticlePlaySound.h"
#include "tests/game/player/PlayerFixture.h"

namespace vorlane {
namespace {

using engine::Vec3;

class FootstepTest : public testing::PlayerFixture {
 protected:
  FootstepHandler& steps() { return *motion().stepHandler.Get(); }
  // The list grows over the whole test, so a check must look at its end or count by clip name.
  const std::vector<engine::NullMixer::Voice>& voices() {
    return world().System<engine::AudioSystem>().nullMixer()->started();
  }
  // The clip of the last voice started.
  std::string LastClip() { return voices().empty() ? "" : voices().back().clip; }
};

// The marker under the foot names the ground; anything but the four ground tags is pavement.
TEST_F(FootstepTest, FootstepsPickTheGroundsClips) {
  struct Case {
    const char* tag;
    GroundType ground;
    const char* walk;
    const char* run;
  };
  const Case cases[] = {
      {"Indoor", GroundType::Indoor, "SndStepWalkIndoor", "SndStepRunIndoor"},
      {"Dirt", GroundType::Dirt, "SndStepWalkDirt", "SndStepRunDirt"},
      {"Gravel", GroundType::Gravel, "SndStepWalkGravel", "SndStepRunGravel"},
      {"Pavement", GroundType::Pavement, "SndStepWalkPavement", "SndStepRunPavement"},
      {"concrete", GroundType::Pavement, "SndStepWalkPavement", "SndStepRunPavement"},
      {"Untagged", GroundType::Pavement, "SndStepWalkPavement", "SndStepRunPavement"},
  };
  engine::GameObject* marker = GroundMarker("Dirt", Vec3(0.0f), Vec3(10.0f));
  Step(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    marker->SetTag(c.tag);
    // Gore is not an expected result in any row. Without this reset, the three pavement rows in
    // succession could pass on the kind left by the row before.
    steps().groundType = GroundType::Gore;
    steps().MakeFootstep(PlayerAction::Sneak, 0.5f);
    EXPECT_EQ(steps().GetGroundType(), c.ground);
    // rfind from position 0 is a starts-with test: a ground has numbered variants of its clip, and
    // any of them will do.
    EXPECT_EQ(LastClip().rfind(c.walk, 0), 0u) << LastClip();
    steps().MakeFootstep(PlayerAction::Run, 0.2f);
    EXPECT_EQ(LastClip().rfind(c.run, 0), 0u) << LastClip();
  }
  // Off every marker (the floor itself is no marker) the last kind stays.
  marker->SetTag("Gravel");
  // This step stores Gravel as the last kind. With the marker gone the next step finds no ground
  // and must keep it, not drop to pavement.
  steps().MakeFootstep(PlayerAction::Run, 1.0f);
  marker->SetActive(false);
  Step(1);
  steps().MakeFootstep(PlayerAction::Run, 1.0f);
  EXPECT_EQ(steps().GetGroundType(), GroundType::Gravel);
}

TEST_F(FootstepTest, AnOwnSourcePlaysTheDesignedVolumesTimesTheMagnitude) {
  GroundMarker("Indoor", Vec3(0.0f), Vec3(10.0f));
  auto* src = player().gameObject().AddComponent<engine::AudioSource>();
  // From here the handler plays through this source, which is why clip and volume can be read from
  // it directly.
  steps().source.Reset(src);
  Step(2);
  steps().MakeFootstep(PlayerAction::Sneak, 0.25f);
  ASSERT_NE(src->clip(), nullptr);
  EXPECT_EQ(src->clip()->name().rfind("SndStepWalkIndoor", 0), 0u);
  EXPECT_FLOAT_EQ(src->volume(), audio().walkFootStepVolume * 0.25f);
  EXPECT_TRUE(src->isPlaying());
  steps().MakeFootstep(PlayerAction::Run, 0.5f);
  EXPECT_EQ(src->clip()->name().rfind("SndStepRunIndoor", 0), 0u);
  EXPECT_FLOAT_EQ(src->volume(), audio().runFootStepVolume * 0.5f);
  // A zombie's foot takes the zombie clips and needs no ground.
  steps().footType = FootType::Zombie;
  steps().MakeFootstep(PlayerAction::Run, 1.0f);
  EXPECT_EQ(src->clip()->name().rfind("SndZombieStep", 0), 0u);
  // Even when running, a zombie's foot takes the walking volume; the magnitude of 1 leaves it
  // unscaled.
  EXPECT_FLOAT_EQ(src->volume(), audio().walkFootStepVolume);
}

TEST_F(FootstepTest, AParticleSoundFollowsNewParticlesAtMostEveryTwoSeconds) {
  engine::GameObject* go = Make("Drip", Vec3(0.0f, 2.0f, 0.0f));
  go->SetActive(false);
  auto* ps = go->AddComponent<engine::ParticleSystem>();
  ps->playOnAwake = false;
  // Far longer than the 12 s this test runs, so no particle dies and the number alive changes
  // through Emit alone.
  ps->startLifetime = 100.0f;
  auto* sound = go->AddComponent<ParticlePlaySound>();
  sound->sounds = {"SndClick", "SndCasing01", "SndCasing02"};
  go->SetActive(true);
  auto count = [&] {
    int n = 0;
    for (const auto& v : voices())
      if (v.clip == "SndClick" || v.clip.rfind("SndCasing", 0) == 0) ++n;
    return n;
  };
  // A steady count never sounds.
  ps->Emit(3);
  RunFor(3.0f);
  const int steady = count();
  // A burst every frame sounds once every 2 s.
  for (int i = 0; i < 30 * 9; ++i) {
    // The count rises in each of the 270 frames, so the gap of two seconds is all that limits the
    // sounds.
    ps->Emit(1);
    Step(1);
  }
  EXPECT_EQ(steady, 0);
  EXPECT_EQ(count(), 5);  // at 0, 2, 4, 6 and 8 s
}

TEST_F(FootstepTest, MaterialLookupsFallBackToTheFirstRow) {
  engine::GameObject* go = Make("Impacts");
  go->SetActive(false);
  auto* m = go->AddComponent<MaterialImpactManager>();
  // The lists are player steps, zombie steps and bullet hits, in that order. This row comes first
  // and fills all three, since it stands in for whatever another row lacks. One clip to a list
  // leaves nothing to the random pick, so exact names can be compared.
  MaterialImpact concrete{"concrete", {"SndStepRunPavement01"}, {"SndZombieStep01"},
                          {"SndHitConcrete01"}};
  MaterialImpact wood{"wood", {"SndStepRunIndoor01"}, {}, {"SndHitWood01"}};
  MaterialImpact metal{"metal", {}, {}, {}};
  // The second wood row is a duplicate: the first one wins, so a bullet on wood gives SndHitWood01
  // and not SndHitGlass01, and the clash is logged.
  m->materials = {concrete, wood, metal, MaterialImpact{"wood", {}, {}, {"SndHitGlass01"}}};
  go->SetActive(true);
  EXPECT_EQ(MaterialImpactManager::GetPlayerFootstepSound("wood")->name(), "SndStepRunIndoor01");
  // Wood is found but has no zombie clips, so the fallback works for each list separately and not
  // just for unknown materials.
  EXPECT_EQ(MaterialImpactManager::GetZombieFootstepSound("wood")->name(), "SndZombieStep01");
  EXPECT_EQ(MaterialImpactManager::GetBulletHitSound("wood")->name(), "SndHitWood01");
  EXPECT_EQ(MaterialImpactManager::GetBulletHitSound("metal")->name(), "SndHitConcrete01");
  EXPECT_EQ(MaterialImpactManager::GetBulletHitSound("")->name(), "SndHitConcrete01");
  EXPECT_EQ(MaterialImpactManager::GetPlayerFootstepSound("cloth")->name(),
            "SndStepRunPavement01");
  // With nothing to pick from the result is null, which callers must expect.
  EXPECT_EQ(MaterialImpactManager::GetRandomSoundFromArray({}), nullptr);
  EXPECT_TRUE(Logged("the material 'wood' has a row already"));
}

}  // namespace
}  // namespace vorlane
