/*
 * Feeds numbers that are too large, too small or of the wrong kind to the readers that turn JSON
 * into C++ values: Fields, RecordReader, Atlas, PhysicsSettings and the JSON parser beneath them.
 * The danger being tested is silent narrowing, where a huge number becomes a small and plausible
 * one. The tests therefore expect a refusal with a message that names the reason, and several also
 * check that the variable being read keeps its earlier value. Accepted values at the edge of a
 * range sit next to refused ones so that the limits themselves are pinned.
 */
#include <cstdint>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/anim/RecordReader.h"
#include "engine/base/Log.h"
#include "engine/data/Fields.h"
#include "engine/data/JsonRead.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/scene/Layers.h"
#include "engine/ui/Atlas.h"
#include "engine/ui/tween/Tween.h"
#include "tests/engine/data/DataTestFixture.h"

namespace engine {
namespace {

using Json = nlohmann::json;

class NumbersFromFilesTest : public testing::DataTest {
 protected:
  // Reads `text` as the field "v" of a record into `out`; the error line, or "" when read.
  template <typename T>
  std::string ReadField(const std::string& text, T& out) {
    // Without this, back() below could return a line left by an earlier case.
    log.ClearCaptured();
    BuildContext ctx;
    ctx.file = "test.json";
    Json record = Json::parse("{\"v\": " + text + "}");
    Fields f(record, &ctx, nullptr, "Object");
    f.field("v", out);
    if (f.ok()) return "";
    // A refusal that logged nothing gets a text of its own, so it is neither taken for success nor
    // matched by an expected message.
    return log.Captured().empty() ? "(no line)" : log.Captured().back().text;
  }
};

struct Case {
  const char* json;
  const char* error;  // part of the error line; nullptr when the value reads
};

// Runs one table for one target type. The reader is passed as a member pointer, so the same loop
// serves each instantiation of ReadField, and `type` only labels the trace.
template <typename T>
void ExpectCases(NumbersFromFilesTest& t, const char* type, std::initializer_list<Case> cases,
                 std::string (NumbersFromFilesTest::*read)(const std::string&, T&)) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(type) + " " + c.json);
    // Value-initialised afresh for each case, so nothing carries over from the one before.
    T value{};
    const std::string error = (t.*read)(c.json, value);
    if (!c.error) {
      EXPECT_EQ(error, "");
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      // The reason alone is not enough: the line must also name the file and the field, or nobody
      // could find the bad value in a large file.
      EXPECT_NE(error.find("test.json: Object.v"), std::string::npos) << error;
    }
  }
}

TEST_F(NumbersFromFilesTest, FieldsRangeCheckEveryNumberAndNameTheField) {
  // The limits are tested from both sides: -2147483648 reads and -2147483649 does not. 3.0 reads
  // because it is whole although written with a point, while 3.5 and the string "3" fail for their
  // kind, not their range.
  ExpectCases<int>(*this, "int",
                   {{"5", nullptr},
                    {"-2147483648", nullptr},
                    {"3.0", nullptr},
                    {"1e300", "out of range"},
                    {"-1e300", "out of range"},
                    {"2147483648", "out of range"},
                    {"-2147483649", "out of range"},
                    {"18446744073709551615", "out of range"},
                    {"3.5", "expected a whole number"},
                    {"\"3\"", "expected a whole number"}},
                   &NumbersFromFilesTest::ReadField<int>);
  // The message for 256 is matched together with its bounds, so the range shown has to be that of
  // the target type and not that of int.
  ExpectCases<std::uint8_t>(*this, "uint8", {{"255", nullptr}, {"256", "256 is out of range (0 to 255)"}, {"-1", "out of range"}},
                            &NumbersFromFilesTest::ReadField<std::uint8_t>);
  // The two refused values arrive in different forms. 9223372036854775808 is one past the maximum
  // and parses as an unsigned integer, while 9.3e18 parses as a floating-point number, so both
  // ways into the range check are covered.
  ExpectCases<long long>(*this, "long long",
                         {{"9223372036854775807", nullptr},
                          {"9223372036854775808", "out of range"},
                          {"9.3e18", "out of range"}},
                         &NumbersFromFilesTest::ReadField<long long>);
  // 1e39 is an ordinary double but lies above the largest float, about 3.4e38; an unchecked cast
  // could not hold it.
  ExpectCases<float>(*this, "float",
                     {{"1e38", nullptr}, {"-2.5", nullptr}, {"1e39", "out of range"}, {"-1e300", "out of range"}},
                     &NumbersFromFilesTest::ReadField<float>);
  // One bad component refuses the whole vector, and a wrong number of components gets a message of
  // its own.
  ExpectCases<Vec3>(*this, "Vec3", {{"[0, 1, 2]", nullptr}, {"[0, 1e300, 2]", "out of range"}, {"[0, 1]", "3 numbers"}},
                    &NumbersFromFilesTest::ReadField<Vec3>);
  ExpectCases<Quat>(*this, "Quat", {{"[0, 90, 0]", nullptr}, {"[1e40, 0, 0]", "out of range"}},
                    &NumbersFromFilesTest::ReadField<Quat>);
  ExpectCases<Color>(*this, "Color", {{"[1, 0, 0]", nullptr}, {"[1, 0, 1e300]", "out of range"}},
                     &NumbersFromFilesTest::ReadField<Color>);
  // A whole number reads as a bool even at the 64-bit maximum, whereas 1e300 is held as a
  // floating-point value and is refused for its kind, not its range.
  ExpectCases<bool>(*this, "bool", {{"1", nullptr}, {"1e300", "expected true or false"}, {"18446744073709551615", nullptr}},
                    &NumbersFromFilesTest::ReadField<bool>);
  // 4294967297 is 2^32 + 1. Cut to 32 bits it would become 1, which the first case shows to be a
  // valid style, so the range has to be checked before the cast.
  ExpectCases<TweenStyle>(*this, "enum",
                          {{"1", nullptr}, {"\"Loop\"", nullptr}, {"4294967297", "out of range"}, {"1e300", "out of range"}},
                          &NumbersFromFilesTest::ReadField<TweenStyle>);

  int n = 7;
  EXPECT_NE(ReadField("1e300", n), "");
  EXPECT_EQ(n, 7);  // a refused value leaves the default
}

TEST_F(NumbersFromFilesTest, RecordReaderRefusesNumbersOutOfRange) {
  struct RecordCase {
    const char* record;
    const char* error;
  };
  // Cut to a 32-bit int, 4294967295 would turn into -1. The value 2 for "f" fits a float easily
  // and is refused by the bounds passed to Number below.
  const RecordCase cases[] = {
      {R"({"i": 4294967295})", "\"i\": 4294967295 is out of range"},
      {R"({"i": 18446744073709551615})", "\"i\": 18446744073709551615 is out of range"},
      {R"({"f": 1e300})", "\"f\": 1e+300 is out of range"},
      {R"({"f": 2})", "\"f\": 2 is out of range (0 to 1)"},
      {R"({"v": [0, 1e300, 0]})", "\"v\": 1e+300 is out of range"},
      {R"({"v": [0, 1]})", "\"v\": expected [x, y, z]"},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.record);
    log.ClearCaptured();
    int errors = 0;
    Json record = Json::parse(c.record);
    RecordReader r(record, "table.json", "entry", log, errors);
    int i = 3;
    float f = 0.5f;
    Vec3 v(1.0f);
    // Each record holds just one of the three fields, so two of these reads find nothing. The
    // error count of 1 shows that an absent field is no error, and the three values checked
    // afterwards show that neither an absent nor a refused field changes its variable.
    r.Int("i", i);
    r.Number("f", f, 0.0f, 1.0f);
    r.Vector("v", v);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(i, 3);
    EXPECT_EQ(f, 0.5f);
    EXPECT_EQ(v, Vec3(1.0f));
    ASSERT_FALSE(log.Captured().empty());
    EXPECT_NE(log.Captured().back().text.find("table.json: entry: " + std::string(c.error)),
              std::string::npos)
        << log.Captured().back().text;
  }
}

TEST_F(NumbersFromFilesTest, AtlasSizesAndBordersAreChecked) {
  // 4294967296 is 2^32, which would narrow to a width of 0. Negative sizes and borders are refused
  // with the same messages as oversized ones.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"name": "a", "width": 4294967296})", "width must be a whole number of pixels"},
      {R"({"name": "a", "height": -1})", "height must be a whole number of pixels"},
      {R"({"name": "a", "border": [1e300, 0, 0, 0]})", "border must be numbers of pixels"},
      {R"({"name": "a", "border": [0, -2, 0, 0]})", "border must be numbers of pixels"},
  };
  for (const auto& [sprite, error] : cases) {
    SCOPED_TRACE(sprite);
    Atlas atlas("Ui");
    std::string why;
    EXPECT_FALSE(atlas.Load(Json::parse(std::string("{\"sprites\": [") + sprite + "]}"), why));
    EXPECT_NE(why.find(error), std::string::npos) << why;
  }
  // In 32 bits, 2147483647 + 1 would wrap to -2147483648, which is below the sheet width of 4 and
  // would pass a plain comparison.
  Atlas atlas("Ui");
  std::string why;
  // The far edge of a sprite at the largest position is past any sheet, not a wrapped sum.
  EXPECT_FALSE(atlas.Load(Json::parse(R"({"sprites": [{"name": "a", "x": 2147483647, "width": 1}],
                                          "sheet": {"file": "s.png", "size": [4, 4]}})"), why));
  EXPECT_NE(why.find("lies outside the sheet"), std::string::npos) << why;
  EXPECT_FALSE(atlas.Load(Json::parse(R"({"sprites": [], "sheet": {"file": "s.png", "size": [4294967296, 4]}})"), why));
  EXPECT_NE(why.find("sheet must be"), std::string::npos) << why;
  // The same atlas has just refused two documents, so this also shows that a failed Load does not
  // stand in the way of a later good one.
  EXPECT_TRUE(atlas.Load(Json::parse(R"({"sprites": [{"name": "a", "width": 8, "border": [1, 2, 3, 4]}]})"), why));
  ASSERT_NE(atlas.Find("a"), nullptr);
  EXPECT_EQ(atlas.Find("a")->width, 8);
}

TEST_F(NumbersFromFilesTest, PhysicsSettingsRefuseHugeNumbers) {
  // A layer number of 4294967296 would narrow to 0, so the message must quote it in full. The last
  // text is nothing but brackets and has to be stopped by the nesting bound before its content
  // matters.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"gravity": [0, -1e300, 0]})", "\"gravity\" must be three numbers"},
      {R"({"meets": {"Default": [4294967296]}})", "names an unknown layer 4294967296"},
      {"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
       "nested deeper than"},
  };
  for (const auto& [text, error] : cases) {
    SCOPED_TRACE(text);
    log.ClearCaptured();
    const auto file = root / "physics.json";
    WriteRaw(file, text);
    PhysicsSettings settings;
    Layers layers;
    EXPECT_FALSE(settings.Load(file, layers, log));
    EXPECT_TRUE(log.Contains(error));
    // Compared with a freshly built object, so the defaults can change without touching this test.
    EXPECT_EQ(settings.gravity, PhysicsSettings().gravity);
  }
}

TEST_F(NumbersFromFilesTest, NestingIsBoundedOutsideStringsAndComments) {
  const std::string deep = std::string(json_read::MAX_DEPTH + 1, '[') + std::string(json_read::MAX_DEPTH + 1, ']');
  const std::string atLimit = std::string(json_read::MAX_DEPTH, '[') + std::string(json_read::MAX_DEPTH, ']');
  std::string error;
  EXPECT_FALSE(json_read::Parse(deep, error));
  EXPECT_NE(error.find("nested deeper than"), std::string::npos);
  EXPECT_TRUE(json_read::Parse(atLimit, error));
  // Brackets inside a string or a comment open no level, so the depth count has to follow the
  // text's quoting and comments. The two texts with comments pass true as the last argument.
  EXPECT_TRUE(json_read::Parse("[\"" + std::string(500, '[') + "\"]", error));
  EXPECT_TRUE(json_read::Parse("// " + std::string(500, '{') + "\n[1]", error, true));
  EXPECT_TRUE(json_read::Parse("/* " + std::string(500, '{') + " */ [1]", error, true));
  // An unclosed but shallow text must fail with a position, not with the nesting message.
  EXPECT_FALSE(json_read::Parse("[1,", error));
  EXPECT_NE(error.find("line 1, column"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
