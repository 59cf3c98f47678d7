// Cost of writing and reading a save file the size of the player record (atomic replace included).
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/data/Paths.h"
#include "engine/data/SaveFile.h"

namespace {

engine::SaveFile PlayerSizedFile() {
  engine::SaveFile f = engine::SaveFile::Create("bench");
  for (int i = 0; i < 16; ++i) f.Set("i" + std::to_string(i), i * 7);
  f.Set("ts", "2024-05-01T13:07:55");
  f.Set("ttp", 1234.5f);
  f.Set("td", std::vector<int>{1, 2, 3, 4, 5, 6});
  std::vector<std::string> ids(30, "0400100");
  f.Set("in", ids);
  f.Set("bi", ids);
  for (int i = 0; i < 74; ++i) f.Set("A1Obj" + std::to_string(i) + "state", "1@0*2&3%4");
  return f;
}

engine::Paths BenchPaths() {
  auto dir = std::filesystem::temp_directory_path() / "vorlane-save-bench";
  std::filesystem::create_directories(dir);
  return engine::Paths(dir, "assets");
}

void BM_SaveAtomic(benchmark::State& state) {
  engine::Paths paths = BenchPaths();
  engine::SaveFile f = PlayerSizedFile();
  for (auto _ : state) benchmark::DoNotOptimize(f.Save(paths, "Auto/PlayerData.txt"));
}
BENCHMARK(BM_SaveAtomic);

void BM_Load(benchmark::State& state) {
  engine::Paths paths = BenchPaths();
  PlayerSizedFile().Save(paths, "Auto/PlayerData.txt");
  for (auto _ : state) benchmark::DoNotOptimize(engine::SaveFile::Load(paths, "Auto/PlayerData.txt"));
}
BENCHMARK(BM_Load);

}  // namespace
