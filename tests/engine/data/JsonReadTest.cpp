/*
 * Holds json_read::Parse to the behaviour of nlohmann's strict parser. The first test feeds both
 * the same texts and requires the same verdict and, for accepted texts, the same tree node by
 * node; the one intended difference is the nesting bound. The second test pins how an error
 * message starts, with its line and column.
 */
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/data/JsonRead.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// Same values and the same kind of value at every node (1, 1u and 1.0 compare equal).
void ExpectSameTree(const Json& got, const Json& want, const std::string& at = "$") {
  // A fatal assertion returns from this call only, so a mismatch deep in the tree ends that branch
  // while its siblings are still compared. The path in `at` tells which node failed.
  ASSERT_EQ(got.type(), want.type()) << at;
  if (want.is_object()) {
    ASSERT_EQ(got.size(), want.size()) << at;
    for (auto it = want.begin(); it != want.end(); ++it) {
      // With equal sizes already established, finding each wanted key also proves that there are
      // no extra ones.
      ASSERT_TRUE(got.contains(it.key())) << at << "." << it.key();
      ExpectSameTree(got[it.key()], it.value(), at + "." + it.key());
    }
  } else if (want.is_array()) {
    ASSERT_EQ(got.size(), want.size()) << at;
    for (size_t i = 0; i < want.size(); ++i)
      ExpectSameTree(got[i], want[i], at + "[" + std::to_string(i) + "]");
  } else {
    // Leaves are compared as text because == is too lenient: -0.0 equals 0.0 as a number, but the
    // two print differently.
    EXPECT_EQ(got.dump(), want.dump()) << at;
  }
}

TEST(JsonReadTest, ReadsWhatTheStrictParserReadsAndRefusesWhatItRefuses) {
  // Exactly MAX_DEPTH levels, the deepest text that still reads. The table also wraps it in one
  // more pair of brackets, which must be refused.
  const std::string nested = std::string(json_read::MAX_DEPTH, '[') + std::string(json_read::MAX_DEPTH, ']');
  const std::string texts[] = {
      R"({"a": 1, "b": -2, "c": 2.5, "d": 1e2, "e": 0, "f": [true, false, null], "g": {}, "h": []})",
      R"(["t\u00e9", "\ud83d\ude00", "tab\tand\nline \"quoted\" \\ /", "\u0000", "a string longer than fifteen"])",
      "[18446744073709551615, 9223372036854775808, 9223372036854775807, -9223372036854775808]",
      "[123456789012345678901234567890, -123456789012345678901234567890]",  // beyond 64 bits
      R"([-0.0, 0.5e-3, 1E+2, 1.7976931348623157e308, 5e-324])",
      R"({"k": 1, "k": 2})",
      "\xEF\xBB\xBF{\"after a byte order mark\": 1}",
      " \t\r\n 7 \n",
      "\"alone\"",
      nested,
      // Refused, each for its own reason:
      "[1,]", "{} x", "{\"a\" 1}", "[\"\x01\"]", "[\"\xff\"]", "\"\\ud800\"", "[01]", "NaN", "", " ",
      std::string("{}\0", 3), "[1e400]", "[" + nested + "]", "{\"a\": [1, 2}",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    std::string error;
    const std::optional<Json> got = json_read::Parse(text, error);
    // The strict parser supplies the expected result, so a new text can be added to the table
    // without saying whether it is valid.
    bool strictOk = true;
    Json want;
    try {
      want = Json::parse(text);
    } catch (const Json::exception&) {
      strictOk = false;
    }
    // The nesting bound refuses what the strict parser alone would take.
    if (text == "[" + nested + "]") strictOk = false;
    ASSERT_EQ(got.has_value(), strictOk) << error;
    if (got) ExpectSameTree(*got, want);
    else EXPECT_FALSE(error.empty());
  }
}

TEST(JsonReadTest, ARefusedDocumentSaysWhereAndWhy) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Positions count from 1. In the first text the stray ] follows two spaces on the third line,
  // hence column 3; in the second the object takes eight characters and a space the ninth, so x is
  // at column 10.
  const Case cases[] = {
      {"{\n  \"a\": [1,\n  ]\n}", "line 3, column 3: syntax error while parsing value"},
      {"{\"a\": 1} x", "line 1, column 10: syntax error while parsing value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(json_read::Parse(c.text, error));
    // Searching backwards from position 0 matches at the start only, so the rest of the library's
    // message is left open.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

}  // namespace
}  // namespace engine
