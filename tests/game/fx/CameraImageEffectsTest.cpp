#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/ShaderGlobals.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/testing/TestWorld.h"
#include "game/fx/AdjustableCameraEffect.h"
#include "game/fx/MobileBloom.h"
#include "game/fx/RetroCameraEffect.h"
#include "game/fx/WallVisionOutlineEffect.h"

namespace vorlane {
namespace {

class CameraImageEffectsTest : public engine::testing::TestWorld {
 protected:
  void SetUp() override {
    cam_ = MakeWith<engine::Camera>("MainCamera");
    cam_->gameObject().SetTag("MainCamera");
  }
  engine::RenderSystem& rs() { return world().System<engine::RenderSystem>(); }
  std::vector<int> Passes() {
    std::vector<int> out;
    for (const auto& b : rs().blits()) out.push_back(b.pass);
    return out;
  }
  engine::Camera* cam_ = nullptr;
};

// A 1280 x 720 picture: quarter-size buffers, the bright cut with threshold 0.75 and intensity
// 0.7, a blur across then down with offsets of 6 and 2 pixels, then the glow over the picture.
TEST_F(CameraImageEffectsTest, BloomWorksInQuarterBuffersThroughItsBlurChain) {
  world().System<engine::Screen>().SetSize(1280, 720);
  auto* bloom = cam_->gameObject().AddComponent<MobileBloom>();
  bloom->shader = "Hidden/FastBloom";
  Step();
  ASSERT_EQ(Passes(), (std::vector<int>{1, 2, 2, 0}));
  const auto b = rs().blits();
  EXPECT_EQ(bloom->tempRtA.width, 320);
  EXPECT_EQ(bloom->tempRtA.height, 180);
  EXPECT_EQ(b[0].destination, bloom->tempRtB.name);
  EXPECT_EQ(b[0].destinationWidth, 320);
  EXPECT_EQ(b[1].source, bloom->tempRtB.name);
  EXPECT_EQ(b[1].destination, bloom->tempRtA.name);
  EXPECT_EQ(b[2].destination, bloom->tempRtB.name);
  EXPECT_EQ(b[3].destination, "screen");
  const engine::Vec4 p = b[3].materialCopy->GetVector("_Parameter");
  EXPECT_FLOAT_EQ(p.z, 0.75f);
  EXPECT_NEAR(p.w, 2.8f, 1e-5f);
  EXPECT_EQ(b[3].materialCopy->GetTexture("_Bloom"), bloom->tempRtB.name);
  // The records keep each pass's own offsets.
  const engine::Vec4 across = b[1].materialCopy->GetVector("_OffsetsA");
  EXPECT_FLOAT_EQ(across.x, 6.0f / 1280.0f);
  EXPECT_FLOAT_EQ(across.y, 0.0f);
  EXPECT_FLOAT_EQ(b[1].materialCopy->GetVector("_OffsetsB").x, 2.0f / 1280.0f);
  EXPECT_FLOAT_EQ(b[2].materialCopy->GetVector("_OffsetsA").y, 6.0f / 720.0f);

  bloom->extraBlurry = true;
  Step();
  EXPECT_EQ(Passes(), (std::vector<int>{1, 2, 2, 2, 2, 0}));

  // A new screen size makes the buffers again.
  world().System<engine::Screen>().SetSize(640, 360);
  Step();
  EXPECT_EQ(bloom->tempRtB.width, 160);
  EXPECT_EQ(bloom->tempRtB.height, 90);

  // Switched off, it forgets its buffers and its material.
  bloom->SetEnabled(false);
  Step();
  EXPECT_FALSE(bloom->tempRtA.created);
  EXPECT_FALSE(bloom->hasMaterial());
  EXPECT_TRUE(rs().blits().empty());
}

// A threshold of 1 would divide by zero: nothing glows instead.
TEST_F(CameraImageEffectsTest, BloomAtThresholdOneGlowsNothing) {
  auto* bloom = cam_->gameObject().AddComponent<MobileBloom>();
  bloom->shader = "Hidden/FastBloom";
  for (float t : {1.0f, 1.5f}) {
    bloom->threshhold = t;
    const engine::Vec4 p = bloom->Parameter();
    EXPECT_EQ(p.w, 0.0f) << t;
    EXPECT_TRUE(std::isfinite(p.w)) << t;
  }
  Step();
  EXPECT_TRUE(Logged("leaves nothing to glow"));
  EXPECT_EQ(Passes(), (std::vector<int>{1, 2, 2, 0}));
}

// The strength a tracker drives is the bloom's intensity and the outline's glow; the base has
// none.
TEST_F(CameraImageEffectsTest, StrengthIsEachEffectsOwnValue) {
  auto* base = cam_->gameObject().AddComponent<AdjustableCameraEffect>();
  auto* bloom = cam_->gameObject().AddComponent<MobileBloom>();
  auto* outline = cam_->gameObject().AddComponent<WallVisionOutlineEffect>();
  base->SetStrength(3.0f);
  EXPECT_EQ(base->strength(), 0.0f);
  bloom->SetStrength(1.2f);
  EXPECT_FLOAT_EQ(bloom->intensity, 1.2f);
  EXPECT_FLOAT_EQ(bloom->strength(), 1.2f);
  outline->SetStrength(0.4f);
  EXPECT_FLOAT_EQ(outline->glowStrength, 0.4f);
  EXPECT_FLOAT_EQ(outline->strength(), 0.4f);
}

// An effect without its shader, or with one the device cannot run, switches itself off before
// its first frame and draws nothing.
TEST_F(CameraImageEffectsTest, AnEffectWithoutAUsableShaderSwitchesOff) {
  world().System<engine::ShaderGlobals>().SetSupported("Hidden/Unsupported", false);
  for (const char* shader : {"", "Hidden/Unsupported"}) {
    auto* bloom = cam_->gameObject().AddComponent<MobileBloom>();
    bloom->shader = shader;
    Step();
    EXPECT_FALSE(bloom->enabled()) << shader;
    EXPECT_TRUE(rs().blits().empty()) << shader;
    world().Destroy(bloom);
    Step();
  }
  EXPECT_TRUE(Logged("has no shader"));
  EXPECT_TRUE(Logged("does not run here"));
}

// Two hidden cameras follow the main one: one draws the enemies' layer, one the walls', each
// into a target of the picture's size with its replacement shader; the outline pass reads both.
TEST_F(CameraImageEffectsTest, OutlineDrawsEachLayerIntoItsTargetThenComparesThem) {
  world().System<engine::Screen>().SetSize(800, 600);
  cam_->transform().SetPosition({1, 2, 3});
  auto* outline = cam_->gameObject().AddComponent<WallVisionOutlineEffect>();
  outline->shader = "Hidden/WallVisionOutline";
  outline->occluderShader = "Hidden/Occluder";
  outline->wallVisionLayer = engine::LayerMask::GetMask("EnemyRigidbody");
  outline->occluderLayer = engine::LayerMask::GetMask("Walls");
  outline->glowStrength = 0.8f;
  Step();
  const auto renders = rs().renders();
  ASSERT_EQ(renders.size(), 2u);
  EXPECT_EQ(renders[0].camera, "SilhouetteCamera");
  EXPECT_EQ(renders[0].replacementShader, WallVisionOutlineEffect::SILHOUETTE_SHADER);
  EXPECT_EQ(renders[0].cullingMask, static_cast<int>(outline->wallVisionLayer));
  EXPECT_EQ(renders[0].width, 800);
  EXPECT_EQ(renders[0].height, 600);
  EXPECT_EQ(renders[0].background.a, 0.0f);
  EXPECT_EQ(renders[1].camera, "OccluderCamera");
  EXPECT_EQ(renders[1].replacementShader, "Hidden/Occluder");
  EXPECT_EQ(renders[1].cullingMask, static_cast<int>(outline->occluderLayer));
  ASSERT_NE(outline->silhouetteCamera(), nullptr);
  EXPECT_FALSE(outline->silhouetteCamera()->enabled());
  EXPECT_EQ(outline->silhouetteCamera()->transform().position(), engine::Vec3(1, 2, 3));

  const auto b = rs().blits();
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].destination, "screen");
  EXPECT_EQ(b[0].materialCopy->GetTexture("_Silhouette"), renders[0].target);
  EXPECT_EQ(b[0].materialCopy->GetTexture("_Occluder"), renders[1].target);
  EXPECT_NE(renders[0].target, renders[1].target);
  EXPECT_FLOAT_EQ(b[0].materialCopy->GetFloat("_GlowStrength"), 0.8f);
  EXPECT_FLOAT_EQ(b[0].materialCopy->GetFloat("_Aspect"), 800.0f / 600.0f);
  EXPECT_EQ(cam_->depthTextureMode, engine::DepthTextureMode::DepthNormals);

  // The same two cameras every frame; switched off, they go.
  Step();
  EXPECT_EQ(rs().renders().size(), 2u);
  engine::GameObject* aux = &outline->silhouetteCamera()->gameObject();
  engine::Ref<engine::GameObject> auxRef(aux);
  outline->SetEnabled(false);
  Step();
  EXPECT_FALSE(auxRef);
  EXPECT_TRUE(rs().renders().empty());
}

// A headless game draws no pictures: the cameras' effects do not run at all.
TEST_F(CameraImageEffectsTest, NothingRunsWhileNobodyDrawsThePictures) {
  auto* bloom = cam_->gameObject().AddComponent<MobileBloom>();
  bloom->shader = "Hidden/FastBloom";
  rs().SetImagesWanted(false);
  Step(3);
  EXPECT_TRUE(rs().blits().empty());
  EXPECT_FALSE(bloom->tempRtA.created);
  rs().SetImagesWanted(true);
  Step();
  EXPECT_EQ(rs().blits().size(), 4u);
}

class RetroLookTest : public CameraImageEffectsTest {
 protected:
  void SetUp() override {
    CameraImageEffectsTest::SetUp();
    retro_ = cam_->gameObject().AddComponent<RetroCameraEffect>();
  }
  const engine::Material& Drawn() { return *rs().blits().back().materialCopy; }
  RetroCameraEffect* retro_ = nullptr;
};

// Each picture gets the look's parameters from the fields, scaled as the shader takes them.
TEST_F(RetroLookTest, ParametersFollowTheFields) {
  retro_->randomGlitches = RetroCameraEffect::GlitchDirections::None;
  Step();
  const engine::Material& m = Drawn();
  EXPECT_FLOAT_EQ(m.GetFloat("_ScanlineIntensity"), 0.67f);
  EXPECT_FLOAT_EQ(m.GetFloat("_RadialDistortion"), 0.2f);
  EXPECT_FLOAT_EQ(m.GetFloat("_RadialDistortionCurvature"), 4.0f);
  EXPECT_FLOAT_EQ(m.GetFloat("_DisplacementAmplitude"), 0.001f);
  EXPECT_FLOAT_EQ(m.GetFloat("_DisplacementFrequency"), 100.0f);
  EXPECT_FLOAT_EQ(m.GetFloat("_ChromaticAberration"), 10.0f);
  EXPECT_FLOAT_EQ(m.GetFloat("_Gamma"), 1.0f);
  EXPECT_FLOAT_EQ(m.GetFloat("_StaticIntensity"), 0.5f);
  const float x = m.GetFloat("_OffsetNoiseX");
  EXPECT_GE(x, 0.0f);
  EXPECT_LE(x, 1.0f);
  for (const char* k : {"NOISE_ON", "CHROMATIC_ON", "DISPLACEMENT_ON", "VIGNETTE_ON",
                        "NOISE_BOTTOM_ON", "BOTTOM_STRETCH_ON", "RADIAL_DISTORTION_ON",
                        "SCANLINES_ON"})
    EXPECT_TRUE(m.IsKeywordEnabled(k)) << k;
}

// A glitch jolts the picture only in its directions, by at most a quarter of its amount, and
// the jolt dies away over the next pictures.
TEST_F(RetroLookTest, GlitchJoltsOnlyInItsDirectionsAndDiesAway) {
  using G = RetroCameraEffect::GlitchDirections;
  struct Case {
    G dirs;
    bool x, y;
  };
  for (const Case c : {Case{G::Vertical, false, true}, Case{G::Horizontal, true, false},
                       Case{G::Both, true, true}}) {
    retro_->randomGlitches = c.dirs;
    retro_->glitchFrequency = -100000;  // no glitch of its own while this one is looked at
    float maxX = 0.0f, maxY = 0.0f;
    for (int i = 0; i < 40; ++i) {
      retro_->Glitch(2.0f);
      const engine::Vec4 o = retro_->material().GetVector("_OffsetPos");
      maxX = std::max(maxX, std::abs(o.x));
      maxY = std::max(maxY, std::abs(o.y));
      EXPECT_LE(std::abs(o.x), 0.5f);
      EXPECT_LE(std::abs(o.y), 0.5f);
    }
    EXPECT_EQ(maxX > 0.0f, c.x);
    EXPECT_EQ(maxY > 0.0f, c.y);
    const float before = std::abs(retro_->material().GetVector("_OffsetPos").x) +
                         std::abs(retro_->material().GetVector("_OffsetPos").y);
    Step(30);
    const engine::Vec4 after = retro_->material().GetVector("_OffsetPos");
    EXPECT_LT(std::abs(after.x) + std::abs(after.y), before + 1e-6f);
    EXPECT_LT(std::abs(after.x) + std::abs(after.y), 0.01f);
  }
}

// A fade runs in game time: out at 2 a second from 1 it is at 0 after half a second and calls
// back once; it stands still while time does.
TEST_F(RetroLookTest, FadesRunInGameTimeAndCallBackOnce) {
  int calls = 0;
  retro_->FadeOut(2.0f, [&] { ++calls; });
  world().time().SetTimeScale(0.0f);
  Step(10);
  EXPECT_FLOAT_EQ(retro_->gammaScale, 1.0f);
  world().time().SetTimeScale(1.0f);
  RunFor(0.4f, 0.05f);
  EXPECT_NEAR(retro_->gammaScale, 0.2f, 0.051f);
  EXPECT_EQ(calls, 0);
  RunFor(0.2f, 0.05f);
  EXPECT_EQ(retro_->gammaScale, 0.0f);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(retro_->isFading());
  Step(5);
  EXPECT_EQ(calls, 1);

  retro_->FadeIn(4.0f, [&] { ++calls; });
  EXPECT_EQ(retro_->gammaScale, 0.0f);
  RunFor(0.3f, 0.05f);
  EXPECT_EQ(retro_->gammaScale, 1.0f);
  EXPECT_EQ(calls, 2);
  EXPECT_FLOAT_EQ(Drawn().GetFloat("_Gamma"), 1.0f);
}

}  // namespace
}  // namespace vorlane
