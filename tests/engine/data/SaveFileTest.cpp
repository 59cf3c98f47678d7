/*
 * Tests save files from end to end: typed values are set under tags in a SaveFile, written as JSON
 * below the data folder and read back by Load, which returns nothing unless the whole file is
 * sound. The first group checks that values and their types survive exactly, the next that
 * damaged, oversized or half-written files are refused with a log line and the last good save
 * stays. The rest covers the static file operations such as listing, copying and deleting, which
 * share one rule against paths leaving their root. WriteRaw and ReadRaw plant and inspect files
 * without going through SaveFile.
 */
#include "engine/data/SaveFile.h"

#include <bit>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/data/FileIO.h"
#include "tests/engine/data/DataTestFixture.h"

namespace engine {
namespace {

using testing::DataTest;

// Lets floats be compared by their bits: == would treat -0.0 and 0.0 as equal.
std::uint32_t Bits(float f) {
  return std::bit_cast<std::uint32_t>(f);
}

// Values that text tends to spoil. 0.1f and a third have no exact decimal of a few digits, and
// 16777217 is 2^24 + 1, which a float already rounds to 16777216. The smallest and largest values
// test both ends of the exponent, and JSON has no number for the infinities and NaN, so those need
// a form of their own in the file.
const std::vector<float> AWKWARD_FLOATS = {
    0.1f,
    1.0f / 3.0f,
    -0.0f,
    16777217.0f,
    std::numeric_limits<float>::denorm_min(),
    std::numeric_limits<float>::min(),
    std::numeric_limits<float>::max(),
    std::numeric_limits<float>::lowest(),
    std::numeric_limits<float>::epsilon(),
    std::numeric_limits<float>::infinity(),
    -std::numeric_limits<float>::infinity(),
    std::numeric_limits<float>::quiet_NaN(),
};

// Strings full of characters that could be taken for separators, escapes or markup, plus a zero
// byte kept by the explicit length of 10, control characters, UTF-8 sequences of two, three and
// four bytes, and a text that looks like a save itself.
const std::vector<std::string> AWKWARD_STRINGS = {
    "",
    "1@3*4*%7&8",
    "0@1*2*3&",
    "00@0^|A_B[ff00aa]#\"quoted\"",
    "line\nbreak\ttab\\backslash/slash",
    std::string("nul\0inside", 10),
    "\x01\x1f control",
    "caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x98\x80",
    "{\"version\":1}",
};

class SaveFileTest : public DataTest {};

TEST_F(SaveFileTest, EveryValueTypeRoundTripsExactly) {
  SaveFile save = SaveFile::Create();
  save.Set("i", -7);
  save.Set("imin", std::numeric_limits<int>::min());
  save.Set("imax", std::numeric_limits<int>::max());
  save.Set("b", false);
  save.Set("t", true);
  save.Set("td", std::vector<int>{0, -1, 2, std::numeric_limits<int>::max(), 4, 5});
  save.Set("empty", std::vector<int>{});
  save.Set("fs", AWKWARD_FLOATS);
  save.Set("strs", AWKWARD_STRINGS);
  save.Set("pos", Vec3(0.1f, -1e-30f, 3.4e38f));
  // The constructor takes w first, so 0.70710677 is w and the other three are x, y and z, as the
  // checks further down expect.
  save.Set("rot", Quat(0.70710677f, 0.1f, -0.2f, 0.3f));
  // The same floats and strings are stored one by one as well as in lists, since a single value
  // and a list are separate types in the file.
  for (size_t i = 0; i < AWKWARD_FLOATS.size(); ++i)
    save.Set("f" + std::to_string(i), AWKWARD_FLOATS[i]);
  for (size_t i = 0; i < AWKWARD_STRINGS.size(); ++i)
    save.Set("s" + std::to_string(i), AWKWARD_STRINGS[i]);
  // Tags are free text too and must survive quotes and newlines just as values do.
  save.Set("odd tag @*&%|\n\"", "x");

  ASSERT_TRUE(save.Save(paths(), "Auto/PlayerData.txt"));
  std::optional<SaveFile> loaded = SaveFile::Load(paths(), "Auto/PlayerData.txt");
  ASSERT_TRUE(loaded);

  EXPECT_EQ(loaded->Tags(), save.Tags());
  EXPECT_EQ(loaded->Get<int>("i").value, -7);
  EXPECT_EQ(loaded->Get<int>("imin").value, std::numeric_limits<int>::min());
  EXPECT_EQ(loaded->Get<int>("imax").value, std::numeric_limits<int>::max());
  // A value of false says little by itself, so the status confirms that it was really read.
  EXPECT_EQ(loaded->Get<bool>("b").status, SaveStatus::Ok);
  EXPECT_FALSE(loaded->Get<bool>("b").value);
  EXPECT_TRUE(loaded->Get<bool>("t").value);
  EXPECT_EQ(loaded->Get<std::vector<int>>("td").value, save.Get<std::vector<int>>("td").value);
  // An empty list has to come back as a present, empty list and not as a missing tag.
  EXPECT_TRUE(loaded->Get<std::vector<int>>("empty").ok());
  EXPECT_TRUE(loaded->Get<std::vector<int>>("empty").value.empty());
  EXPECT_EQ(loaded->Get<std::vector<std::string>>("strs").value, AWKWARD_STRINGS);
  EXPECT_EQ(loaded->Get<std::string>("odd tag @*&%|\n\"").value, "x");

  std::vector<float> fs = loaded->Get<std::vector<float>>("fs").value;
  // Fatal, because the loop below indexes fs by the size of the original list.
  ASSERT_EQ(fs.size(), AWKWARD_FLOATS.size());
  for (size_t i = 0; i < AWKWARD_FLOATS.size(); ++i) {
    float single = loaded->Get<float>("f" + std::to_string(i)).value;
    // NaN never equals anything, itself included, and its bits are not promised to survive, so it
    // is only required to be NaN still. Infinities go through the bit comparison.
    if (std::isnan(AWKWARD_FLOATS[i])) {
      EXPECT_TRUE(std::isnan(fs[i]));
      EXPECT_TRUE(std::isnan(single));
    } else {
      EXPECT_EQ(Bits(fs[i]), Bits(AWKWARD_FLOATS[i])) << i;
      EXPECT_EQ(Bits(single), Bits(AWKWARD_FLOATS[i])) << i;
    }
  }
  for (size_t i = 0; i < AWKWARD_STRINGS.size(); ++i)
    EXPECT_EQ(loaded->Get<std::string>("s" + std::to_string(i)).value, AWKWARD_STRINGS[i]) << i;

  Vec3 pos = loaded->Get<Vec3>("pos").value;
  EXPECT_EQ(Bits(pos.x), Bits(0.1f));
  EXPECT_EQ(Bits(pos.y), Bits(-1e-30f));
  EXPECT_EQ(Bits(pos.z), Bits(3.4e38f));
  Quat rot = loaded->Get<Quat>("rot").value;
  EXPECT_EQ(Bits(rot.w), Bits(0.70710677f));
  EXPECT_EQ(Bits(rot.x), Bits(0.1f));
  EXPECT_EQ(Bits(rot.y), Bits(-0.2f));
  EXPECT_EQ(Bits(rot.z), Bits(0.3f));
  // A clean round trip logs nothing, so a line here would mean that some value was doubted on the
  // way.
  EXPECT_TRUE(log.Captured().empty());
}

TEST_F(SaveFileTest, WrittenLayoutKeepsTheTypeOfEachValue) {
  SaveFile save = SaveFile::Create();
  save.Set("gp", 1);
  save.Set("tb", std::vector<int>{1, 2});
  save.Set("rot", Quat(1.0f, 2.0f, 3.0f, 4.0f));
  std::optional<std::string> text = save.ToJson();
  ASSERT_TRUE(text);
  auto json = nlohmann::json::parse(*text);
  EXPECT_EQ(json["version"], 1);
  // Each value is wrapped in an object whose single key names its type. That is how 1 stored as an
  // int stays apart from 1 stored as a float, which look alike as plain JSON numbers.
  EXPECT_EQ(json["values"]["gp"], nlohmann::json({{"int", 1}}));
  EXPECT_EQ(json["values"]["tb"], nlohmann::json({{"ints", {1, 2}}}));
  // The file holds x, y, z, w while the constructor takes w first: Quat(1, 2, 3, 4) has w = 1 and
  // is written as [2, 3, 4, 1]. Changing the order on one side only would turn every saved
  // rotation into another one.
  EXPECT_EQ(json["values"]["rot"], nlohmann::json({{"quat", {2.0, 3.0, 4.0, 1.0}}}));
}

TEST_F(SaveFileTest, WrongTypeAndMissingTagAreReportedAndLogged) {
  SaveFile save = SaveFile::Create();
  save.Set("gp", 3);
  save.Set("in", std::vector<std::string>{"0020000"});
  save.Set("ttp", 1.5f);
  ASSERT_TRUE(save.Save(paths(), "PlayerData.txt"));
  std::optional<SaveFile> loaded = SaveFile::Load(paths(), "PlayerData.txt");
  ASSERT_TRUE(loaded);

  // Types must match exactly, even where C++ would convert without a word, as from int to float.
  EXPECT_EQ(loaded->Get<float>("gp").status, SaveStatus::WrongType);
  EXPECT_TRUE(log.Contains("PlayerData.txt"));
  EXPECT_TRUE(log.Contains("\"gp\""));
  log.ClearCaptured();

  EXPECT_EQ(loaded->Get<int>("ttp").status, SaveStatus::WrongType);
  // A list holding one string is not a string, and a list of strings is not a list of ints.
  EXPECT_EQ(loaded->Get<std::string>("in").status, SaveStatus::WrongType);
  EXPECT_EQ(loaded->Get<std::vector<int>>("in").status, SaveStatus::WrongType);
  // One line for each of the three reads above, each naming the file the value came from.
  EXPECT_EQ(log.Count("PlayerData.txt"), 3);
  log.ClearCaptured();

  // Has is the quiet way to ask; only the reads complain about a missing tag.
  EXPECT_FALSE(loaded->Has("spi"));
  EXPECT_TRUE(log.Captured().empty());
  // The starting value shows that TryGet writes to its target on success alone: 42 survives the
  // missing tag, and the same variable then takes the 3 stored under "gp".
  int spi = 42;
  EXPECT_EQ(loaded->TryGet("spi", spi), SaveStatus::Missing);
  EXPECT_EQ(spi, 42);
  EXPECT_EQ(loaded->TryGet("gp", spi), SaveStatus::Ok);
  EXPECT_EQ(spi, 3);
  // The successful read and Has add nothing. A missing tag is a warning, while the damaged files
  // further down give errors.
  ASSERT_EQ(log.Captured().size(), 1u);
  EXPECT_EQ(log.Captured()[0].level, LogLevel::Warning);
  EXPECT_TRUE(log.Contains("PlayerData.txt"));
  EXPECT_TRUE(log.Contains("\"spi\""));
}

TEST_F(SaveFileTest, MissingFileIsLoggedAndGivesNothing) {
  EXPECT_FALSE(SaveFile::Load(paths(), "Auto/Area1Save.txt"));
  // ReadFile stays silent about a missing file, so the line for a save that was asked for has to
  // come from Load.
  EXPECT_TRUE(log.Contains("Auto/Area1Save.txt"));
  EXPECT_FALSE(SaveFile::Exists(paths(), "Auto/Area1Save.txt"));
}

class DamagedSaveFileTest : public DataTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(DamagedSaveFileTest, IsLoggedWithItsNameAndGivesNothing) {
  WriteRaw(DataFile("Auto/PlayerData.txt"), GetParam());
  EXPECT_FALSE(SaveFile::Load(paths(), "Auto/PlayerData.txt"));
  // Must hold before back() is called, which is undefined on an empty list.
  ASSERT_FALSE(log.Captured().empty());
  EXPECT_EQ(log.Captured().back().level, LogLevel::Error);
  EXPECT_TRUE(log.Contains("Auto/PlayerData.txt"));
}

// The first five texts are no JSON object at all. Then come a missing, wrong or textual version,
// values that are absent or not an object, and entries whose type name is missing, doubled or
// unknown. The others have content that does not fit its type: 1.5 or 4294967296 as an int, 0 as a
// bool, 1e39 beyond the float range, lists with one bad element, vectors too short or too long,
// and bytes that are not UTF-8. Text after the closing brace is damage as well. One bad entry
// refuses the whole file.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSaveFileTest,
    ::testing::Values("", "{", "[]", "null", std::string("\0\0\0", 3), R"({"values":{}})",
                      R"({"version":2,"values":{}})", R"({"version":"1","values":{}})",
                      R"({"version":1})", R"({"version":1,"values":[]})",
                      R"({"version":1,"values":{"gp":1}})", R"({"version":1,"values":{"gp":{}}})",
                      R"({"version":1,"values":{"gp":{"int":1.5}}})",
                      R"({"version":1,"values":{"gp":{"int":"1"}}})",
                      R"({"version":1,"values":{"gp":{"int":4294967296}}})",
                      R"({"version":1,"values":{"gp":{"int":1,"float":2}}})",
                      R"({"version":1,"values":{"gp":{"long":1}}})",
                      R"({"version":1,"values":{"ni":{"bool":0}}})",
                      R"({"version":1,"values":{"sh":{"float":1e39}}})",
                      R"({"version":1,"values":{"sh":{"float":"one"}}})",
                      R"({"version":1,"values":{"in":{"strings":["a",1]}}})",
                      R"({"version":1,"values":{"td":{"ints":[1,null]}}})",
                      R"({"version":1,"values":{"p":{"vec3":[1,2]}}})",
                      R"({"version":1,"values":{"q":{"quat":[1,2,3,4,5]}}})",
                      "{\"version\":1,\"values\":{\"ts\":{\"string\":\"\xff\xfe\"}}}",
                      R"({"version":1,"values":{"gp":{"int":1}}} trailing)"));

TEST_F(SaveFileTest, TruncatedSaveIsDamaged) {
  SaveFile save = SaveFile::Create();
  save.Set("op", "0000");
  save.Set("gp", 2);
  ASSERT_TRUE(save.Save(paths(), "PlayerData.txt"));
  std::string text = ReadRaw(DataFile("PlayerData.txt"));
  // Half of the text is a valid beginning without an end, as an interrupted plain write would
  // leave it.
  WriteRaw(DataFile("PlayerData.txt"), text.substr(0, text.size() / 2));
  EXPECT_FALSE(SaveFile::Load(paths(), "PlayerData.txt"));
  EXPECT_TRUE(log.Contains("damaged"));
}

TEST_F(SaveFileTest, AFileAboveTheCapIsRefusedUnread) {
  const std::string text = R"({"version":1,"values":{"gp":{"int":3}}})";
  // Newlines after the JSON keep it valid, so size alone decides: exactly MAX_FILE_BYTES loads,
  // one byte more does not.
  WriteRaw(DataFile("PlayerData.txt"), text + std::string(SaveFile::MAX_FILE_BYTES - text.size(), '\n'));
  ASSERT_TRUE(SaveFile::Load(paths(), "PlayerData.txt"));
  EXPECT_TRUE(log.Captured().empty());
  WriteRaw(DataFile("PlayerData.txt"), text + std::string(SaveFile::MAX_FILE_BYTES - text.size() + 1, '\n'));
  EXPECT_FALSE(SaveFile::Load(paths(), "PlayerData.txt"));
  EXPECT_TRUE(log.Contains("larger than the 4194304 bytes allowed"));
  // Copy is held to the same cap, and its refusal comes before a target file is created.
  EXPECT_FALSE(SaveFile::Copy(paths(), "PlayerData.txt", "Copy.txt"));
  EXPECT_FALSE(SaveFile::Exists(paths(), "Copy.txt"));
  // The cap also applies to text already in memory, not just to files.
  EXPECT_FALSE(SaveFile::Parse(text + std::string(SaveFile::MAX_FILE_BYTES, ' '), "big"));
}

TEST_F(SaveFileTest, SavesAreCompactJson) {
  SaveFile save = SaveFile::Create();
  save.Set("gp", 2);
  save.Set("in", std::vector<std::string>{"0400300"});
  ASSERT_TRUE(save.Save(paths(), "PlayerData.txt"));
  // Compared character by character: no spaces, and keys in sorted order, which puts "values"
  // before "version". Indenting the output or keeping insertion order would fail here.
  EXPECT_EQ(ReadRaw(DataFile("PlayerData.txt")),
            R"({"values":{"gp":{"int":2},"in":{"strings":["0400300"]}},"version":1})");
}

TEST_F(SaveFileTest, LeftoverTempFileNeverShadowsTheLastGoodSave) {
  SaveFile good = SaveFile::Create();
  good.Set("gp", 4);
  ASSERT_TRUE(good.Save(paths(), "Auto/PlayerData.txt"));
  // A crash in the middle of the next write.
  const auto temp = TempFileFor(DataFile("Auto/PlayerData.txt"));
  // The name comes from TempFileFor, so it is the very one this process uses for its next write,
  // and the planted text breaks off inside an entry.
  WriteRaw(temp, R"({"version":1,"values":{"gp":{"int)");

  std::optional<SaveFile> loaded = SaveFile::Load(paths(), "Auto/PlayerData.txt");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->Get<int>("gp").value, 4);
  // Temp files are hidden from listings, even from the one below, whose empty extension lets any
  // file name through.
  EXPECT_EQ(SaveFile::ListFiles(paths(), "Auto", ".txt"),
            std::vector<std::string>{"PlayerData.txt"});
  EXPECT_TRUE(SaveFile::ListFiles(paths(), "Auto", "").size() == 1);

  SaveFile next = SaveFile::Create();
  next.Set("gp", 5);
  ASSERT_TRUE(next.Save(paths(), "Auto/PlayerData.txt"));
  // The next write takes over the leftover's name and moves the file into place, so the stale text
  // needs no cleanup of its own.
  EXPECT_FALSE(std::filesystem::exists(temp));
  EXPECT_EQ(SaveFile::Load(paths(), "Auto/PlayerData.txt")->Get<int>("gp").value, 5);
}

TEST_F(SaveFileTest, TempFileWithoutASaveIsNoSave) {
  // The text is a complete, valid save, so only its name can keep it from counting as one. A
  // finished temp file that was never renamed is not trusted.
  WriteRaw(TempFileFor(DataFile("PlayerData.txt")), R"({"version":1,"values":{}})");
  EXPECT_FALSE(SaveFile::Exists(paths(), "PlayerData.txt"));
  EXPECT_FALSE(SaveFile::Load(paths(), "PlayerData.txt"));
}

TEST_F(SaveFileTest, FailedWriteReturnsFalseAndKeepsTheOldSave) {
  SaveFile old = SaveFile::Create();
  old.Set("gp", 1);
  ASSERT_TRUE(old.Save(paths(), "PlayerData.txt"));
  // Taken as raw text so that the later comparison catches any change to the file, not just a
  // changed value.
  const std::string oldText = ReadRaw(DataFile("PlayerData.txt"));
  SaveFile next = SaveFile::Create();
  next.Set("gp", 2);

  // The temp file cannot be created.
  const auto temp = TempFileFor(DataFile("PlayerData.txt"));
  // A folder with content cannot be unlinked or overwritten like a stale temp file, which forces
  // the write to fail before it touches the save.
  std::filesystem::create_directories(temp / "blocker");
  EXPECT_FALSE(next.Save(paths(), "PlayerData.txt"));
  EXPECT_TRUE(log.Contains("PlayerData.txt"));
  EXPECT_EQ(ReadRaw(DataFile("PlayerData.txt")), oldText);
  EXPECT_EQ(SaveFile::Load(paths(), "PlayerData.txt")->Get<int>("gp").value, 1);
  // Cleared away so that the next failures come from their own causes and not from this blocker.
  std::filesystem::remove_all(temp);

  // The folder to save in is a file.
  WriteRaw(DataFile("Auto"), "not a folder");
  log.ClearCaptured();
  EXPECT_FALSE(next.Save(paths(), "Auto/PlayerData.txt"));
  EXPECT_EQ(log.Captured().back().level, LogLevel::Error);
  EXPECT_EQ(ReadRaw(DataFile("Auto")), "not a folder");

  // The target is a folder: the rename fails and the temp file goes.
  std::filesystem::create_directories(DataFile("Slot") / "inside");
  EXPECT_FALSE(next.Save(paths(), "Slot"));
  EXPECT_TRUE(std::filesystem::is_directory(DataFile("Slot") / "inside"));
  // A failed rename must not leave its temp file behind, or failed saves would pile up files in
  // the data folder.
  EXPECT_FALSE(std::filesystem::exists(TempFileFor(DataFile("Slot"))));
}

TEST_F(SaveFileTest, TextThatIsNotUtf8IsAFailedSaveNotACrash) {
  SaveFile old = SaveFile::Create();
  old.Set("ts", "ok");
  ASSERT_TRUE(old.Save(paths(), "PlayerData.txt"));
  SaveFile bad = SaveFile::Create();
  // These two bytes occur nowhere in valid UTF-8, and JSON text has to be UTF-8. nlohmann throws
  // by default when asked to write such a string, so the save has to turn that into a false result
  // and leave the old file alone.
  bad.Set("ts", "\xff\xfe");
  EXPECT_FALSE(bad.Save(paths(), "PlayerData.txt"));
  EXPECT_EQ(log.Captured().back().level, LogLevel::Error);
  EXPECT_EQ(SaveFile::Load(paths(), "PlayerData.txt")->Get<std::string>("ts").value, "ok");
}

TEST_F(SaveFileTest, UnsafePathsAreRefusedEverywhere) {
  SaveFile save = SaveFile::Create();
  save.Set("gp", 1);
  // Real, valid saves are planted outside the roots. Without them a refusal could just mean that
  // the file was not found, and the test would prove nothing about the paths.
  WriteRaw(root / "outside.txt", R"({"version":1,"values":{}})");
  WriteRaw(root / "assets" / "outside.bytes", R"({"version":1,"values":{}})");
  for (const std::string& rel : std::vector<std::string>{
           "../outside.txt", "/etc/passwd", "", "Auto/../../outside.txt", std::string("a\0b", 3)}) {
    // The trace stops at the zero byte in the last path when printed as C text, but the string
    // itself holds all three bytes.
    SCOPED_TRACE(rel);
    log.ClearCaptured();
    EXPECT_FALSE(save.Save(paths(), rel));
    EXPECT_FALSE(SaveFile::Load(paths(), rel));
    EXPECT_FALSE(SaveFile::Exists(paths(), rel));
    EXPECT_FALSE(SaveFile::Delete(paths(), rel));
    // Copy takes two paths, so the unsafe one is tried first as the source and then as the target.
    EXPECT_FALSE(SaveFile::Copy(paths(), rel, "copy.txt"));
    EXPECT_FALSE(SaveFile::Copy(paths(), "copy.txt", rel));
    EXPECT_FALSE(SaveFile::DeleteTag(paths(), rel, "gp"));
    // Seven calls for each path, so at least seven lines: no operation may refuse silently.
    EXPECT_GE(log.Count("unsafe"), 7);
  }
  EXPECT_FALSE(SaveFile::LoadResource(paths(), "../outside.bytes"));
  // A listing has no failure result and answers an unsafe folder with an empty list.
  EXPECT_TRUE(SaveFile::ListFiles(paths(), "..", "").empty());
  EXPECT_EQ(ReadRaw(root / "outside.txt"), R"({"version":1,"values":{}})");
  // The refused writes must not have created as much as an empty subfolder.
  EXPECT_TRUE(std::filesystem::is_empty(root / "data"));
}

TEST_F(SaveFileTest, ListCopyAndDeleteFiles) {
  for (const char* rel : {"PlayerData.txt", "Area1Save.txt", "notes.md", "Auto/PlayerData.txt",
                          "Auto/SewersSave.txt"})
    WriteRaw(DataFile(rel), std::string("content of ") + rel);
  // A folder whose name ends like a save, to show that listings look at the kind of entry and not
  // just at its name.
  std::filesystem::create_directories(DataFile("folder.txt"));

  // An empty folder name means the data folder itself here, although an empty path is refused for
  // a single file. The result is sorted and leaves out what lies in Auto.
  EXPECT_EQ(SaveFile::ListFiles(paths(), "", ".txt"),
            (std::vector<std::string>{"Area1Save.txt", "PlayerData.txt"}));
  // The extension works with or without its leading dot.
  EXPECT_EQ(SaveFile::ListFiles(paths(), "Auto", "txt"),
            (std::vector<std::string>{"PlayerData.txt", "SewersSave.txt"}));
  // An empty extension lists all three plain files, notes.md included, but no folders.
  EXPECT_EQ(SaveFile::ListFiles(paths(), "", "").size(), 3u);
  // A folder that does not exist gives an empty list without a log line, as the count of one below
  // confirms.
  EXPECT_TRUE(SaveFile::ListFiles(paths(), "Manual", ".txt").empty());
  // A folder named like a save is no save, and the log says why it is left out.
  ASSERT_EQ(log.Captured().size(), 1u);
  EXPECT_EQ(log.Captured()[0].level, LogLevel::Warning);
  EXPECT_NE(log.Captured()[0].text.find("folder.txt is a folder"), std::string::npos);
  log.ClearCaptured();

  // The content is no JSON, so Copy moves bytes and does not check that they form a save. An
  // existing target is replaced.
  EXPECT_TRUE(SaveFile::Copy(paths(), "Auto/PlayerData.txt", "PlayerData.txt"));
  EXPECT_EQ(ReadRaw(DataFile("PlayerData.txt")), "content of Auto/PlayerData.txt");
  // The Slots folder does not exist yet and is created on the way.
  EXPECT_TRUE(SaveFile::Copy(paths(), "Area1Save.txt", "Slots/Area1Save.txt"));
  EXPECT_EQ(ReadRaw(DataFile("Slots/Area1Save.txt")), "content of Area1Save.txt");
  // With no source there is nothing to write, so the existing target keeps its text.
  EXPECT_FALSE(SaveFile::Copy(paths(), "Auto/Missing.txt", "PlayerData.txt"));
  EXPECT_TRUE(log.Contains("Missing.txt"));
  EXPECT_EQ(ReadRaw(DataFile("PlayerData.txt")), "content of Auto/PlayerData.txt");

  EXPECT_TRUE(SaveFile::Exists(paths(), "Auto/SewersSave.txt"));
  // Taken just before the deletion, because the earlier copies may have synced folders too and
  // only the difference counts.
  const auto syncs = FolderSyncCount();
  EXPECT_TRUE(SaveFile::Delete(paths(), "Auto/SewersSave.txt"));
  EXPECT_EQ(FolderSyncCount(), syncs + 1);  // the removal is made durable
  EXPECT_FALSE(SaveFile::Exists(paths(), "Auto/SewersSave.txt"));
  // A second deletion succeeds too, so callers need not ask Exists first.
  EXPECT_TRUE(SaveFile::Delete(paths(), "Auto/SewersSave.txt"));
  log.ClearCaptured();
  EXPECT_FALSE(SaveFile::Exists(paths(), "folder.txt"));
  EXPECT_TRUE(log.Contains("folder.txt is a folder"));
  EXPECT_FALSE(SaveFile::Load(paths(), "folder.txt"));
  EXPECT_TRUE(log.Contains("save file \"folder.txt\" can't be read"));
  // Delete works on files only; a folder is refused and stays with everything in it.
  EXPECT_FALSE(SaveFile::Delete(paths(), "Auto"));
  EXPECT_TRUE(std::filesystem::is_directory(DataFile("Auto")));
}

TEST_F(SaveFileTest, DeleteTagRewritesTheFileWithoutIt) {
  SaveFile save = SaveFile::Create();
  save.Set("door1state", "0");
  save.Set("door2state", "1");
  ASSERT_TRUE(save.Save(paths(), "Area1Save.txt"));

  EXPECT_TRUE(SaveFile::DeleteTag(paths(), "Area1Save.txt", "door1state"));
  EXPECT_EQ(SaveFile::Load(paths(), "Area1Save.txt")->Tags(),
            std::vector<std::string>{"door2state"});
  // A tag that is already gone, or a file that does not exist, counts as done. The missing file
  // must not be created as an empty save just to have the tag removed from it.
  EXPECT_TRUE(SaveFile::DeleteTag(paths(), "Area1Save.txt", "door1state"));
  EXPECT_TRUE(SaveFile::DeleteTag(paths(), "Missing.txt", "door1state"));
  EXPECT_FALSE(SaveFile::Exists(paths(), "Missing.txt"));

  WriteRaw(DataFile("Broken.txt"), "{oops");
  EXPECT_FALSE(SaveFile::DeleteTag(paths(), "Broken.txt", "door1state"));
  // Removing a tag means loading and rewriting the file. A damaged one cannot be loaded, so it is
  // left as it is instead of being replaced by an almost empty save.
  EXPECT_EQ(ReadRaw(DataFile("Broken.txt")), "{oops");
}

TEST_F(SaveFileTest, ShippedResourcesAreReadFromTheResourcesFolderOnly) {
  WriteRaw(root / "assets" / "resources" / "DefaultPD.bytes",
           R"({"version":1,"values":{"gp":{"int":1},"op":{"string":"0000"},"sh":{"float":1}}})");
  std::optional<SaveFile> pd = SaveFile::LoadResource(paths(), "DefaultPD.bytes");
  ASSERT_TRUE(pd);
  EXPECT_EQ(pd->Get<int>("gp").value, 1);
  EXPECT_EQ(pd->Get<std::string>("op").value, "0000");
  // The file has a whole number here. JSON does not tell 1 from 1.0 for this purpose, so it reads
  // as a float, whereas 1.5 under "int" is damage.
  EXPECT_EQ(pd->Get<float>("sh").value, 1.0f);
  // A tag missing from a shipped file is reported under the resource's own name, just as for a
  // save.
  EXPECT_FALSE(pd->Get<int>("bi").ok());
  EXPECT_TRUE(log.Contains("DefaultPD.bytes"));

  // The same name under the data folder finds nothing: Load never falls back to the shipped files,
  // so a caller wanting defaults has to ask for them.
  EXPECT_FALSE(SaveFile::Load(paths(), "DefaultPD.bytes"));
  EXPECT_FALSE(SaveFile::LoadResource(paths(), "Area1Enemy.bytes"));
  EXPECT_TRUE(log.Contains("Area1Enemy.bytes"));
}

TEST_F(SaveFileTest, RemoveAndOverwriteTags) {
  SaveFile save = SaveFile::Create();
  save.Set("b", 1);
  save.Set("a", "x");
  // Setting a tag again replaces its type along with its value; the integer is gone, and reading
  // it as an int is now a wrong type.
  save.Set("b", "now text");
  // Tags come back sorted, not in the order they were set: "b" went in first.
  EXPECT_EQ(save.Tags(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(save.Get<int>("b").status, SaveStatus::WrongType);
  EXPECT_TRUE(save.Remove("a"));
  // The result tells whether the tag was there, unlike DeleteTag on a file, which reports success
  // either way.
  EXPECT_FALSE(save.Remove("a"));
  EXPECT_EQ(save.Tags(), std::vector<std::string>{"b"});
}

}  // namespace
}  // namespace engine
