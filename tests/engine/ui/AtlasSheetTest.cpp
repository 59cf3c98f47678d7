/*
 * Checks the UI atlas against its picture, and the atlas reader against bad and good JSON. The
 * first test loads the sheet that the "Ui" atlas names, compares its size, samples the middle of
 * every sprite and then compares all the rectangles pairwise. The second needs no World: it feeds
 * JSON text straight to Atlas::Load, then sends a good atlas through ToJson and back.
 */
#include <cmath>

#include <stb_image.h>
#include <gtest/gtest.h>

#include "engine/testing/TestWorld.h"
#include "engine/ui/Atlas.h"
#include "engine/ui/Atlases.h"

namespace {

using AtlasSheetTest = engine::testing::TestWorld;

// The shipped sheet holds every picture where its atlas says, painted in its colour.
TEST_F(AtlasSheetTest, TheUiSheetShowsEachSpriteInItsColourAtItsPlace) {
  engine::Atlas* atlas = world().System<engine::Atlases>().Get("Ui");
  ASSERT_NE(atlas, nullptr);
  ASSERT_EQ(atlas->sheet, "Ui.png");
  int w = 0, h = 0, n = 0;
  const std::string file = (AssetsDir() / "atlases" / atlas->sheet).string();
  // The final 4 asks for four channels whatever the file has, which is why the pixel offset below
  // is multiplied by 4.
  unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &n, 4);
  ASSERT_NE(pixels, nullptr) << file;
  EXPECT_EQ(w, atlas->sheetWidth);
  EXPECT_EQ(h, atlas->sheetHeight);
  ASSERT_FALSE(atlas->sprites().empty());
  for (const engine::AtlasSprite& s : atlas->sprites()) {
    const int x = s.x + s.width / 2, y = s.y + s.height / 2;
    // Both bounds are asserted before the pixel is read, since a sprite past the edge would index
    // outside the buffer.
    ASSERT_LE(s.x + s.width, w) << s.name;
    ASSERT_LE(s.y + s.height, h) << s.name;
    const unsigned char* p = pixels + (static_cast<size_t>(y) * w + x) * 4;
    // Colours are floats from 0 to 1: 0.5 gives 127.5, which rounds to 128. The comparisons allow
    // one step of difference.
    auto byte = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
    EXPECT_NEAR(p[0], byte(s.color.r), 1) << s.name;
    EXPECT_NEAR(p[1], byte(s.color.g), 1) << s.name;
    EXPECT_NEAR(p[2], byte(s.color.b), 1) << s.name;
    EXPECT_NEAR(p[3], byte(s.color.a), 1) << s.name;
  }
  stbi_image_free(pixels);
  // Two pictures never share pixels.
  const auto& all = atlas->sprites();
  for (size_t i = 0; i < all.size(); ++i)
    for (size_t j = i + 1; j < all.size(); ++j) {
      const auto &a = all[i], &b = all[j];
      // Touching edges count as apart: a sprite at x 0 with width 32 ends at 32, where the next
      // may begin.
      bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                   b.y + b.height <= a.y;
      EXPECT_TRUE(apart) << a.name << " / " << b.name;
    }
}

TEST(AtlasSheetFile, ShapesItRefuses) {
  // In order: a sheet that is only a name, a size with one number, a sprite reaching 40 + 32 = 72
  // on a sheet 64 wide, a negative position, and a colour that cannot be read.
  const char* bad[] = {
      R"({"sheet": "Ui.png", "sprites": []})",
      R"({"sheet": {"file": "Ui.png", "size": [64]}, "sprites": []})",
      R"({"sheet": {"file": "Ui.png", "size": [64, 64]},
          "sprites": [{"name": "a", "width": 32, "height": 32, "x": 40, "y": 0}]})",
      R"({"sprites": [{"name": "a", "x": -1}]})",
      R"({"sprites": [{"name": "a", "color": "nope"}]})",
  };
  for (const char* text : bad) {
    engine::Atlas atlas("A");
    std::string error;
    EXPECT_FALSE(atlas.Load(nlohmann::json::parse(text), error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
  engine::Atlas atlas("A");
  std::string error;
  // The sprite ends at 32 + 32 = 64, exactly the sheet's width, which is still accepted.
  ASSERT_TRUE(atlas.Load(nlohmann::json::parse(R"({"sheet": {"file": "A.png", "size": [64, 32]},
      "sprites": [{"name": "a", "width": 32, "height": 32, "x": 32, "y": 0, "color": "ff000080"}]})"),
                         error))
      << error;
  // What it reads it writes back the same.
  engine::Atlas again("A");
  ASSERT_TRUE(again.Load(atlas.ToJson(), error)) << error;
  EXPECT_EQ(again.sheet, "A.png");
  EXPECT_EQ(again.sheetHeight, 32);
  EXPECT_EQ(again.sprites()[0].x, 32);
  // The last two hex digits, 80, are 128 of 255. ToHex leaves alpha out, so it is checked on its
  // own.
  EXPECT_NEAR(again.sprites()[0].color.a, 128 / 255.0f, 1e-3f);
  EXPECT_EQ(again.sprites()[0].color.ToHex(), "ff0000");
}

}  // namespace
