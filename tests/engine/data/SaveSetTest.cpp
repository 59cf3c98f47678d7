/*
 * Checks that files saved together end up either all new or all old on disk. The tests lay raw
 * files in a data folder, run SaveSet::Commit or SaveSet::Recover on it, and compare the folder's
 * whole listing, names and contents, with a map, so a leftover staged file or change list also
 * fails them. Write failures come from a writer passed to Commit, and crashes are imitated by
 * laying out the files they would leave.
 */
#include "engine/data/SaveSet.h"

#include <map>
#include <string>

#include "engine/data/FileIO.h"
#include "tests/engine/data/DataTestFixture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class SaveSetTest : public testing::DataTest {
 protected:
  // The folder's files by name.
  std::map<std::string, std::string> Folder(const std::string& folder) const {
    std::map<std::string, std::string> files;
    std::error_code ec;
    // Given an error code, opening a missing folder yields an empty map instead of throwing.
    for (const auto& e : fs::directory_iterator(DataFile(folder), ec))
      files[e.path().filename().string()] = ReadRaw(e.path());
    return files;
  }

  void WriteOld() {
    WriteRaw(DataFile("Auto/A.txt"), "old a");
    WriteRaw(DataFile("Auto/B.txt"), "old b");
    WriteRaw(DataFile("Auto/C.txt"), "old c");
  }

  // Against the files of WriteOld this replaces A and B, adds D and removes C, so one commit
  // covers each kind of change.
  SaveSet NewSet() const {
    SaveSet set("Auto");
    set.PutBytes("A.txt", "new a");
    set.PutBytes("B.txt", "new b");
    set.PutBytes("D.txt", "new d");
    set.Remove("C.txt");
    return set;
  }
};

TEST_F(SaveSetTest, AFailedWriteAtAnyFileOfTheSetLeavesTheWholeOldSet) {
  WriteOld();
  const std::map<std::string, std::string> old = Folder("Auto");
  // Three files, then the list of changes.
  for (int failAt = 0; failAt < 4; ++failAt) {
    SCOPED_TRACE(failAt);
    int calls = 0;
    auto write = [&](const fs::path& file, std::string_view content) {
      // The count goes up on the failing call too, so exactly one write fails: with failAt 2,
      // calls 0 and 1 reach the disk and call 2 does not.
      return calls++ != failAt && WriteFileAtomic(file, content);
    };
    EXPECT_FALSE(NewSet().Commit(paths(), write));
    EXPECT_EQ(Folder("Auto"), old);
    EXPECT_TRUE(log.Contains("the old one stays"));
  }
  ASSERT_TRUE(NewSet().Commit(paths()));
  EXPECT_EQ(Folder("Auto"), (std::map<std::string, std::string>{
                                {"A.txt", "new a"}, {"B.txt", "new b"}, {"D.txt", "new d"}}));
}

TEST_F(SaveSetTest, ACommitInterruptedAfterItsListIsFinishedAndOneBeforeItIsDropped) {
  struct Case {
    bool listWritten;
    std::map<std::string, std::string> after;
  };
  for (const Case& c :
       {Case{true, {{"A.txt", "new a"}, {"B.txt", "old b"}, {"C.txt.damaged", "old c"}}},
        Case{false, {{"A.txt", "old a"}, {"B.txt", "old b"}, {"C.txt", "old c"}}}}) {
    SCOPED_TRACE(c.listWritten);
    // The first case leaves C.txt.damaged behind, which would spoil the second one's listing.
    fs::remove_all(DataFile("Auto"));
    WriteOld();
    // As a crash leaves it: the new A staged, maybe the list, B already moved in earlier.
    WriteRaw(DataFile("Auto/A.txt.next"), "new a");
    if (c.listWritten)
      WriteRaw(DataFile("Auto/save-set.commit"),
               R"({"put":["A.txt","B.txt"],"remove":[],"aside":["C.txt"]})");
    ASSERT_TRUE(SaveSet::Recover(paths(), "Auto"));
    // With the list, A takes its staged content, B has nothing staged and stays as it is, and C is
    // set aside. Without it, the staged A is discarded.
    EXPECT_EQ(Folder("Auto"), c.after);
  }
}

TEST_F(SaveSetTest, ADamagedListOrUnsafeNamesChangeNothing) {
  WriteOld();
  WriteRaw(DataFile("Auto/A.txt.next"), "new a");
  WriteRaw(DataFile("Auto/save-set.commit"), R"({"put":["../A.txt"],"remove":[],"aside":[]})");
  // Recover still reports success: it renames the refused list and drops the staged A.
  EXPECT_TRUE(SaveSet::Recover(paths(), "Auto"));
  EXPECT_EQ(Folder("Auto"), (std::map<std::string, std::string>{
                                {"A.txt", "old a"},
                                {"B.txt", "old b"},
                                {"C.txt", "old c"},
                                {"save-set.commit.damaged",
                                 R"({"put":["../A.txt"],"remove":[],"aside":[]})"}}));
  SaveSet set("Auto");
  EXPECT_FALSE(set.PutBytes("../escape.txt", "x"));
  EXPECT_TRUE(log.Contains("refuses the file name"));
}

TEST_F(SaveSetTest, FilesKeptAsideAreNeverOverwritten) {
  WriteRaw(DataFile("PlayerData.txt"), "unreadable 1");
  SaveSet first("");
  first.KeepAside("PlayerData.txt");
  first.PutBytes("PlayerData.txt", "fresh");
  ASSERT_TRUE(first.Commit(paths()));
  WriteRaw(DataFile("PlayerData.txt"), "unreadable 2");
  SaveSet second("");
  second.KeepAside("PlayerData.txt");
  // The name ending in .damaged is taken by now, so the second file gets .damaged.1. Nothing is
  // put this time, so no PlayerData.txt remains.
  ASSERT_TRUE(second.Commit(paths()));
  EXPECT_EQ(Folder(""), (std::map<std::string, std::string>{
                            {"PlayerData.txt.damaged", "unreadable 1"},
                            {"PlayerData.txt.damaged.1", "unreadable 2"}}));
}

}  // namespace
}  // namespace engine
