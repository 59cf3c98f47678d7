/*
 * Gives each test its own folder tree under the system's temporary directory and a log that
 * records quietly in memory. Setup builds both before the test body runs, the helpers turn
 * relative names into paths and move raw bytes, and teardown removes the tree.
 */
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/data/Paths.h"

namespace engine::testing {

// A fresh data folder and assets folder per test, and a captured log as the current one.
class DataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log.SetConsole(false);
    log.StartCapture();
    Log::SetCurrent(&log);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps test processes running side by side out of each other's folders.
    std::string name = std::string("vorlane-") + info->test_suite_name() + "-" + info->name() +
                       "-" + std::to_string(::getpid());
    for (char& c : name)
      if (c == '/') c = '_';  // parameterised test names hold slashes
    root = std::filesystem::temp_directory_path() / name;
    // A run that ended early may have left files under the same name.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "data");
    std::filesystem::create_directories(root / "assets" / "resources");
  }

  void TearDown() override {
    // The current log points at a member, so it must be cleared before the fixture is destroyed.
    Log::SetCurrent(nullptr);
    std::error_code ec;
    // With an error code the removal does not throw on file system errors, so failed cleanup does
    // not fail the test.
    std::filesystem::remove_all(root, ec);
  }

  Paths paths() const { return Paths(root / "data", root / "assets"); }
  std::filesystem::path DataFile(const std::string& rel) const { return root / "data" / rel; }

  static void WriteRaw(const std::filesystem::path& file, const std::string& content) {
    std::filesystem::create_directories(file.parent_path());
    // Binary mode keeps line endings exactly as given.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
  }

  static std::string ReadRaw(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  Log log;
  std::filesystem::path root;
};

}  // namespace engine::testing
