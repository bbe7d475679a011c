// Reads are served from memory; what costs is a flush (one synced
// transaction) and opening a store that holds large documents.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/store/preference_store.h"

namespace {

struct TempDir {
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "roost-store-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

void BM_GetInt(benchmark::State& state) {
  roost::PreferenceStore store;
  store.OpenInMemory();
  for (int i = 0; i < 200; ++i) store.SetInt("key" + std::to_string(i), i);
  for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("key150"));
}
BENCHMARK(BM_GetInt);

// One changed key then a flush, as the game does after each save.
void BM_SetAndFlush(benchmark::State& state) {
  TempDir dir;
  roost::PreferenceStore store;
  store.Open(dir.path);
  std::string value(static_cast<size_t>(state.range(0)), 'x');
  int i = 0;
  for (auto _ : state) {
    store.SetString("doc", value);
    store.SetInt("Currency", ++i);
    store.Flush();
  }
}
BENCHMARK(BM_SetAndFlush)->Arg(16)->Arg(200000)->Unit(benchmark::kMicrosecond);

void BM_Open(benchmark::State& state) {
  TempDir dir;
  {
    roost::PreferenceStore store;
    store.Open(dir.path);
    for (int i = 0; i < 50; ++i) store.SetString("map" + std::to_string(i), std::string(20000, 'm'));
  }
  for (auto _ : state) {
    roost::PreferenceStore store;
    store.Open(dir.path);
    benchmark::DoNotOptimize(store.HasKey("map7"));
  }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMicrosecond);

}  // namespace
