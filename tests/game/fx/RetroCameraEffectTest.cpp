#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShaderGlobals.h"
#include "engine/testing/TestWorld.h"
#include "game/core/ManagerState.h"
#include "game/fx/FXManager.h"
#include "game/fx/RetroCameraEffect.h"

namespace vorlane {
namespace {

class RetroCameraEffectTest : public engine::testing::TestWorld {
 protected:
  void SetUp() override {
    cam_ = MakeWith<engine::Camera>("MainCamera");
    retro_ = cam_->gameObject().AddComponent<RetroCameraEffect>();
    fx_ = MakeWith<FXManager>("Manager");
    world().System<ManagerState>().fxManager = fx_;
  }
  // The shaders of this frame's blits and the material of the last.
  std::vector<std::string> Shaders() {
    Step();
    std::vector<std::string> out;
    for (const auto& b : world().System<engine::RenderSystem>().blits())
      out.push_back(b.materialCopy ? b.materialCopy->shader() : "copy");
    return out;
  }
  engine::Camera* cam_ = nullptr;
  RetroCameraEffect* retro_ = nullptr;
  FXManager* fx_ = nullptr;
};

// The retro look is one pass over the picture, its parts switched by keywords; a colour mode
// is a pass of its own before it. A device without the retro shader shows the colour only.
TEST_F(RetroCameraEffectTest, ColourModeAndRetroLookAreScreenPasses) {
  EXPECT_EQ(Shaders(), std::vector<std::string>{"Hidden/RetroCameraEffect"});
  const auto last = [&] { return world().System<engine::RenderSystem>().blits().back(); };
  EXPECT_TRUE(last().materialCopy->IsKeywordEnabled("SCANLINES_ON"));
  EXPECT_TRUE(last().materialCopy->IsKeywordEnabled("NOISE_ON"));
  EXPECT_EQ(last().destination, "screen");
  retro_->useScanlines = false;
  retro_->useStaticNoise = false;
  EXPECT_EQ(Shaders(), std::vector<std::string>{"Hidden/RetroCameraEffect"});
  EXPECT_FALSE(last().materialCopy->IsKeywordEnabled("SCANLINES_ON"));
  EXPECT_FALSE(last().materialCopy->IsKeywordEnabled("NOISE_ON"));
  EXPECT_TRUE(last().materialCopy->IsKeywordEnabled("VIGNETTE_ON"));

  fx_->SetMode(FXManager::ColorMode::RedHue);
  EXPECT_EQ(Shaders(), (std::vector<std::string>{"Hidden/Tint", "Hidden/RetroCameraEffect"}));
  const auto& tint = world().System<engine::RenderSystem>().blits().front();
  EXPECT_GT(tint.materialCopy->color().r, tint.materialCopy->color().g);
  EXPECT_EQ(tint.destination, world().System<engine::RenderSystem>().blits().back().source);

  world().System<engine::ShaderGlobals>().SetSupported("Hidden/RetroCameraEffect", false);
  fx_->SetMode(FXManager::ColorMode::BlackAndWhite);
  EXPECT_EQ(Shaders(), std::vector<std::string>{"Hidden/Grayscale"});
  fx_->ResetColor();
  EXPECT_EQ(Shaders(), std::vector<std::string>{"copy"});
}

}  // namespace
}  // namespace vorlane
