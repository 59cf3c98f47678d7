/*
 * Covers the small key-value store kept in prefs.json: values live in a Prefs object, reach the
 * disk on Save and are read back when a new Prefs is built on the same paths. The tests therefore
 * build a second object whenever they need to know what was really written. The remaining tests
 * put a damaged, oversized or missing file, or a folder, in its place and expect empty prefs, with
 * a log line except when there is simply no file.
 */
#include "engine/data/Prefs.h"

#include <bit>
#include <cstdint>

#include "tests/engine/data/DataTestFixture.h"

namespace engine {
namespace {

class PrefsTest : public testing::DataTest {
 protected:
  std::filesystem::path PrefsFile() const { return DataFile("prefs.json"); }
};

TEST_F(PrefsTest, ValuesSurviveASaveAndOnlyASave) {
  {
    Prefs prefs(paths());
    EXPECT_FALSE(prefs.HasKey("MasterVolume"));
    prefs.SetFloat("MasterVolume", 0.1f);
    prefs.SetString("EnemiesEnabled", "true");
    // The length of 9 keeps the zero byte and the e after it, along with a quote, a backslash and
    // a newline that JSON has to escape.
    prefs.SetString("Odd", std::string("a\"b\\c\nd\0e", 9));
    prefs.SetInt("Slot", -3);
    prefs.SetInt("Gone", 1);
    prefs.DeleteKey("Gone");
    ASSERT_TRUE(prefs.Save());
    // Set after the save and dropped with the object, so leaving the scope must not write.
    prefs.SetInt("Unsaved", 1);
  }
  Prefs prefs(paths());
  // Compared as bits, so a value that merely prints like 0.1 after its trip through text would
  // fail.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(prefs.GetFloat("MasterVolume")),
            std::bit_cast<std::uint32_t>(0.1f));
  EXPECT_EQ(prefs.GetString("EnemiesEnabled"), "true");
  EXPECT_EQ(prefs.GetString("Odd"), std::string("a\"b\\c\nd\0e", 9));
  EXPECT_EQ(prefs.GetInt("Slot"), -3);
  EXPECT_FALSE(prefs.HasKey("Gone"));
  EXPECT_FALSE(prefs.HasKey("Unsaved"));
  EXPECT_TRUE(log.Captured().empty());

  prefs.DeleteAll();
  EXPECT_FALSE(prefs.HasKey("Slot"));
  ASSERT_TRUE(prefs.Save());
  // A new object reads the disk again, which shows that the emptied state was saved and not just
  // held in memory.
  EXPECT_FALSE(Prefs(paths()).HasKey("Slot"));
}

TEST_F(PrefsTest, AKeyReadAsAnotherTypeGivesTheDefault) {
  Prefs prefs(paths());
  prefs.SetInt("MusicVolume", 80);
  prefs.SetString("ForceTouchEnabled", "true");
  prefs.SetFloat("SoundFxVolume", 0.5f);
  // Nothing is converted, not even the integer 80 to a float. Each default differs from the stored
  // value, so a conversion could not pass for a default.
  EXPECT_EQ(prefs.GetFloat("MusicVolume", 7.0f), 7.0f);
  EXPECT_EQ(prefs.GetInt("ForceTouchEnabled", 9), 9);
  EXPECT_EQ(prefs.GetString("SoundFxVolume", "d"), "d");
  EXPECT_EQ(prefs.GetInt("Missing", 4), 4);
  EXPECT_TRUE(prefs.HasKey("MusicVolume"));
}

TEST_F(PrefsTest, AFileAboveTheCapIsRefusedUnreadAndAFolderIsNamed) {
  std::string text = R"({"version":1,"values":{"Slot":{"int":2}}})";
  // Trailing spaces keep the JSON valid, so size alone decides. This file is exactly
  // MAX_FILE_BYTES long and reads; the one below is a single byte longer and gives the default 0
  // instead of 2.
  WriteRaw(PrefsFile(), text + std::string(Prefs::MAX_FILE_BYTES - text.size(), ' '));
  EXPECT_EQ(Prefs(paths()).GetInt("Slot", 0), 2);
  EXPECT_TRUE(log.Captured().empty());
  WriteRaw(PrefsFile(), text + std::string(Prefs::MAX_FILE_BYTES - text.size() + 1, ' '));
  EXPECT_EQ(Prefs(paths()).GetInt("Slot", 0), 0);
  EXPECT_TRUE(log.Contains("larger than the 1048576 bytes allowed"));

  std::filesystem::remove(PrefsFile());
  std::filesystem::create_directories(PrefsFile());
  // Drops the size message, so the match below can come only from reading the folder.
  log.ClearCaptured();
  EXPECT_FALSE(Prefs(paths()).HasKey("Slot"));
  EXPECT_TRUE(log.Contains("prefs.json can't be read: it is a folder"));
}

class DamagedPrefsTest : public testing::DataTest,
                         public ::testing::WithParamInterface<std::string> {};

// Each text must give exactly one error line and empty prefs. The damaged file stays byte for byte
// as it was, so it can still be rescued by hand until a Save replaces it.
TEST_P(DamagedPrefsTest, GivesEmptyPrefsAndKeepsTheFileUntilTheNextSave) {
  const auto file = DataFile("prefs.json");
  WriteRaw(file, GetParam());
  Prefs prefs(paths());
  EXPECT_FALSE(prefs.HasKey("MasterVolume"));
  ASSERT_EQ(log.Captured().size(), 1u);
  EXPECT_EQ(log.Captured()[0].level, LogLevel::Error);
  EXPECT_TRUE(log.Contains("prefs.json"));
  EXPECT_EQ(ReadRaw(file), GetParam());

  prefs.SetFloat("MasterVolume", 50.0f);
  ASSERT_TRUE(prefs.Save());
  EXPECT_EQ(Prefs(paths()).GetFloat("MasterVolume"), 50.0f);
}

// In order: an empty file, one cut off in the middle, a version that is not accepted, a value that
// does not match its type name, a type name prefs do not hold, and a bare value without a type
// name.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedPrefsTest,
    ::testing::Values("", "{\"version\":1,\"values\":{\"MasterVolume\":",
                      R"({"version":3,"values":{}})",
                      R"({"version":1,"values":{"MasterVolume":{"float":"loud"}}})",
                      R"({"version":1,"values":{"MasterVolume":{"vec3":[1,2,3]}}})",
                      R"({"version":1,"values":{"MasterVolume":80}})"));

TEST_F(PrefsTest, NoFileIsEmptyWithoutComplaint) {
  Prefs prefs(paths());
  EXPECT_FALSE(prefs.HasKey("MasterVolume"));
  EXPECT_TRUE(log.Captured().empty());
}

TEST_F(PrefsTest, FailedSaveIsReported) {
  // A folder with something in it occupies the file's place, so the finished text cannot be moved
  // there.
  std::filesystem::create_directories(DataFile("prefs.json") / "x");
  Prefs prefs(paths());
  prefs.SetInt("a", 1);
  EXPECT_FALSE(prefs.Save());
  EXPECT_TRUE(log.Contains("prefs.json"));
}

}  // namespace
}  // namespace engine
