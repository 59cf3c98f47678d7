#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/Materials.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderGlobals.h"
#include "engine/testing/TestWorld.h"

using engine::Color;
using engine::Renderer;

class MaterialTest : public engine::testing::TestWorld {};

TEST_F(MaterialTest, SharedMaterialWritesReachEveryUserButOwnCopiesDont) {
  auto shared = world().System<engine::Materials>().Get("MatCeiling");
  auto* a = MakeWith<Renderer>("A");
  auto* b = MakeWith<Renderer>("B");
  a->SetSharedMaterial(shared);
  b->SetSharedMaterial(shared);
  shared->SetFloat("_echoMix", 0.5f);
  EXPECT_EQ(b->sharedMaterial()->GetFloat("_echoMix"), 0.5f);

  engine::Material& own = a->material();
  EXPECT_TRUE(a->hasOwnMaterial());
  EXPECT_EQ(own.GetFloat("_echoMix"), 0.5f);  // a copy of what it had
  EXPECT_EQ(&a->material(), &own);            // made once
  own.SetFloat("_SelfIllumination", 2.0f);
  own.EnableKeyword("NOISE_ON");
  EXPECT_FALSE(shared->HasProperty("_SelfIllumination"));
  EXPECT_FALSE(shared->IsKeywordEnabled("NOISE_ON"));
  EXPECT_EQ(a->sharedMaterial().get(), &own);

  own.SetMainTextureOffset({0.25f, 0.0f});
  EXPECT_EQ(own.GetTextureOffset("_MainTex"), engine::Vec2(0.25f, 0.0f));
  EXPECT_EQ(own.mainTextureScale(), engine::Vec2(1.0f));
  own.DisableKeyword("NOISE_ON");
  EXPECT_FALSE(own.IsKeywordEnabled("NOISE_ON"));

  // Setting a shared material again drops the own copy.
  a->SetSharedMaterial(shared);
  EXPECT_FALSE(a->hasOwnMaterial());
}

TEST_F(MaterialTest, GlobalShaderParameters) {
  auto& g = world().System<engine::ShaderGlobals>();
  g.SetFloat("_TIME", 12.5f);
  g.SetColor("_Unexplored", Color::white);
  EXPECT_EQ(g.GetFloat("_TIME"), 12.5f);
  EXPECT_EQ(g.GetColor("_Unexplored"), Color::white);
  EXPECT_EQ(g.GetFloat("_Missing"), 0.0f);
  EXPECT_TRUE(g.IsSupported("Hidden/RetroCameraEffect"));
  g.SetSupported("Hidden/RetroCameraEffect", false);
  EXPECT_FALSE(g.IsSupported("Hidden/RetroCameraEffect"));
}

// An effect that draws through its material in two passes.
class TwoPassEffect : public engine::ImageEffect {
  VORLANE_COMPONENT(TwoPassEffect)
 public:
  engine::Material mat{"Bloom"};
  int preRenders = 0;
  void OnPreRender() override { ++preRenders; }
  void OnRenderImage(const engine::RenderTarget& src, const engine::RenderTarget& dst) override {
    auto& rs = world().System<engine::RenderSystem>();
    engine::RenderTarget half = rs.GetTemporary(src.width / 4, src.height / 4);
    rs.Blit(src, half, &mat, 0);
    rs.Blit(half, dst, &mat, 1);
  }
};

TEST_F(MaterialTest, ImageEffectsRunEachFrameAndTheirBlitsAreRecorded) {
  auto* cam = MakeWith<engine::Camera>("Main Camera");
  auto* fx = cam->gameObject().AddComponent<TwoPassEffect>();
  Step();
  const auto& blits = world().System<engine::RenderSystem>().blits();
  ASSERT_EQ(blits.size(), 2u);
  EXPECT_EQ(blits[0].material, "Bloom");
  EXPECT_EQ(blits[0].pass, 0);
  EXPECT_EQ(blits[1].destination, "screen");
  EXPECT_EQ(fx->preRenders, 1);
  fx->SetEnabled(false);
  Step();
  EXPECT_TRUE(world().System<engine::RenderSystem>().blits().empty());
}
