/*
 * Runs the file helpers against real files in the fixture's folder and checks three things after
 * each step: the returned value, what is on disk, and what the captured log holds. The write tests
 * mostly compare through ReadRaw rather than ReadFile, so a write is not judged by the reader it
 * is paired with. TempFileFor ties the tests together: it gives the name a write passes through,
 * which lets a test plant something there beforehand or prove that nothing stays behind.
 */
#include "engine/data/FileIO.h"

#include <sys/wait.h>
#include <unistd.h>

#include "tests/engine/data/DataTestFixture.h"

namespace engine {
namespace {

class FileIOTest : public testing::DataTest {};

TEST_F(FileIOTest, WriteCreatesFoldersReplacesAndLeavesNoTempFile) {
  const auto file = DataFile("a/b/c.bin");
  // The explicit length of 5 keeps the zero byte and what follows it; built from the literal
  // alone, the string would end after the x.
  const std::string bytes("x\0y\xff\n", 5);
  ASSERT_TRUE(WriteFileAtomic(file, bytes));
  EXPECT_EQ(ReadFile(file), bytes);
  ASSERT_TRUE(WriteFileAtomic(file, "short"));
  EXPECT_EQ(ReadFile(file), "short");
  // An empty write must leave an existing empty file. ReadFile then returns a value holding "",
  // which is different from the no-value result of a failed read.
  ASSERT_TRUE(WriteFileAtomic(file, ""));
  EXPECT_EQ(ReadFile(file), "");
  EXPECT_FALSE(std::filesystem::exists(TempFileFor(file)));
  EXPECT_TRUE(log.Captured().empty());
}

TEST_F(FileIOTest, ReadingAMissingFileIsQuietAndAFolderIsLogged) {
  EXPECT_FALSE(ReadFile(DataFile("missing.txt")));
  EXPECT_TRUE(log.Captured().empty());
  EXPECT_FALSE(ReadFile(root / "data"));
  EXPECT_EQ(log.Captured().size(), 1u);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

class FileIOWriteTest : public testing::DataTest {};

// The process id in the temp name keeps two processes from sharing one temp file for the same
// target.
TEST_F(FileIOWriteTest, TheTempFileIsThisProcesssOwnAndNeverFollowsALink) {
  const auto target = DataFile("Auto/PlayerData.txt");
  EXPECT_NE(TempFileFor(target).filename().string().find("." + std::to_string(::getpid()) + ".vorlane-tmp"),
            std::string::npos);
  // Whatever sits at the temp name (here a link to a file of someone else's) is replaced,
  // never written through.
  WriteRaw(DataFile("victim.txt"), "keep me");
  // The link needs its folder now, because WriteFileAtomic has not run yet to create it.
  std::filesystem::create_directories(target.parent_path());
  std::filesystem::create_symlink(DataFile("victim.txt"), TempFileFor(target));
  ASSERT_TRUE(WriteFileAtomic(target, "new"));
  EXPECT_EQ(ReadRaw(DataFile("victim.txt")), "keep me");
  EXPECT_EQ(ReadRaw(target), "new");
  // Renaming the planted link itself into place would also make the target read correctly for a
  // moment, so the kind of file is checked as well as its text.
  EXPECT_FALSE(std::filesystem::is_symlink(target));
}

TEST_F(FileIOWriteTest, TwoProcessesWritingOneFileNeverMixTheirContent) {
  const auto target = DataFile("shared.txt");
  // The two texts differ in both letter and length, so a cut, blended or overlong result equals
  // neither of them.
  const std::string mine(20000, 'a'), theirs(30000, 'b');
  ASSERT_TRUE(WriteFileAtomic(target, mine));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child leaves through _exit straight after these writes, so it never runs the fixture's
    // teardown or the test runner's exit work in a second process.
    for (int i = 0; i < 40; ++i) WriteFileAtomic(target, theirs);
    ::_exit(0);
  }
  // Failures are counted instead of asserted inside the loop, so the parent always gets to waitpid
  // and leaves no child behind.
  int bad = 0;
  for (int i = 0; i < 40; ++i) {
    if (!WriteFileAtomic(target, mine)) ++bad;
    const std::string seen = ReadRaw(target);
    if (seen != mine && seen != theirs) ++bad;
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(bad, 0);
  const std::string last = ReadRaw(target);
  EXPECT_TRUE(last == mine || last == theirs);
  // Only the file is left: each writer's temp file went into it.
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(root / "data")) files += e.is_regular_file();
  EXPECT_EQ(files, 1u);
}

TEST_F(FileIOWriteTest, ReadsAboveTheCapAreRefusedWithALine) {
  WriteRaw(DataFile("ten.txt"), "0123456789");
  // The cap is inclusive: ten bytes pass a cap of 10 and are refused at 9.
  EXPECT_EQ(ReadFile(DataFile("ten.txt"), 10), "0123456789");
  EXPECT_TRUE(log.Captured().empty());
  EXPECT_FALSE(ReadFile(DataFile("ten.txt"), 9));
  ASSERT_EQ(log.Captured().size(), 1u);
  EXPECT_NE(log.Captured()[0].text.find("larger than the 9 bytes allowed"), std::string::npos);
}

TEST_F(FileIOWriteTest, DeletingRemovesTheFileAndRefusesAFolder) {
  WriteRaw(DataFile("gone.txt"), "x");
  EXPECT_TRUE(RemoveFileDurable(DataFile("gone.txt")));
  EXPECT_FALSE(std::filesystem::exists(DataFile("gone.txt")));
  // Deleting a file that is already gone counts as success, since the wanted state holds.
  EXPECT_TRUE(RemoveFileDurable(DataFile("gone.txt")));
  std::filesystem::create_directories(DataFile("dir"));
  EXPECT_FALSE(RemoveFileDurable(DataFile("dir")));
  EXPECT_TRUE(log.Contains("it is a folder"));
}

}  // namespace
}  // namespace engine
