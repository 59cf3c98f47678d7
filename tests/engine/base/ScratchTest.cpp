#include <gtest/gtest.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/base/Scratch.h"

namespace {

TEST(ScratchTest, ALentListComesBackEmptyWithItsCapacityAndNestedLoansAreApart) {
  const int* kept = nullptr;
  {
    engine::Scratch<int> outer;
    outer->assign(100, 7);
    kept = outer->data();
    {
      // A loan taken while the outer one is held is another list.
      engine::Scratch<int> inner;
      EXPECT_NE(inner->data(), kept);
      inner->push_back(1);
    }
    EXPECT_EQ(outer->size(), 100u);
    EXPECT_EQ((*outer)[99], 7);
  }
  // The next loan gets the last list back, empty and with its room.
  engine::Scratch<int> again;
  EXPECT_TRUE(again->empty());
  EXPECT_EQ(again->data(), kept);
  EXPECT_GE(again->capacity(), 100u);
}

TEST(LogFormatTest, LinesOfAnyLengthAreWrittenWhole) {
  engine::Log log;
  log.SetConsole(false);
  log.StartCapture();
  const std::string longWord(1000, 'x');
  log.Infof("short {}", 1);
  log.Infof("long {} end", longWord);
  log.SetLevel(engine::LogLevel::Warning);
  log.Infof("hidden {}", 2);
  ASSERT_EQ(log.Captured().size(), 2u);
  EXPECT_EQ(log.Captured()[0].text, "short 1");
  EXPECT_EQ(log.Captured()[1].text, "long " + longWord + " end");
}

}  // namespace
