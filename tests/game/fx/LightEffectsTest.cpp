#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/addons/FogRevealer.h"
#include "engine/base/Quaternion.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Materials.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/testing/TestWorld.h"
#include "game/core/GameClock.h"
#include "game/fx/FlagFlicker.h"
#include "game/fx/LampFlicker.h"
#include "game/fx/LightRay.h"
#include "game/fx/SwapMaterial.h"
#include "game/fx/SynchronizeLights.h"
#include "game/fx/TextureSequenceAnim.h"
#include "game/fx/TransparentCeiling.h"

namespace vorlane {
namespace {

// Steps the game manager's clock as the manager does, for scenes without one.
class ClockTicker : public engine::Component {
  VORLANE_COMPONENT(ClockTicker)

 public:
  void Update() override { world().System<GameClock>().Step(); }
};

class LightEffectsTest : public engine::testing::TestWorld {
 protected:
  void SetUp() override { MakeWith<ClockTicker>("Clock"); }

  // A lamp head on screen with its material, its fog revealer and (for the revealer kind) its
  // glow object; the flicker's values are fixed so that each flicker lasts half a second.
  template <typename T>
  T* Lamp(const char* name) {
    engine::GameObject* go = world().CreateUnactivated(name);
    auto* r = go->AddComponent<engine::Renderer>();
    auto m = std::make_shared<engine::Material>("LampHead");
    r->SetSharedMaterial(m);
    revealer_ = Make("Revealer")->AddComponent<engine::FogRevealer>();
    auto* f = go->AddComponent<T>();
    f->revealer.Reset(revealer_);
    f->minDuration = f->maxDuration = 0.5f;
    f->minFlickerInterval = 1;
    f->maxFlickerInterval = 2;
    if constexpr (std::is_same_v<T, SelfIllumFlicker>) {
      f->objectRenderer.Reset(r);
    } else {
      glow_ = Make("Glow");
      f->flickerObject.Reset(glow_);
      world().System<engine::Materials>().Get("StreetLampGlow")->SetFloat("_SelfIllumination", 1.0f);
      f->selfIllumMaterial = "StreetLampGlow";
    }
    world().ActivateBuilt({go});
    r->ForceVisible(true);
    return f;
  }

  engine::FogRevealer* revealer_ = nullptr;
  engine::GameObject* glow_ = nullptr;
};

// A lamp of half-second flickers at a step of 0.05 s: while on screen it flickers now and
// then, only ever between its two intensities, about ten toggles a flicker, its revealer lit
// exactly while the lamp is; between flickers it is lit.
TEST_F(LightEffectsTest, SelfIllumFlickerStaysInRangeAndEndsLit) {
  auto* lamp = Lamp<SelfIllumFlicker>("MotelSign");
  ASSERT_NE(lamp->selfIllumMat, nullptr);
  std::set<float> seen;
  int changes = 0;
  float last = -1.0f;
  for (int i = 0; i < 400; ++i) {
    Step(1, 0.01f);
    if (!lamp->selfIllumMat->HasProperty(LampFlicker::SELF_ILLUMINATION)) continue;
    const float v = lamp->selfIllumMat->GetFloat(LampFlicker::SELF_ILLUMINATION);
    seen.insert(v);
    if (v != last) ++changes;
    last = v;
    EXPECT_EQ(revealer_->isActive, v == lamp->maxIntensity) << "frame " << i;
  }
  EXPECT_EQ(seen, (std::set<float>{0.5f, 2.0f}));
  EXPECT_GE(changes, 10);
  EXPECT_GE(lamp->flickerSteps(), 9);
  EXPECT_LE(lamp->flickerSteps(), 12);

  // Off screen it holds where the last flicker left it: lit.
  lamp->GetComponent<engine::Renderer>()->ForceVisible(false);
  RunFor(1.0f, 0.01f);
  const float held = lamp->selfIllumMat->GetFloat(LampFlicker::SELF_ILLUMINATION);
  RunFor(5.0f, 0.05f);
  EXPECT_EQ(lamp->selfIllumMat->GetFloat(LampFlicker::SELF_ILLUMINATION), held);
}

// The revealer kind shows its glow object with its revealer and leaves the material alone
// until the flicker ends, when it is lit again.
TEST_F(LightEffectsTest, RevealerFlickerShowsItsGlowWithItsRevealer) {
  auto* lamp = Lamp<RevealerFlicker>("DyingStreetLamp");
  int dark = 0;
  std::set<float> material;
  for (int i = 0; i < 400; ++i) {
    Step(1, 0.01f);
    EXPECT_EQ(glow_->activeSelf(), revealer_->isActive) << "frame " << i;
    dark += !revealer_->isActive;
    material.insert(lamp->selfIllumMat->GetFloat(LampFlicker::SELF_ILLUMINATION));
  }
  EXPECT_GT(dark, 10);
  EXPECT_EQ(material, (std::set<float>{1.0f, 2.0f}));
}

// The gust: calm for 1.5 s, up over 0.1 s, held 0.25 s at 5, down over 0.1 s; then again.
TEST(FlagGust, RisesHoldsAndFallsAsWritten) {
  struct Case {
    float t, a;
  };
  for (const Case c : {Case{0.0f, 0.0f}, Case{1.49f, 0.0f}, Case{1.55f, 2.5f}, Case{1.6f, 5.0f},
                       Case{1.85f, 5.0f}, Case{1.9f, 2.5f}, Case{1.95f, 0.0f}, Case{3.45f, 0.0f},
                       Case{3.5f, 2.5f}}) {
    EXPECT_NEAR(FlagFlicker::PingPong(c.t, 5.0f, 1.5f, 0.25f, 0.1f), c.a, 1e-3f) << c.t;
  }
  EXPECT_EQ(FlagFlicker::PingPong(1.0f, 5.0f, 0.0f, 0.0f, 0.0f), 0.0f);  // no period at all
}

// A flag's wave parameters stay between their calm and their strongest gust; switched off it
// stands still for good.
TEST_F(LightEffectsTest, FlagWavesStayInRangeAndStopWhenSwitchedOff) {
  auto* r = MakeWith<engine::Renderer>("ChurchFlag");
  r->SetSharedMaterial(std::make_shared<engine::Material>("Flag"));
  auto* flag = r->gameObject().AddComponent<FlagFlicker>();
  flag->flagRenderer.Reset(r);
  float strongest = 0.0f;
  for (int i = 0; i < 200; ++i) {
    Step(1, 0.02f);
    if (!flag->flagMaterial || !flag->flagMaterial->HasProperty("_echoAmount")) continue;
    const float amount = flag->flagMaterial->GetFloat("_echoAmount");
    const float speed = flag->flagMaterial->GetFloat("_echoSpeed");
    EXPECT_GE(amount, 1.5f);
    EXPECT_LE(amount, 1.5f + 5.5f);
    EXPECT_GE(speed, 12.0f);
    EXPECT_LE(speed, 16.0f);
    strongest = std::max(strongest, amount);
  }
  EXPECT_GT(strongest, 1.5f + 4.0f);  // a gust came
  EXPECT_TRUE(r->hasOwnMaterial());
  flag->SetEnabled(false);
  const float amount = flag->flagMaterial->GetFloat("_echoAmount");
  flag->SetEnabled(true);
  RunFor(4.0f, 0.02f);
  EXPECT_EQ(flag->flagMaterial->GetFloat("_echoAmount"), amount);
}

// Three pictures at 30 a second with a physics step of 0.02 s: a new picture every second
// step, in the order of their names, round again after the last; none at all is safe.
TEST_F(LightEffectsTest, TextureSequenceFlipsEverySecondStepInNameOrder) {
  world().time().SetFixedDeltaTime(0.02f);
  auto* r = MakeWith<engine::Renderer>("A1NeonSign");
  auto* anim = r->gameObject().AddComponent<TextureSequenceAnim>();
  anim->sequence = {"neon_c", "neon_a", "neon_b"};
  std::vector<std::string> shown;
  for (int i = 0; i < 8; ++i) {
    Step(1, 0.02f);
    shown.push_back(r->hasOwnMaterial() ? r->material().mainTexture() : "");
  }
  EXPECT_EQ(anim->sequence, (std::vector<std::string>{"neon_a", "neon_b", "neon_c"}));
  EXPECT_EQ(shown, (std::vector<std::string>{"", "neon_b", "neon_b", "neon_c", "neon_c", "neon_a",
                                             "neon_a", "neon_b"}));

  auto* empty = MakeWith<engine::Renderer>("Blank")->gameObject().AddComponent<TextureSequenceAnim>();
  Step(5, 0.02f);
  EXPECT_FALSE(empty->enabled());
  EXPECT_TRUE(Logged("has no textures"));
}

// The church window changes material when a scene event calls it by name.
TEST_F(LightEffectsTest, SwapMaterialTakesEitherMaterialByName) {
  auto* r = MakeWith<engine::Renderer>("A1ChurchWindow");
  auto* swap = r->gameObject().AddComponent<SwapMaterial>();
  swap->materialA = "ChurchWindowDark";
  swap->materialB = "ChurchWindowLit";
  auto& materials = world().System<engine::Materials>();
  EXPECT_TRUE(r->gameObject().SendMessage("SwapToB"));
  EXPECT_EQ(r->sharedMaterial(), materials.Get("ChurchWindowLit"));
  EXPECT_TRUE(r->gameObject().SendMessage("SwapToA"));
  EXPECT_EQ(r->sharedMaterial(), materials.Get("ChurchWindowDark"));
  swap->materialB.clear();
  swap->SwapToB();
  EXPECT_EQ(r->sharedMaterial(), materials.Get("ChurchWindowDark"));
  EXPECT_TRUE(Logged("has no material to change to"));
}

// The river's material gets the direction the lights shine and their colours, each frame.
TEST_F(LightEffectsTest, SynchronizeLightsCopiesDirectionAndColour) {
  auto* sun = MakeWith<engine::Light>("Moon");
  sun->color = engine::Color{0.2f, 0.3f, 0.9f, 1.0f};
  sun->transform().SetRotation(engine::Euler(0.0f, 90.0f, 0.0f));
  auto* r = MakeWith<engine::Renderer>("River");
  auto* sync = r->gameObject().AddComponent<SynchronizeLights>();
  sync->light1.Reset(sun);
  Step();
  const engine::Vec4 d = r->material().GetVector("_LightDirection1");
  EXPECT_NEAR(d.x, -1.0f, 1e-5f);
  EXPECT_NEAR(d.y, 0.0f, 1e-5f);
  EXPECT_NEAR(d.z, 0.0f, 1e-5f);
  EXPECT_EQ(d.w, 0.0f);
  EXPECT_EQ(r->material().GetColor("_MyLightColor1").b, 0.9f);
  EXPECT_FALSE(r->material().HasProperty("_LightDirection0"));
  sun->transform().SetRotation(engine::kIdentity);
  Step();
  EXPECT_NEAR(r->material().GetVector("_LightDirection1").z, -1.0f, 1e-5f);
}

// A light ray sets nothing while there is no player.
TEST_F(LightEffectsTest, ALightRayWithoutAPlayerSetsNothing) {
  auto* r = MakeWith<engine::Renderer>("Ray");
  r->SetSharedMaterial(std::make_shared<engine::Material>("Ray"));
  auto* ray = r->gameObject().AddComponent<LightRay>();
  r->ForceVisible(true);
  RunFor(0.5f);
  EXPECT_TRUE(ray->active);
  ASSERT_NE(ray->rayMat, nullptr);
  EXPECT_FALSE(ray->rayMat->HasProperty(LightRay::PLAYER_DISTANCE));
}

// A roof of two seconds fades evenly while the camera keeps reporting it: half faded after one
// second, gone after two; two roofs of one dissolve material fade on their own copies.
TEST_F(LightEffectsTest, ARoofFadesEvenlyOnItsOwnCopyOfTheDissolve) {
  auto roof = [&](const char* name) {
    auto* r = MakeWith<engine::Renderer>(name);
    r->SetSharedMaterial(world().System<engine::Materials>().Get("Roof"));
    auto* c = r->gameObject().AddComponent<TransparentCeiling>();
    c->ceilingRenderer.Reset(r);
    c->dissolveMaterial = "RoofDissolve";
    c->dissolveDuration = 2.0f;
    return c;
  };
  TransparentCeiling* slow = roof("SlowRoof");
  TransparentCeiling* other = roof("OtherRoof");
  Step();
  auto mix = [](TransparentCeiling* c) { return c->ceilingRenderer->sharedMaterial()->GetFloat("_echoMix"); };
  for (int i = 0; i < 30; ++i) {
    slow->Colliding();
    Step();
  }
  EXPECT_NEAR(slow->dValue(), 0.5f, 0.04f);
  EXPECT_NEAR(mix(slow), slow->dValue(), 1e-6f);
  other->Colliding();
  Step();
  EXPECT_NE(slow->ceilingRenderer->sharedMaterial(), other->ceilingRenderer->sharedMaterial());
  EXPECT_LT(mix(other), 0.1f);
  for (int i = 0; i < 40; ++i) {
    slow->Colliding();
    Step();
  }
  EXPECT_EQ(slow->state(), TransparentCeiling::UpdateState::AllClear);
  EXPECT_FALSE(slow->ceilingRenderer->enabled());
  EXPECT_EQ(world().System<engine::Materials>().Get("RoofDissolve")->GetFloat("_echoMix"), 0.0f);
}

}  // namespace
}  // namespace vorlane
