/*
 * Calls RunApp in-process with argument vectors and judges each run by its exit code, the text in
 * two string streams and the files it leaves behind. The fixture gives each test a temporary
 * folder; Run swaps the {root} mark for that folder, adds default options and empties both
 * streams, so a check sees the latest run alone. Stats reads stats.json from the same folder,
 * which a run writes when it is passed --stats with that path. Tests that check several runs
 * therefore have to make their checks between the calls.
 */
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/App.h"
#include "engine/data/FileIO.h"
#include "engine/testing/TestWorld.h"

namespace vorlane {
namespace {

namespace fs = std::filesystem;

// Runs the program on the sample assets with a fresh data folder of its own.
class AppCommandLineTest : public ::testing::Test {
 protected:
  // The process id and the test's name together form the folder name, so tests running at the same
  // time in different processes don't share files.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::temp_directory_path() /
            ("vorlane-app-" + std::to_string(::getpid()) + "-" + info->name());
    std::error_code ec;
    // A repeated test in the same process gets the same path again, so what is there goes first.
    // The error code keeps this call from throwing, while create_directories below throws if the
    // folder can't be made.
    fs::remove_all(root_, ec);
    fs::create_directories(root_);
    Write("empty-script.json", R"({"events": []})");
    Write("broken-script.json", R"({"events": [{"time": 1, "do": "hop"}]})");
    // A plain file where some command lines expect a folder: paths such as {root}/a-file/below
    // can't be created, whatever rights the user has.
    Write("a-file", "x");
  }
  // Also runs after a failed ASSERT in the test body. The error code is ignored so that a failed
  // removal doesn't throw.
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  void Write(const std::string& name, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the text is written out
    // before a run reads it.
    std::ofstream(root_ / name) << text;
  }

  // `{root}` in an argument is the test's folder.
  int Run(std::vector<std::string> args, bool withDefaults = true) {
    // Works on the by-value copy, so a caller's table keeps its {root} marks. One mark per
    // argument is replaced; 6 is the mark's length.
    for (std::string& a : args) {
      const size_t at = a.find("{root}");
      if (at != std::string::npos) a.replace(at, 6, root_.string());
    }
    if (withDefaults) {
      // The defaults go in front of the test's own arguments. A case such as --assets {root}/none
      // therefore passes --assets twice, and its expected message relies on the later value being
      // used.
      std::vector<std::string> base = {"--assets", engine::testing::TestWorld::AssetsDir().string(),
                                       "--log-level", "off"};
      bool hasData = false;
      // The default folder is left out as soon as the option is named, even with an empty value,
      // so the case with an empty folder name reaches the program as written.
      for (const std::string& a : args) hasData |= a == "--data-dir";
      if (!hasData) base.insert(base.end(), {"--data-dir", (root_ / "data").string()});
      args.insert(args.begin(), base.begin(), base.end());
    }
    out_.str("");
    err_.str("");
    return RunApp(args, out_, err_);
  }

  // Parsing without exceptions turns a missing or malformed file into a discarded value, for which
  // is_object() is false. Tests can then report it with dump() instead of ending in a parse error.
  nlohmann::json Stats() {
    std::ifstream in(root_ / "stats.json");
    return nlohmann::json::parse(in, nullptr, false);
  }

  // SetUp and TearDown delete this tree recursively, so it must stay a folder that belongs to the
  // test.
  fs::path root_;
  std::ostringstream out_;
  std::ostringstream err_;
};

struct Case {
  std::vector<std::string> args;
  int code;
  std::string message;  // in the error output; empty: none expected
};

TEST_F(AppCommandLineTest, CommandLinesGiveTheirExitCodesAndMessages) {
  // The rows run in order in one shared folder. Among the rejected numbers, 99999999999 is a
  // well-formed integer beyond 32 bits and 1e300 is a finite double, so range counts as well as
  // syntax.
  const std::vector<Case> cases = {
      {{"--bogus"}, 1, "unknown option --bogus"},
      {{"--frames"}, 1, "--frames needs a value"},
      {{"--frames", "many"}, 1, "--frames needs a count"},
      {{"--frames", "-3"}, 1, "--frames needs a count"},
      {{"--frames", "99999999999"}, 1, "--frames needs a count"},
      {{"--seed", "1.5"}, 1, "--seed needs a whole number"},
      {{"--seconds", "inf"}, 1, "--seconds needs a number of seconds"},
      {{"--seconds", "nan"}, 1, "--seconds needs a number of seconds"},
      {{"--seconds", "1e300"}, 1, "--seconds needs a number of seconds"},
      {{"--seconds", "-1"}, 1, "--seconds needs a number of seconds"},
      {{"--seconds", "2x"}, 1, "--seconds needs a number of seconds"},
      {{"--frames", "3", "--seconds", "1"}, 1, "--frames and --seconds can't be used together"},
      {{"--log-level", "loud"}, 1, "--log-level needs"},
      {{"--assets", "{root}/none"}, 1, "no assets folder at"},
      {{"--assets", "{root}"}, 1, "has no scenes/Main.json"},
      {{"--data-dir", "/dev/null", "--frames", "1"}, 1, "the data folder '/dev/null' can't be used"},
      {{"--data-dir", "{root}/a-file", "--frames", "1"}, 1, "a-file' can't be used: it is not a folder"},
      {{"--data-dir", "{root}/a-file/below", "--frames", "1"}, 1, "can't be used: cannot create it"},
      {{"--data-dir", "", "--frames", "1"}, 1, "--data-dir needs a folder"},
      {{"--script", "{root}/missing.json"}, 1, "no input script at"},
      {{"--script", "{root}/broken-script.json"}, 1, "could not be read"},
      {{"--headless", "--frames", "1", "--stats", "{root}/a-file/stats.json"}, 1,
       "the frame times could not be written"},
      {{"--window", "0x720"}, 1, "--window needs a size WxH"},
      {{"--window", "1280"}, 1, "--window needs a size WxH"},
      {{"--window", "99999x10"}, 1, "--window needs a size WxH"},
      {{"--window", "12x-4"}, 1, "--window needs a size WxH"},
      {{"--screenshot", ""}, 1, "--screenshot needs a file name"},
      {{"--screenshot", "{root}/s.png", "--headless"}, 1, "--screenshot needs a window"},
      {{"--screenshot", "{root}/s.png", "--seconds", "1"}, 1, "--screenshot counts --frames"},
      {{"--screenshot", "{root}/s.png", "--frames", "0"}, 1, "--screenshot needs at least one frame"},
      {{"--headless", "--frames", "2"}, 0, ""},
      {{"--headless", "--seconds", "0.1"}, 0, ""},
      {{"--headless", "--sound", "--frames", "2"}, 0, ""},
      {{"--frames", "0"}, 0, ""},
      {{"--data-dir", "{root}/new/data", "--frames", "1"}, 0, ""},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    EXPECT_EQ(Run(c.args), c.code);
    // Searching for an empty string succeeds in any text, so a row without a message needs this
    // exact comparison to prove that the error output stayed empty.
    if (c.message.empty())
      EXPECT_EQ(err_.str(), "");
    else
      EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
  }
}

TEST_F(AppCommandLineTest, HelpPrintsTheUsage) {
  // Without the defaults, help has to work with no assets or data folder named.
  EXPECT_EQ(Run({"--help"}, false), 0);
  EXPECT_NE(out_.str().find("usage: vorlane"), std::string::npos);
  EXPECT_EQ(err_.str(), "");
}

TEST_F(AppCommandLineTest, StatsHoldTheFrameTimesOfTheRun) {
  ASSERT_EQ(Run({"--headless", "--frames", "5", "--stats", "{root}/stats.json"}), 0);
  nlohmann::json stats = Stats();
  ASSERT_TRUE(stats.is_object()) << stats.dump();
  EXPECT_EQ(stats["count"], 5);
  EXPECT_GE(stats["p99Ms"].get<double>(), stats["medianMs"].get<double>());
  EXPECT_GE(stats["maxMs"].get<double>(), stats["p99Ms"].get<double>());
  EXPECT_GT(stats["medianMs"].get<double>(), 0.0);
  // maxFrame is an index from zero: five frames allow 0 to 4.
  EXPECT_GE(stats["maxFrame"].get<int>(), 0);
  EXPECT_LT(stats["maxFrame"].get<int>(), 5);
  EXPECT_TRUE(stats["areaLoad"].is_null());  // the title hub only
}

TEST_F(AppCommandLineTest, AScriptRunEndsAShortGraceAfterItsLastEvent) {
  // The exit code is asserted before Stats is read because stats.json stays from one run to the
  // next; a failed run could otherwise be judged by older numbers.
  ASSERT_EQ(Run({"--headless", "--script", "{root}/empty-script.json", "--stats", "{root}/stats.json"}),
            0);
  // An empty script lasts as long as one whose last event is on frame 1. The tap on frame 10 below
  // gives 10 plus the same grace.
  EXPECT_EQ(Stats()["count"], kScriptGraceFrames + 1);

  Write("short.json", R"({"events": [{"frame": 10, "do": "tap", "pointer": [1, 1]}]})");
  ASSERT_EQ(Run({"--headless", "--script", "{root}/short.json", "--stats", "{root}/stats.json"}), 0);
  EXPECT_EQ(Stats()["count"], 10 + kScriptGraceFrames);

  // A stop event ends the run at once; a frame limit ends it sooner still.
  Write("stop.json", R"({"events": [{"frame": 4, "do": "stop"}, {"frame": 90, "do": "stop"}]})");
  ASSERT_EQ(Run({"--headless", "--script", "{root}/stop.json", "--stats", "{root}/stats.json"}), 0);
  // The stop on frame 4 leaves 4 frames with no grace added, and the one on frame 90 is never
  // reached. With --frames 2 the smaller limit wins, giving 2.
  EXPECT_EQ(Stats()["count"], 4);
  ASSERT_EQ(Run({"--headless", "--frames", "2", "--script", "{root}/stop.json", "--stats",
                 "{root}/stats.json"}),
            0);
  EXPECT_EQ(Stats()["count"], 2);
}

TEST_F(AppCommandLineTest, TheDemoRunsToItsEndAndItsStatsNameTheAreaLoad) {
  const std::string demo = (engine::testing::TestWorld::AssetsDir() / "scripts" / "demo.json").string();
  for (const char* folder : {"fresh"}) {
    ASSERT_EQ(Run({"--headless", "--script", demo, "--data-dir", std::string("{root}/") + folder,
                   "--stats", "{root}/stats.json"}),
              0)
        << err_.str();
    EXPECT_EQ(err_.str(), "");
    EXPECT_TRUE(fs::is_regular_file(root_ / folder / "Auto" / "PlayerData.txt"));
    nlohmann::json stats = Stats();
    ASSERT_TRUE(stats["areaLoad"].is_object()) << stats.dump();
    EXPECT_EQ(stats["areaLoad"]["scene"], "Area1");
    EXPECT_GT(stats["areaLoad"]["frame"].get<int>(), 0);
    // The loading frame is one of the measured frames, so the longest frame can't be shorter than
    // it.
    EXPECT_GE(stats["maxMs"].get<double>(), stats["areaLoad"]["ms"].get<double>());
  }
}

TEST_F(AppCommandLineTest, AnUnboundedRunStopsWhenInterrupted) {
  // Requested before the run starts, since nothing else would end it: there is no frame limit,
  // time limit or script. The request has to survive start-up, and 130 is the shell convention for
  // an interrupt, 128 + 2.
  RequestAppStop();
  EXPECT_EQ(Run({"--headless", "--stats", "{root}/stats.json"}), 130);
  // The request takes effect before the first frame, yet the stats and the log are still written.
  EXPECT_EQ(Stats()["count"], 0);
  std::ifstream logFile(root_ / "data" / "vorlane.log");
  std::stringstream lines;
  lines << logFile.rdbuf();
  EXPECT_NE(lines.str().find("running until interrupted"), std::string::npos) << lines.str();
  EXPECT_NE(lines.str().find("stopped after 0 frames (interrupted)"), std::string::npos);
  // The request is used up: the next run goes its full length.
  EXPECT_EQ(Run({"--headless", "--frames", "1"}), 0);
}

TEST_F(AppCommandLineTest, StartUpRemovesOnlyLeftoverTempFilesOfGoneProcesses) {
  const fs::path data = root_ / "data";
  fs::create_directories(data / "Auto");
  // pid 0x7fffffff is never a running process; the parent of this test is.
  const fs::path gone = data / "Auto" / ("Area1Save.txt.2147483647" + std::string(engine::TEMP_FILE_SUFFIX));
  // This name has no process id, and the file is expected to go as well. The one above lies in a
  // subfolder, so the clean-up has to look below the data folder too.
  const fs::path old = data / ("PlayerData.txt" + std::string(engine::TEMP_FILE_SUFFIX));
  const fs::path live = data / ("Prefs.json." + std::to_string(::getppid()) + std::string(engine::TEMP_FILE_SUFFIX));
  for (const fs::path& p : {gone, old, live}) std::ofstream(p) << "{";
  ASSERT_EQ(Run({"--frames", "1"}), 0);
  EXPECT_FALSE(fs::exists(gone));
  EXPECT_FALSE(fs::exists(old));
  EXPECT_TRUE(fs::exists(live));
}

}  // namespace
}  // namespace vorlane

namespace vorlane {
namespace {

// The demo run ends with what it did, and its log is kept in the data folder whatever the
// terminal shows.
TEST_F(AppCommandLineTest, TheDemoEndsWithItsSummaryAndKeepsItsLog) {
  const std::string demo = (engine::testing::TestWorld::AssetsDir() / "scripts" / "demo.json").string();
  // The demo's seed, as it is played.
  ASSERT_EQ(Run({"--headless", "--script", demo, "--seed", "7", "--summary"}), 0) << err_.str();
  // Copied because the second Run below empties out_.
  const std::string text = out_.str();
  // The line break in the searched text fixes the end of the value: a further area, or 210 in
  // place of 21, would not match.
  EXPECT_NE(text.find("areas visited:        Area1, Sewers\n"), std::string::npos) << text;
  // The whole chain, and the next play-through's first.
  EXPECT_NE(text.find("objectives completed: 21\n"), std::string::npos) << text;
  // The town's, the sewers', the church yard's, the outflow's, the park's and the final horde's
  // dead, each counted once.
  const size_t kills = text.find("enemies killed:");
  ASSERT_NE(kills, std::string::npos) << text;
  // atoi skips the padding after the label and stops at the line's end. The check above keeps the
  // offset valid, as npos would point outside the text.
  EXPECT_GE(std::atoi(text.c_str() + kills + std::strlen("enemies killed:")), 25) << text;
  // The auto slot's record and both areas' state files, the manual slot's, and the
  // preferences the pause menu's settings wrote.
  EXPECT_NE(text.find("save files written:   9\n"), std::string::npos) << text;
  EXPECT_NE(text.find("frames:               "), std::string::npos) << text;
  std::ifstream log(root_ / "data" / "vorlane.log");
  std::stringstream lines;
  lines << log.rdbuf();
  EXPECT_NE(lines.str().find("vorlane: stopped after"), std::string::npos);
  EXPECT_NE(lines.str().find("scene loaded: Area1"), std::string::npos);

  // Without --summary, nothing on the standard output.
  ASSERT_EQ(Run({"--headless", "--frames", "3"}), 0);
  // Holds because Run emptied the stream; the first run's summary would otherwise still be in it.
  EXPECT_EQ(out_.str(), "");
}

}  // namespace
}  // namespace vorlane
