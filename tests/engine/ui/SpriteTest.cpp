/*
 * Checks how sprites compute their drawn rectangle, fill and size, and how atlases supply the
 * pictures behind them. Most tests set properties and read the result at once, with no frame in
 * between. TestAtlas fills an atlas in memory, while the last test writes JSON files and lets the
 * atlas system load them by name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/testing/TestWorld.h"
#include "engine/ui/Atlases.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

using engine::Atlas;
using engine::Atlases;
using engine::FillDirection;
using engine::Rect;
using engine::Sprite;
using engine::SpriteType;

class SpriteTest : public engine::testing::TestWorld {
 protected:
  // The entry 01 is added before 00 on purpose: the name listing test needs insertion order and
  // sorted order to differ.
  Atlas& TestAtlas() {
    Atlas& a = world().System<Atlases>().Add("Test");
    a.Add({"reticle - 01", 32, 32, {}});
    a.Add({"button - ok", 120, 40, {8, 8, 8, 8}});
    a.Add({"reticle - 00", 30, 30, {}});
    a.Add({"stun burst - 00", 16, 16, {}});
    return a;
  }
};

TEST_F(SpriteTest, FilledSpriteShowsItsFillAlongTheDirection) {
  auto* s = MakeWith<Sprite>("Bar");
  s->size = {200.0f, 20.0f};
  s->type = SpriteType::Filled;
  // A quarter of the 200 width is 50, drawn from the left edge at -100. Inverted, it is drawn from
  // the right edge, so it starts at 100 - 50 = 50. Vertically, a quarter of 20 is 5, from the
  // bottom.
  s->SetFillAmount(0.25f);
  EXPECT_EQ(s->drawnRect(), (Rect{-100.0f, -10.0f, 50.0f, 20.0f}));
  s->invert = true;
  EXPECT_EQ(s->drawnRect(), (Rect{50.0f, -10.0f, 50.0f, 20.0f}));
  s->fillDirection = FillDirection::Vertical;
  s->invert = false;
  EXPECT_EQ(s->drawnRect(), (Rect{-100.0f, -10.0f, 200.0f, 5.0f}));
  // Only filled sprites cut their rectangle.
  s->type = SpriteType::Simple;
  EXPECT_EQ(s->drawnRect(), s->localRect());
}

TEST_F(SpriteTest, FillAmountIsClamped) {
  auto* s = MakeWith<Sprite>("Ring");
  // NaN is in the list because it fails every ordinary comparison and can slip through a plain
  // clamp; it has to become 0. The first pair is spelled out so that the braces after it take its
  // type.
  for (auto [in, out] : {std::pair{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.4f, 0.4f}, {NAN, 0.0f}}) {
    s->SetFillAmount(in);
    EXPECT_EQ(s->fillAmount(), out) << in;
  }
}

TEST_F(SpriteTest, PixelPerfectTakesThePictureSize) {
  Atlas& atlas = TestAtlas();
  auto* s = MakeWith<Sprite>("Icon");
  // The position snaps to whole units: 10.4 becomes 10 and -3.6 becomes -4, and z is set to 0.
  s->transform().SetLocalPosition({10.4f, -3.6f, 2.0f});
  s->SetAtlas(&atlas);
  s->SetSpriteName("reticle - 01");
  s->MakePixelPerfect();
  EXPECT_EQ(s->size, engine::Vec2(32.0f, 32.0f));
  EXPECT_EQ(s->transform().localPosition(), engine::Vec3(10.0f, -4.0f, 0.0f));

  // A sliced sprite keeps its size but not below its borders.
  s->type = SpriteType::Sliced;
  s->SetSpriteName("button - ok");
  // The left and right borders need 8 + 8 = 16, so the width of 10.2 is raised to 16. The height
  // of 300 is already above its 16 and stays.
  s->size = {10.2f, 300.0f};
  s->MakePixelPerfect();
  EXPECT_EQ(s->size, engine::Vec2(16.0f, 300.0f));
}

TEST_F(SpriteTest, AtlasListsNamesByPrefix) {
  Atlas& atlas = TestAtlas();
  EXPECT_EQ(atlas.NamesWithPrefix("reticle"),
            (std::vector<std::string>{"reticle - 01", "reticle - 00"}));
  EXPECT_EQ(atlas.NamesWithPrefix("reticle", true),
            (std::vector<std::string>{"reticle - 00", "reticle - 01"}));
  EXPECT_TRUE(atlas.NamesWithPrefix("nothing").empty());
}

TEST_F(SpriteTest, AtlasFilesLoadAndBadOnesAreLogged) {
  auto dir = dataDir() / "assets";
  std::filesystem::create_directories(dir / "atlases");
  // The stream is a temporary, so the file is closed at the end of the statement and complete
  // before anything loads it. The files are written before Reset, which is given their directory.
  std::ofstream(dir / "atlases" / "Icons.json")
      << R"({"sprites": [{"name": "loot - pistol01", "width": 64, "height": 48}]})";
  // This sprite has no name, so the whole atlas is refused: Get returns null and the log mentions
  // the file.
  std::ofstream(dir / "atlases" / "Broken.json") << R"({"sprites": [{"width": 3}]})";
  Reset(dir);
  Atlases& atlases = world().System<Atlases>();
  Atlas* icons = atlases.Get("Icons");
  ASSERT_NE(icons, nullptr);
  ASSERT_NE(icons->Find("loot - pistol01"), nullptr);
  EXPECT_EQ(icons->Find("loot - pistol01")->height, 48);
  EXPECT_EQ(atlases.Get("Broken"), nullptr);
  EXPECT_TRUE(Logged("atlases/Broken.json"));
  EXPECT_EQ(atlases.Get("Missing"), nullptr);

  auto* image = MakeWith<engine::Image>("Icon");
  // An Image takes its atlas by name, where the sprite above was given a pointer.
  image->SetAtlas("Icons");
  image->SetSpriteName("loot - pistol01");
  image->MakePixelPerfect();
  EXPECT_EQ(image->size, engine::Vec2(64.0f, 48.0f));
}
