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
  auto runs = TextMarkup::ParseColorCodes("a[ff0000]b[00ff00]c[-]d[-]e", Rgb(1, 2, 3));
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_EQ(runs[2].color, Rgb(0, 255, 0));
  EXPECT_EQ(runs[3].color, Rgb(255, 0, 0));
  EXPECT_EQ(runs[4].color, Rgb(1, 2, 3));
  // More resets than codes stay on the base colour.
  EXPECT_EQ(TextMarkup::ParseColorCodes("[-][-]x", Color::red).back().color, Color::red);
}

TEST(TextMarkupTest, CodesKeepTheBaseAlphaAndAcceptEitherCase) {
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
  ASSERT_EQ(named.size(), 2u);
  EXPECT_EQ(named[1], (TextRun{"(Auto-save)", Color::red}));

  EXPECT_EQ(TextMarkup::StripRichText("<b>bold</b> <size=20>big</size> <wave>x"),
            "bold big <wave>x");
  EXPECT_EQ(TextMarkup::StripRichText("<color=nosuch>a"), "<color=nosuch>a");
  EXPECT_EQ(TextMarkup::StripRichText("a < b"), "a < b");
}

TEST(TextMetricsTest, FixedAdvanceAndWrapping) {
  using engine::TextMetrics;
  EXPECT_FLOAT_EQ(TextMetrics::LineWidth("abcd", 20), 40.0f);
  // A multi-byte character is one character.
  EXPECT_FLOAT_EQ(TextMetrics::LineWidth("\xC3\xA9t\xC3\xA9", 10), 15.0f);
  auto lines = TextMetrics::Wrap("one two three", 10, 40.0f);  // 8 characters per line
  EXPECT_EQ(lines, (std::vector<std::string>{"one two", "three"}));
  auto broken = TextMetrics::Wrap("abcdefghij", 10, 20.0f);
  EXPECT_EQ(broken, (std::vector<std::string>{"abcd", "efgh", "ij"}));
  EXPECT_EQ(TextMetrics::Wrap("a\nb", 10, 0.0f), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(TextMetrics::Measure("", 10, 0.0f), engine::Vec2(0.0f));
}

class LabelTest : public engine::testing::TestWorld {};

TEST_F(LabelTest, PrintedSizeIgnoresCodesAndWraps) {
  auto* label = MakeWith<Label>("Name");
  label->fontSize = 20;
  label->SetText("[ffdd11]Pistol[-] +2");
  EXPECT_EQ(label->processedText(), "Pistol +2");
  EXPECT_EQ(label->printedSize(), engine::Vec2(90.0f, 20.0f));

  label->lineWidth = 60.0f;  // six characters
  EXPECT_EQ(label->lines(), (std::vector<std::string>{"Pistol", "+2"}));
  EXPECT_EQ(label->printedSize(), engine::Vec2(60.0f, 40.0f));

  label->MakePixelPerfect();
  EXPECT_EQ(label->size, engine::Vec2(60.0f, 40.0f));
}

TEST_F(LabelTest, UpperCaseChangesTheShownTextOnly) {
  auto* label = MakeWith<Label>("Title");
  label->upperCase = true;
  label->SetText("[ff0000]begin[-] new game");
  EXPECT_EQ(label->text(), "[ff0000]begin[-] new game");
  EXPECT_EQ(label->processedText(), "BEGIN NEW GAME");
  EXPECT_EQ(label->runs().front().color, Color::red);
}

TEST_F(LabelTest, EncodingOffShowsTheCodes) {
  auto* label = MakeWith<Label>("Raw");
  label->supportEncoding = false;
  label->SetText("[00ff00]x");
  EXPECT_EQ(label->processedText(), "[00ff00]x");
}

TEST_F(LabelTest, RichTextLabelUsesAngleMarkup) {
  auto* label = MakeWith<RichTextLabel>("Note");
  label->SetText("[00ff00]<#00ff00>ok</color>");
  EXPECT_EQ(label->processedText(), "[00ff00]ok");
  label->upperCase = true;
  EXPECT_EQ(label->processedText(), "[00FF00]OK");
}
