/*
 * Checks materials from loading to drawing: sharing and copying between renderers, global shader
 * values, image effects and the record of their blits, and the JSON that describes a material.
 * Renderers start out pointing at one shared material and get a private copy on request. Image
 * effects on a camera run during a frame, and the RenderSystem then lists that frame's blits for
 * the tests to read.
 */
#include <gtest/gtest.h>

#include "engine/addons/ColorGrading.h"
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
  // Written after both renderers were given the material, so reading it through B shows they hold
  // the same object, not copies.
  shared->SetFloat("_echoMix", 0.5f);
  EXPECT_EQ(b->sharedMaterial()->GetFloat("_echoMix"), 0.5f);

  // Asking for material() is what makes the private copy; from then on sharedMaterial() returns
  // that copy as well, as checked below.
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
  // The main texture's offset is the one stored under _MainTex.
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
  // A value that was never set reads as zero.
  EXPECT_EQ(g.GetFloat("_Missing"), 0.0f);
  // A shader counts as supported until it is marked otherwise.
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
  // Pass 0 shrinks the source to a quarter of its width and height, so 800 by 600 becomes 200 by
  // 150. Pass 1 then draws that result to the destination, so the two blits must stay in this
  // order.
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
  // The only effect on the camera draws straight to the screen.
  EXPECT_EQ(blits[1].destination, "screen");
  EXPECT_EQ(fx->preRenders, 1);
  fx->SetEnabled(false);
  Step();
  // The list covers one frame: with the effect disabled, the earlier two blits are gone.
  EXPECT_TRUE(world().System<engine::RenderSystem>().blits().empty());
}

// A temporary material's parameters survive in the blit record, so a viewer can draw the pass.
TEST_F(MaterialTest, BlitsKeepACopyOfTheirMaterial) {
  auto* cam = MakeWith<engine::Camera>("Main Camera");
  auto* grade = cam->gameObject().AddComponent<engine::ColorGrading>();
  grade->blendAmount = 0.25f;
  grade->lookupTexture = "night";
  Step();
  const auto& blits = world().System<engine::RenderSystem>().blits();
  ASSERT_EQ(blits.size(), 1u);
  // The record holds its own copy, so the values can be read after the effect has finished
  // drawing.
  ASSERT_NE(blits[0].materialCopy, nullptr);
  EXPECT_EQ(blits[0].materialCopy->shader(), "Hidden/ColorGrading");
  EXPECT_FLOAT_EQ(blits[0].materialCopy->GetFloat("_Blend"), 0.25f);
  EXPECT_EQ(blits[0].materialCopy->GetTexture("_LookupTex"), "night");
}

// Materials named in assets/materials.json start with its shader and parameters.
TEST_F(MaterialTest, DescribedMaterialsStartFromTheMaterialsFile) {
  auto m = world().System<engine::Materials>().Get("PumpMachine");
  EXPECT_EQ(m->shader(), "Standard");
  EXPECT_EQ(m->color().ToHex(), "3f6a5a");
  EXPECT_EQ(m->GetColor("_EmissionColor").ToHex(), "0a1a10");
  // An undescribed name still yields a material, only without the described properties.
  EXPECT_FALSE(world().System<engine::Materials>().Get("NotDescribed")->HasProperty("_Color"));

  struct Case {
    const char* json;
    bool ok;
  };
  // The refused cases are a top level that is not an object, then a wrong type or an unreadable
  // colour in one field at a time. All of them are valid JSON, so the refusal comes from Describe
  // and not from the parser.
  const Case cases[] = {
      {R"({"shader": "Dissolve", "color": [1, 0, 0, 0.5], "floats": {"_echoMix": 0.5}})", true},
      {R"({"colors": {"_Tint": "ff8800"}, "mainTexture": "bricks"})", true},
      {R"([1, 2])", false},
      {R"({"shader": 3})", false},
      {R"({"color": "red"})", false},
      {R"({"floats": {"_x": "one"}})", false},
      {R"({"colors": [1]})", false},
      {R"({"mainTexture": 1})", false},
  };
  for (const Case& c : cases) {
    engine::Material mat;
    std::string error;
    EXPECT_EQ(engine::Materials::Describe(nlohmann::json::parse(c.json), mat, error), c.ok)
        << c.json;
    // An error text must be given exactly when the description is refused.
    EXPECT_EQ(error.empty(), c.ok) << c.json;
  }
}
