/*
 * Checks where game files may live: which relative paths are accepted, how accepted ones are
 * joined to the data and resources roots, and which environment variable decides the default data
 * folder. The path table needs no disk, the resolving test uses the fixture's folders and log, and
 * the environment test swaps variables through ScopedEnv so that other tests in the process see
 * them unchanged.
 */
#include "engine/data/Paths.h"

#include <cstdlib>

#include "tests/engine/data/DataTestFixture.h"

namespace engine {
namespace {

TEST(PathsTest, SafeRelativePaths) {
  struct Case {
    std::string rel;
    bool safe;
  };
  // Two dots are refused only as a whole path segment, so "..hidden" and "name..txt" pass while
  // "Auto/.." fails although it would stay within the root. A backslash counts as a separator too.
  // The zero byte is refused because C file calls would stop there and open "a" instead.
  const Case cases[] = {
      {"PlayerData.txt", true},
      {"Auto/PlayerData.txt", true},
      {"a/./b.txt", true},
      {"..hidden", true},
      {"name..txt", true},
      {"Auto/", true},
      {"", false},
      {"..", false},
      {"../PlayerData.txt", false},
      {"Auto/../../x", false},
      {"Auto/..", false},
      {"..\\x", false},
      {"a\\..\\..\\x", false},
      {"/etc/passwd", false},
      {"\\x", false},
      {std::string("a\0b", 3), false},
  };
  for (const Case& c : cases) EXPECT_EQ(Paths::IsSafeRelative(c.rel), c.safe) << c.rel;
}

class PathsResolveTest : public testing::DataTest {};

TEST_F(PathsResolveTest, ResolvesUnderItsRootAndRefusesUnsafePaths) {
  Paths p = paths();
  EXPECT_EQ(p.resourcesDir(), root / "assets" / "resources");
  EXPECT_EQ(p.Data("Auto/PlayerData.txt"), root / "data" / "Auto" / "PlayerData.txt");
  EXPECT_EQ(p.Resource("DefaultPD.bytes"), root / "assets" / "resources" / "DefaultPD.bytes");
  EXPECT_TRUE(log.Captured().empty());

  EXPECT_FALSE(p.Data("../x"));
  EXPECT_FALSE(p.Resource("/abs"));
  // One line for each refused path; the accepted ones above logged nothing.
  ASSERT_EQ(log.Captured().size(), 2u);
  EXPECT_EQ(log.Captured()[0].level, LogLevel::Error);
  EXPECT_TRUE(log.Contains("../x"));
}

// Sets or clears an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied into a string, because the pointer from getenv may stop being valid once setenv or
    // unsetenv runs.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Kept as a pointer, so the name must outlive the object; the tests pass literals.
  const char* name_;
  // Empty when the variable was not set before, in which case the destructor unsets it again
  // instead of leaving an empty value.
  std::optional<std::string> old_;
};

TEST(PathsTest, DefaultDataDirFollowsTheEnvironment) {
  // Stays in force for all four blocks, which then differ only in the two variables that take
  // precedence over it.
  ScopedEnv home("HOME", "/home/player");
  {
    ScopedEnv data("VORLANE_DATA_DIR", "/saves/here");
    ScopedEnv xdg("XDG_DATA_HOME", "/xdg");
    EXPECT_EQ(Paths::DefaultDataDir(), "/saves/here");
  }
  {
    // An empty value counts as unset, so the next variable decides. The explicit folder above is
    // used exactly as given, while this one gets a subfolder.
    ScopedEnv data("VORLANE_DATA_DIR", "");
    ScopedEnv xdg("XDG_DATA_HOME", "/xdg");
    EXPECT_EQ(Paths::DefaultDataDir(), "/xdg/vorlane");
  }
  {
    ScopedEnv data("VORLANE_DATA_DIR", nullptr);
    // A relative path here is ignored and the choice falls through to HOME, so saves never depend
    // on the working directory.
    ScopedEnv xdg("XDG_DATA_HOME", "relative/xdg");
    EXPECT_EQ(Paths::DefaultDataDir(), "/home/player/.local/share/vorlane");
  }
  {
    ScopedEnv data("VORLANE_DATA_DIR", nullptr);
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(Paths::DefaultDataDir(), "/home/player/.local/share/vorlane");
  }
}

}  // namespace
}  // namespace engine
