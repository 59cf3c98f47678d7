// Save and load of one area's state: the engine's SaveFile against the same work done
// directly with nlohmann-json and POSIX calls (`<Case>/Raw`), so a run gives the ratio.
// Both sides write atomically with the same syncs: temp file, fsync, rename, folder fsync.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "engine/data/FileIO.h"
#include "engine/data/Paths.h"
#include "engine/data/SaveFile.h"

namespace {

// The state an area saves: its interactive objects, enemy groups, the player's place.
engine::SaveFile AreaState() {
  engine::SaveFile f = engine::SaveFile::Create("bench");
  for (int i = 0; i < 60; ++i) f.Set("A1Obj" + std::to_string(i) + "state", "1@0*2&3%4");
  for (int i = 0; i < 8; ++i) f.Set("A1Ea" + std::to_string(i) + "state", "0@1*2*3&");
  for (int i = 0; i < 12; ++i) f.Set("A1Puzzle" + std::to_string(i), i * 7);
  f.Set("A1PlayerPos", engine::Vec3(12.5f, 0.25f, -40.125f));
  f.Set("A1PlayerRot", engine::Quat(0.92f, 0.0f, 0.38f, 0.0f));
  f.Set("A1Timer", 1234.5f);
  f.Set("A1Opened", std::vector<int>{1, 2, 3, 4, 5, 6, 9, 12});
  return f;
}

// The same values as a JSON document, the way code without the engine would hold them.
nlohmann::json AreaStateJson() {
  return nlohmann::json::parse(AreaState().ToJson().value_or("{}"));
}

std::filesystem::path BenchDir() {
  // Removed again when the program ends.
  static const struct Dir {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("vorlane-save-bench-" + std::to_string(::getpid()));
    ~Dir() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  } dir;
  std::filesystem::create_directories(dir.path / "Auto");
  return dir.path;
}

engine::Paths BenchPaths() {
  return engine::Paths(BenchDir(), "assets");
}

bool RawAtomicWrite(const std::filesystem::path& target, const std::string& text) {
  const std::filesystem::path temp = engine::TempFileFor(target);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n <= 0) break;
    p += n;
    left -= static_cast<size_t>(n);
  }
  bool ok = left == 0 && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
  int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ok = ok && dir >= 0 && ::fsync(dir) == 0;
  if (dir >= 0) ::close(dir);
  return ok;
}

void SaveArea_Engine(benchmark::State& state) {
  engine::Paths paths = BenchPaths();
  engine::SaveFile f = AreaState();
  for (auto _ : state)
    if (!f.Save(paths, "Auto/Area1Save.txt")) state.SkipWithError("the save failed");
}
BENCHMARK(SaveArea_Engine)->Name("SaveArea/Engine")->UseRealTime();

void SaveArea_Raw(benchmark::State& state) {
  const auto target = BenchDir() / "Auto" / "Area1Save.txt";
  const nlohmann::json doc = AreaStateJson();
  for (auto _ : state)
    if (!RawAtomicWrite(target, doc.dump())) state.SkipWithError("the write failed");
}
BENCHMARK(SaveArea_Raw)->Name("SaveArea/Raw")->UseRealTime();

void LoadArea_Engine(benchmark::State& state) {
  engine::Paths paths = BenchPaths();
  AreaState().Save(paths, "Auto/Area1Save.txt");
  for (auto _ : state) {
    auto f = engine::SaveFile::Load(paths, "Auto/Area1Save.txt");
    if (!f) state.SkipWithError("the load failed");
    benchmark::DoNotOptimize(f);
  }
}
BENCHMARK(LoadArea_Engine)->Name("LoadArea/Engine")->UseRealTime();

void LoadArea_Raw(benchmark::State& state) {
  engine::Paths paths = BenchPaths();
  AreaState().Save(paths, "Auto/Area1Save.txt");
  const auto file = BenchDir() / "Auto" / "Area1Save.txt";
  for (auto _ : state) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    std::string text;
    char buffer[16384];
    for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
      text.append(buffer, static_cast<size_t>(n));
    if (fd >= 0) ::close(fd);
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) state.SkipWithError("the load failed");
    benchmark::DoNotOptimize(doc);
  }
}
BENCHMARK(LoadArea_Raw)->Name("LoadArea/Raw")->UseRealTime();

}  // namespace
