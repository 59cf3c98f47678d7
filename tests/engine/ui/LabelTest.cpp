/*
 * Checks how marked-up text becomes coloured runs, lines and placed characters. The TextMarkup
 * tests cover the two notations on their own, square-bracket codes and angle-bracket tags, and the
 * metric test uses the fixed metric so that widths can be worked out by hand. The Label tests then
 * join the parts: SetText keeps the source, and the runs, processed text, lines and sizes are
 * derived from it and from the label's current settings.
 */
#include <gtest/gtest.h>

#include "engine/testing/TestWorld.h"
#include "engine/ui/Label.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/TextMarkup.h"
#include "engine/ui/TextMetrics.h"

using engine::Color;
using engine::Label;
using engine::RichTextLabel;
using engine::TextMarkup;
using engine::TextRun;

namespace {

// Takes the colour as bytes but alpha as a float, because the codes carry only red, green and
// blue.
Color Rgb(int r, int g, int b, float a = 1.0f) {
  Color c = Color::FromBytes(r, g, b);
  c.a = a;
  return c;
}

}  // namespace

TEST(TextMarkupTest, ColourCodesSplitTheTextIntoRuns) {
  auto runs = TextMarkup::ParseColorCodes("[00ff00]+5 [ffffff]Armor", Color::white);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0], (TextRun{"+5 ", Rgb(0, 255, 0)}));
  EXPECT_EQ(runs[1], (TextRun{"Armor", Color::white}));
}

TEST(TextMarkupTest, ResetCodeGoesBackToThePreviousColour) {
  // Colours nest like a stack: red and then green are put on the base, the first [-] returns to
  // red and the second to the base.
  auto runs = TextMarkup::ParseColorCodes("a[ff0000]b[00ff00]c[-]d[-]e", Rgb(1, 2, 3));
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_EQ(runs[2].color, Rgb(0, 255, 0));
  EXPECT_EQ(runs[3].color, Rgb(255, 0, 0));
  EXPECT_EQ(runs[4].color, Rgb(1, 2, 3));
  // More resets than codes stay on the base colour.
  EXPECT_EQ(TextMarkup::ParseColorCodes("[-][-]x", Color::red).back().color, Color::red);
}

TEST(TextMarkupTest, CodesKeepTheBaseAlphaAndAcceptEitherCase) {
  // Six digits hold no alpha, so the base colour's 0.5 must carry over into the run.
  auto runs = TextMarkup::ParseColorCodes("[99FF00]$ 5", Rgb(255, 255, 255, 0.5f));
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].color, Rgb(0x99, 0xff, 0x00, 0.5f));
  EXPECT_EQ(runs[0].text, "$ 5");
}

TEST(TextMarkupTest, BracketsThatAreNotCodesStayText) {
  struct Case {
    const char* in;
    const char* plain;
  };
  // What is not a complete code has to come out unchanged, since players would otherwise lose text
  // that merely contains brackets.
  const Case cases[] = {
      {"[12345]x", "[12345]x"},    // five digits
      {"[gggggg]x", "[gggggg]x"},  // not hex
      {"[00ff00", "[00ff00"},      // unclosed
      {"[b]bold", "[b]bold"},      // no styles in this markup
      {"[00ff00]", ""},            // only a code
      {"a[-]b", "ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(TextMarkup::StripColorCodes(c.in), c.plain) << c.in;
}

TEST(TextMarkupTest, RichTextColoursAndTags) {
  auto runs = TextMarkup::ParseRichText("Use <#ffaa00>First Aid</color> now", Color::white);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[1], (TextRun{"First Aid", Rgb(0xff, 0xaa, 0x00)}));
  EXPECT_EQ(runs[2].color, Color::white);

  auto named = TextMarkup::ParseRichText("\n<color=red>(Auto-save)", Color::white);
  // The newline before the tag is a run of its own. The tag is not closed, so red lasts to the end
  // of the text.
  ASSERT_EQ(named.size(), 2u);
  EXPECT_EQ(named[1], (TextRun{"(Auto-save)", Color::red}));

  // Known tags are removed even when they do not affect colour, while an unknown tag or colour
  // name stays as text.
  EXPECT_EQ(TextMarkup::StripRichText("<b>bold</b> <size=20>big</size> <wave>x"),
            "bold big <wave>x");
  EXPECT_EQ(TextMarkup::StripRichText("<color=nosuch>a"), "<color=nosuch>a");
  EXPECT_EQ(TextMarkup::StripRichText("a < b"), "a < b");
}

TEST(TextMetricsTest, FixedAdvanceAndWrapping) {
  const engine::FixedTextMetrics m;
  // Each character is half the font size wide: 4 times 10 is 40.
  EXPECT_FLOAT_EQ(m.LineWidth("abcd", 20), 40.0f);
  // A multi-byte character is one character.
  EXPECT_FLOAT_EQ(m.LineWidth("\xC3\xA9t\xC3\xA9", 10), 15.0f);
  // The tab counts as four characters, so this is 6 times 5.
  EXPECT_FLOAT_EQ(m.LineWidth("a\tb", 10), 30.0f);
  // "one two" takes 7 of the 8 places, and "three" would need 6 more.
  auto lines = m.Wrap("one two three", 10, 40.0f);  // 8 characters per line
  EXPECT_EQ(lines, (std::vector<std::string>{"one two", "three"}));
  // Only 4 characters fit in 20, so a word longer than that is cut.
  auto broken = m.Wrap("abcdefghij", 10, 20.0f);
  EXPECT_EQ(broken, (std::vector<std::string>{"abcd", "efgh", "ij"}));
  // The tail of a broken word takes the next words that fit.
  EXPECT_EQ(m.Wrap("abcdef gh ijklmn", 10, 20.0f),
            (std::vector<std::string>{"abcd", "ef", "gh", "ijkl", "mn"}));
  // A width of zero turns wrapping off, and only newlines break the text.
  EXPECT_EQ(m.Wrap("a\nb", 10, 0.0f), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(m.Wrap("a\n\nb", 10, 40.0f), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(m.Measure("", 10, 0.0f), engine::Vec2(0.0f));
  // The widest line is 3 times 5, and the height is two lines of 10 with a spacing of 2 between
  // them.
  EXPECT_EQ(m.Measure("ab\ncde", 10, 0.0f, 2.0f), engine::Vec2(15.0f, 22.0f));
}

class LabelTest : public engine::testing::TestWorld {};

TEST_F(LabelTest, PrintedSizeIgnoresCodesAndWraps) {
  auto* label = MakeWith<Label>("Name");
  label->fontSize = 20;
  label->SetText("[ffdd11]Pistol[-] +2");
  EXPECT_EQ(label->processedText(), "Pistol +2");
  // DejaVu Sans at 20 px: a line is 20 px tall.
  const engine::Vec2 one = label->printedSize();
  EXPECT_NEAR(one.x, 76.5185f, 1e-3f);
  EXPECT_FLOAT_EQ(one.y, 20.0f);

  // The whole text is about 76.5 wide, so it no longer fits. The new width takes effect without
  // another SetText.
  label->lineWidth = 60.0f;
  EXPECT_EQ(label->lines(), (std::vector<std::string>{"Pistol", "+2"}));
  const engine::Vec2 two = label->printedSize();
  EXPECT_NEAR(two.x, 45.7299f, 1e-3f);
  EXPECT_FLOAT_EQ(two.y, 40.0f);

  label->MakePixelPerfect();
  // The size becomes whole pixels: 45.73 turns into 46.
  EXPECT_EQ(label->size, engine::Vec2(46.0f, 40.0f));
}

TEST_F(LabelTest, LayoutPlacesEachCharacterWithItsRunColour) {
  auto* label = MakeWith<Label>("Price");
  label->fontSize = 20;
  label->spacingY = 4.0f;
  label->lineWidth = 40.0f;
  label->color = Color::white;
  label->SetText("[00ff00]ab[-] cd");  // breaks after "ab"
  const auto& m = label->metrics();
  const auto glyphs = label->Layout();
  // "ab cd" has five characters once the codes are gone.
  ASSERT_EQ(glyphs.size(), 4u);  // the space at the break is not drawn
  const float firstBaseline = m.Ascent(20);
  struct Expect {
    char32_t cp;
    float x;
    float baseline;
    Color color;
  };
  const Expect expect[] = {
      {'a', 0.0f, firstBaseline, Rgb(0, 255, 0)},
      {'b', m.Advance('a', 'b', 20), firstBaseline, Rgb(0, 255, 0)},
      {'c', 0.0f, firstBaseline + 24.0f, Color::white},
      {'d', m.Advance('c', 'd', 20), firstBaseline + 24.0f, Color::white},
  };
  for (size_t i = 0; i < glyphs.size(); ++i) {
    EXPECT_EQ(glyphs[i].codepoint, expect[i].cp) << i;
    // Positions are pens on the baseline. x starts again at 0 on the second line, and y grows by
    // 24, the line's 20 plus a spacing of 4.
    EXPECT_FLOAT_EQ(glyphs[i].pen.x, expect[i].x) << i;
    EXPECT_FLOAT_EQ(glyphs[i].pen.y, expect[i].baseline) << i;
    EXPECT_EQ(glyphs[i].color, expect[i].color) << i;
  }
  // The expected baselines come from the same metric as the layout, so this checks on its own that
  // the ascent lies within the line.
  EXPECT_GT(firstBaseline, 10.0f);
  EXPECT_LT(firstBaseline, 20.0f);
}

TEST_F(LabelTest, UpperCaseChangesTheShownTextOnly) {
  auto* label = MakeWith<Label>("Title");
  label->upperCase = true;
  label->SetText("[ff0000]begin[-] new game");
  EXPECT_EQ(label->text(), "[ff0000]begin[-] new game");
  // Codes are still recognised with upper case on, so only the visible characters change and the
  // run keeps its red.
  EXPECT_EQ(label->processedText(), "BEGIN NEW GAME");
  EXPECT_EQ(label->runs().front().color, Color::red);
}

TEST_F(LabelTest, EncodingOffShowsTheCodes) {
  auto* label = MakeWith<Label>("Raw");
  label->supportEncoding = false;
  label->SetText("[00ff00]x");
  // With encoding off the codes are ordinary characters and are shown as typed.
  EXPECT_EQ(label->processedText(), "[00ff00]x");
}

TEST_F(LabelTest, RichTextLabelUsesAngleMarkup) {
  auto* label = MakeWith<RichTextLabel>("Note");
  label->SetText("[00ff00]<#00ff00>ok</color>");
  // Square brackets mean nothing to this label, so that code stays visible and only the angle tags
  // are removed.
  EXPECT_EQ(label->processedText(), "[00ff00]ok");
  label->upperCase = true;
  // Set after SetText, upper case still applies, and it also changes the bracketed text, which is
  // plain here.
  EXPECT_EQ(label->processedText(), "[00FF00]OK");
}
