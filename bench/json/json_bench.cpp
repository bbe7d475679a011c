// Writing and reading the game's hand-built documents: a custom map of many
// blocks is the largest one the game keeps.

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/json/float_text.h"
#include "platform/json/json_get.h"
#include "platform/json/json_parse.h"
#include "platform/json/json_writer.h"

namespace {

// The seed is fixed, so equal `n` gives equal values on every call, and the write and read cases
// work on the same document for a given block count.
std::vector<float> RandomFloats(size_t n) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> d(-500.0f, 500.0f);
  std::vector<float> v(n);
  for (auto& f : v) f = d(rng);
  return v;
}

// Each block takes nine consecutive floats, one per key: block 2 reads values 18 to 26. A tenth
// member, `colorIndex`, cycles through 0 to 5.
std::string MapDocument(int blocks) {
  auto values = RandomFloats(static_cast<size_t>(blocks) * 9);
  roost::JsonWriter w;
  w.BeginObject().Member("mapName", "Bench").Key("blocks").BeginArray();
  static const char* keys[] = {"px", "py", "pz", "rx", "ry", "rz", "sx", "sy", "sz"};
  for (int b = 0; b < blocks; ++b) {
    w.BeginObject();
    for (int k = 0; k < 9; ++k) w.Member(keys[k], values[static_cast<size_t>(b * 9 + k)]);
    w.Member("colorIndex", b % 6).EndObject();
  }
  w.EndArray().EndObject();
  return w.Take();
}

void BM_FloatText(benchmark::State& state) {
  auto values = RandomFloats(4096);
  size_t i = 0;
  // The mask wraps the index (4096 & 4095 is 0), which works only while the count is a power of
  // two; change both together.
  for (auto _ : state) benchmark::DoNotOptimize(roost::FloatText(values[i++ & 4095]));
}
BENCHMARK(BM_FloatText);

void BM_ParseFloatText(benchmark::State& state) {
  std::vector<std::string> texts;
  // Formatted before the loop, so only parsing is timed.
  for (float f : RandomFloats(4096)) texts.push_back(roost::FloatText(f));
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(roost::ParseFloatText(texts[i++ & 4095]));
}
BENCHMARK(BM_ParseFloatText);

void BM_WriteMap(benchmark::State& state) {
  // Drawing the random floats happens inside `MapDocument`, so it is part of the measured time.
  for (auto _ : state) benchmark::DoNotOptimize(MapDocument(static_cast<int>(state.range(0))));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteMap)->Arg(100)->Arg(5000);

void BM_ReadMap(benchmark::State& state) {
  std::string doc = MapDocument(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    roost::JsonParseResult r = roost::ParseJson(doc);
    float sum = 0;
    // The dereference relies on `MapDocument` always writing a `blocks` array. Summing `px` makes
    // each block's lookup count towards a used result.
    for (const auto& block : *roost::GetArray(r.value, "blocks")) sum += roost::GetFloat(block, "px");
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(doc.size()));
}
BENCHMARK(BM_ReadMap)->Arg(100)->Arg(5000);

}  // namespace
