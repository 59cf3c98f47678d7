#include "engine/data/FileIO.h"

#include "tests/engine/data/DataTestFixture.h"

namespace engine {
namespace {

class FileIOTest : public testing::DataTest {};

TEST_F(FileIOTest, WriteCreatesFoldersReplacesAndLeavesNoTempFile) {
  const auto file = DataFile("a/b/c.bin");
  const std::string bytes("x\0y\xff\n", 5);
  ASSERT_TRUE(WriteFileAtomic(file, bytes));
  EXPECT_EQ(ReadFile(file), bytes);
  ASSERT_TRUE(WriteFileAtomic(file, "short"));
  EXPECT_EQ(ReadFile(file), "short");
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
