/*
 * Checks the path from font bytes to measured and drawn text: UTF-8 decoding, loading a face,
 * placing pens with kerning, packing glyphs into an atlas and wrapping lines. The plain tests load
 * the shipped font with a Log of their own, while FontsTest goes through the World's Fonts system
 * to check its caching, when it reads the font and what it falls back on. Measurements are mostly
 * compared with each other rather than with fixed numbers, so they state relations that must hold
 * for the face.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Font.h"
#include "engine/ui/Fonts.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextMetrics.h"

using engine::Font;
using engine::Fonts;
using engine::GlyphAtlas;
using engine::TextMetrics;

namespace {

// The same file the World reads by default, so these tests depend on the assets directory being
// present.
std::filesystem::path ShippedFont() {
  return engine::testing::TestWorld::AssetsDir() / Fonts::DEFAULT_FONT;
}

}  // namespace

TEST(Utf8Test, CodePointsAndBrokenSequences) {
  struct Case {
    const char* in;
    std::u32string out;
  };
  // A broken sequence gives one U+FFFD for each byte that cannot be used. In the fifth case C3
  // announces a second byte, but "(" is not one, so C3 is replaced and "(" is read afresh as
  // itself.
  const Case cases[] = {
      {"ab", U"ab"},
      {"\xC3\xA9", U"\u00E9"},
      {"\xE2\x80\xA6!", U"\u2026!"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"\xC3", U"\uFFFD"},                      // cut short
      {"\xC3(", U"\uFFFD("},                    // not a continuation byte
      {"\x80x", U"\uFFFDx"},                    // a lone continuation byte
      {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
      {"\xFF", U"\uFFFD"},
  };
  for (const Case& c : cases) {
    std::string_view s = c.in;
    std::u32string got;
    // NextCodepoint moves i itself, so it must pass at least one byte even on broken input, or
    // this loop would not end.
    for (size_t i = 0; i < s.size();) got += TextMetrics::NextCodepoint(s, i);
    EXPECT_EQ(got, c.out) << c.in;
  }
}

TEST(FontTest, BadFontFilesAreALogLineAndNull) {
  engine::Log log;
  // The errors are expected here, so they are captured for the checks and kept off the console.
  log.SetConsole(false);
  log.StartCapture();
  EXPECT_EQ(Font::Load("/nonexistent/Missing.ttf", log), nullptr);
  EXPECT_TRUE(log.Contains("font file \"/nonexistent/Missing.ttf\" is missing or unreadable"));

  // Nothing at all, a bare version tag, 64 bytes of FF, and another tag with two bytes after it:
  // each ends or fails before a usable table directory.
  std::vector<std::vector<unsigned char>> broken = {
      {}, {0, 1, 0, 0}, std::vector<unsigned char>(64, 0xFF), {'t', 'r', 'u', 'e', 0, 0}};
  // The shipped font cut short: its table directory points past the end.
  std::ifstream in(ShippedFont(), std::ios::binary);
  std::vector<unsigned char> whole((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  // Proves that the shipped file was really read and is longer than the cuts below, which would
  // otherwise run past its end.
  ASSERT_GT(whole.size(), 100000u);
  // The last cut drops a single byte, so even an almost whole file has to be refused.
  for (size_t keep : {size_t{12}, size_t{400}, size_t{4000}, whole.size() - 1})
    broken.emplace_back(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(keep));
  for (const auto& bytes : broken) {
    EXPECT_EQ(Font::FromBytes(bytes, "Broken.ttf", log), nullptr) << bytes.size();
  }
  EXPECT_TRUE(log.Contains("font \"Broken.ttf\" is not a TrueType font"));
}

TEST(FontTest, ShippedFaceMeasuresInPixelHeights) {
  engine::Log log;
  auto font = Font::Load(ShippedFont(), log);
  ASSERT_NE(font, nullptr);
  // Ascent minus descent fills the whole pixel size, and the line height equals it, so this face
  // adds no gap between lines.
  EXPECT_FLOAT_EQ(font->Ascent(20.0f) - font->Descent(20.0f), 20.0f);
  EXPECT_FLOAT_EQ(font->LineHeight(20.0f), 20.0f);
  // Twice the size, twice the advance; digits share one width.
  EXPECT_FLOAT_EQ(font->Advance('W', 40.0f), 2.0f * font->Advance('W', 20.0f));
  EXPECT_FLOAT_EQ(font->Advance('1', 20.0f), font->Advance('8', 20.0f));
  EXPECT_LT(font->Advance('i', 20.0f), font->Advance('m', 20.0f));
  // "AV" is kerned closer; "ab" is not.
  EXPECT_LT(font->Kerning('A', 'V', 20.0f), 0.0f);
  EXPECT_FLOAT_EQ(font->Kerning('a', 'b', 20.0f), 0.0f);
  EXPECT_TRUE(font->HasGlyph(U'\u00E9'));
  EXPECT_FALSE(font->HasGlyph(U'\u4E00'));  // no CJK in this face
}

TEST(FontTest, MetricPlacesThePenWithKerning) {
  engine::Log log;
  auto font = Font::Load(ShippedFont(), log);
  ASSERT_NE(font, nullptr);
  const engine::FontTextMetrics m(*font);
  const auto pens = m.Place("AV\xC3\xA9\t.", 20);
  ASSERT_EQ(pens.size(), 5u);
  // é takes two bytes, 2 and 3, so the tab starts at byte 4 and the full stop at 5: five pens for
  // six bytes.
  const size_t offsets[] = {0, 1, 2, 4, 5};
  for (size_t i = 0; i < pens.size(); ++i) EXPECT_EQ(pens[i].byteOffset, offsets[i]) << i;
  // Kerning is negative for this pair, so V starts a little left of where A's advance ends.
  EXPECT_FLOAT_EQ(pens[1].x, font->Advance('A', 20.0f) + font->Kerning('A', 'V', 20.0f));
  EXPECT_EQ(pens[2].codepoint, U'\u00E9');
  // A tab is as wide as four spaces.
  EXPECT_FLOAT_EQ(pens[4].x - pens[3].x, 4.0f * font->Advance(' ', 20.0f));
  // The width of a line is its last pen position plus the advance of its last character.
  EXPECT_FLOAT_EQ(m.LineWidth("AV\xC3\xA9\t.", 20), pens[4].x + font->Advance('.', 20.0f));
  EXPECT_FLOAT_EQ(m.LineWidth("", 20), 0.0f);
}

TEST(GlyphAtlasTest, GlyphsAreInkedWhereTheirRectanglesSay) {
  engine::Log log;
  auto font = Font::Load(ShippedFont(), log);
  ASSERT_NE(font, nullptr);
  const auto atlas = GlyphAtlas::Build(*font, 32, GlyphAtlas::DefaultCharacters());
  EXPECT_EQ(atlas.width(), GlyphAtlas::WIDTH);
  // The atlas holds one value per pixel, row after row, which is how ink indexes it below.
  ASSERT_EQ(atlas.pixels().size(), static_cast<size_t>(atlas.width() * atlas.height()));
  EXPECT_FLOAT_EQ(atlas.lineHeight(), 32.0f);

  // Adds up the pixel values inside a glyph's rectangle; zero would mean that the rectangle points
  // at an empty part of the atlas.
  const auto ink = [&](const engine::Glyph& g) {
    int sum = 0;
    for (int y = g.y; y < g.y + g.height; ++y)
      for (int x = g.x; x < g.x + g.width; ++x) sum += atlas.pixels()[y * atlas.width() + x];
    return sum;
  };
  for (char32_t cp : {U'A', U'g', U'\u00E9', U'\u2026'}) {
    const engine::Glyph* g = atlas.Find(cp);
    ASSERT_NE(g, nullptr) << static_cast<int>(cp);
    EXPECT_GT(ink(*g), 0) << static_cast<int>(cp);
    EXPECT_FLOAT_EQ(g->advance, font->Advance(cp, 32.0f));
    EXPECT_LE(g->x + g->width, atlas.width());
    EXPECT_LE(g->y + g->height, atlas.height());
  }
  // Offsets are measured from the baseline and grow downwards, so a negative top is above it, and
  // the g reaches below it when top plus height is positive.
  EXPECT_LT(atlas.Find('A')->top, 0.0f);  // above the baseline
  EXPECT_GT(atlas.Find('g')->top + static_cast<float>(atlas.Find('g')->height), 0.0f);  // descender
  // A space has an entry, so Find succeeds, but it covers no pixels.
  EXPECT_EQ(atlas.Find(' ')->width, 0);
  // Characters not in the atlas draw the missing-glyph box.
  EXPECT_EQ(atlas.Find(U'\U0001F600'), nullptr);
  // Find reports a missing character with null, while Get hands back the first glyph. Comparing
  // addresses shows that it is that very entry.
  EXPECT_EQ(&atlas.Get(U'\U0001F600'), &atlas.glyphs().front());
  EXPECT_GT(ink(atlas.Get(U'\U0001F600')), 0);

  // No two glyphs share atlas pixels.
  const auto& all = atlas.glyphs();
  for (size_t i = 0; i < all.size(); ++i)
    for (size_t j = i + 1; j < all.size(); ++j) {
      const auto& a = all[i];
      const auto& b = all[j];
      const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                         b.y + b.height <= a.y;
      EXPECT_TRUE(apart) << static_cast<int>(a.codepoint) << " " << static_cast<int>(b.codepoint);
    }
}

class FontsTest : public engine::testing::TestWorld {};

TEST_F(FontsTest, WorldReadsTheShippedFontAndCachesItsAtlases) {
  auto& fonts = world().System<Fonts>();
  ASSERT_NE(fonts.font(), nullptr);
  // The cast tells the real font's metric from the fixed fallback.
  EXPECT_NE(dynamic_cast<const engine::FontTextMetrics*>(&fonts.metrics()), nullptr);
  const GlyphAtlas* a = fonts.Glyphs(24);
  ASSERT_NE(a, nullptr);
  // The same pointer means that the second request was served from the cache.
  EXPECT_EQ(a, fonts.Glyphs(24));
  EXPECT_EQ(a->pixelSize(), 24);
  // A size beyond the limit is lowered to it rather than refused.
  EXPECT_EQ(fonts.Glyphs(100000)->pixelSize(), GlyphAtlas::MAX_PIXEL_SIZE);
}

TEST_F(FontsTest, TheFontIsReadWhenTheFirstLabelIsMadeNotWhenTextIsFirstMeasured) {
  // FindSystem only looks. System would create Fonts here and spoil the check.
  EXPECT_EQ(world().FindSystem<Fonts>(), nullptr);
  MakeWith<engine::Label>("Title");
  ASSERT_NE(world().FindSystem<Fonts>(), nullptr);
  EXPECT_NE(world().FindSystem<Fonts>()->font(), nullptr);
}

TEST_F(FontsTest, MissingFontFallsBackToTheFixedMetricWithAnError) {
  const auto empty = dataDir() / "no-assets";
  std::filesystem::create_directories(empty);
  // Must come before the label, since making the first label is what reads the font.
  Reset(empty);
  auto* label = MakeWith<engine::Label>("Title");
  label->fontSize = 10;
  label->SetText("abcd");
  EXPECT_EQ(label->printedSize(), engine::Vec2(20.0f, 10.0f));
  EXPECT_TRUE(Logged("is missing or unreadable"));
  EXPECT_TRUE(Logged("no text font: labels are measured with the fixed metric"));
  EXPECT_EQ(world().System<Fonts>().Glyphs(16), nullptr);
}

TEST(FontTest, WrappedLinesFitAndTakeAllTheWordsThatFit) {
  engine::Log log;
  auto font = Font::Load(ShippedFont(), log);
  ASSERT_NE(font, nullptr);
  const engine::FontTextMetrics m(*font);
  const std::string text =
      "The pawnbroker buys junk. He trades skills for vinyls, and he knows where the key to the "
      "pump station is: ask him twice. AVAVAVAVAVAVAVAVAVAVAVAV Caf\xC3\xA9 \xE2\x80\xA6 done";
  for (float width : {60.0f, 100.0f, 200.0f, 333.0f, 520.0f}) {
    SCOPED_TRACE(width);
    const auto lines = m.Wrap(text, 20, width);
    ASSERT_GT(lines.size(), 1u);
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      // Over the width only when one character alone is wider.
      if (line.size() > 1) {
        // The small allowance covers rounding in the summed advances.
        EXPECT_LE(m.LineWidth(line, 20), width + 1e-3f) << line;
      }
      if (i + 1 < lines.size() && lines[i + 1].find(' ') != 0) {
        const std::string& next = lines[i + 1];
        // When the line has no space, find gives npos and substr returns the whole line.
        const std::string firstWord = next.substr(0, next.find(' '));
        // A break between words: the next word would not have fitted.
        const bool brokenWord = text.find(line + next) != std::string::npos;
        // If line and next stand side by side in the text, the cut fell inside a word, as in the
        // long AVAV run. At a break between words the dropped space keeps the joined string from
        // being found.
        if (!brokenWord) {
          EXPECT_GT(m.LineWidth(line + " " + firstWord, 20), width) << line;
        }
      }
      joined += line;
      // Puts back the space that a break between words swallowed, but only where the text has one,
      // so a cut word is joined without it. The result must equal the text, which shows that no
      // character was lost or repeated.
      if (i + 1 < lines.size() && text.find(joined + " ") == 0) joined += " ";
    }
    EXPECT_EQ(joined, text);
  }
}
