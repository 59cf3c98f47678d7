/*
 * Checks colour parsing and printing as hex text, scaling and blending, and conversion to and from
 * hue, saturation and value. Computed channels are compared within one millionth, while hex text
 * and outputs that must stay untouched are compared exactly. Feeding printed text back to the
 * parser ties the two directions together.
 */
#include "engine/base/Color.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

void ExpectColorNear(const Color& a, const Color& b) {
  EXPECT_NEAR(a.r, b.r, 1e-6f);
  EXPECT_NEAR(a.g, b.g, 1e-6f);
  EXPECT_NEAR(a.b, b.b, 1e-6f);
  EXPECT_NEAR(a.a, b.a, 1e-6f);
}

TEST(ColorTest, FromHexParsesSixAndEightDigits) {
  struct Case {
    const char* text;
    Color color;
  };
  const Case good[] = {
      {"ff0000", Color::red},
      {"FF8000", {1.0f, 128 / 255.0f, 0.0f, 1.0f}},
      {"00ff0080", {0.0f, 1.0f, 0.0f, 128 / 255.0f}},
      {"aBcDeF", {171 / 255.0f, 205 / 255.0f, 239 / 255.0f, 1.0f}},
      {"00000000", Color::clear},
  };
  for (const Case& c : good) {
    Color out;
    EXPECT_TRUE(Color::FromHex(c.text, out)) << c.text;
    ExpectColorNear(out, c.color);
  }
  const char* bad[] = {"",        "ff00",    "ff0000f", "ff0000fff", "gg0000",
                       "#ff0000", " ff0000", "ff 000",  "ff00-0"};
  for (const char* text : bad) {
    // The blue preset is a marker: rejected text must leave the output as it was, not half
    // written.
    Color out = Color::blue;
    EXPECT_FALSE(Color::FromHex(text, out)) << '"' << text << '"';
    EXPECT_EQ(out, Color::blue) << text;
  }
}

TEST(ColorTest, ToHexIsLowerCaseClampedAndRounded) {
  EXPECT_EQ(Color::white.ToHex(), "ffffff");
  EXPECT_EQ(Color::FromBytes(18, 52, 171).ToHex(), "1234ab");
  // 2.0 clamps to ff and -1.0 to 00, and the alpha of 0.5 does not appear in the text.
  EXPECT_EQ((Color{2.0f, -1.0f, 0.0f, 0.5f}).ToHex(), "ff0000");
  EXPECT_EQ(Color::gray.ToHex(), "808080");  // 127.5 rounds to the even 128
  Color back;
  ASSERT_TRUE(Color::FromHex(Color::FromBytes(7, 200, 99).ToHex(), back));
  EXPECT_EQ(back.ToHex(), "07c863");
}

TEST(ColorTest, ArithmeticLerpAndHsv) {
  ExpectColorNear(Color::red * 1.5f, {1.5f, 0, 0, 1.5f});
  ExpectColorNear(Lerp(Color::black, Color::white, 0.25f), {0.25f, 0.25f, 0.25f, 1});
  ExpectColorNear(Lerp(Color::black, Color::white, 4.0f), Color::white);
  ExpectColorNear(Color::HSVToRGB(1.0f / 3, 1, 1), Color::green);
  // The low channel is 0.8 * (1 - 0.5) = 0.4, and hue 0.5 is cyan, so red is the low one.
  ExpectColorNear(Color::HSVToRGB(0.5f, 0.5f, 0.8f), {0.4f, 0.8f, 0.8f, 1});
  float h, s, v;
  Color::RGBToHSV({0.4f, 0.8f, 0.8f, 1}, h, s, v);
  EXPECT_NEAR(h, 0.5f, 1e-6f);
  EXPECT_NEAR(s, 0.5f, 1e-6f);
  EXPECT_NEAR(v, 0.8f, 1e-6f);
}

}  // namespace
}  // namespace engine
