#pragma once
// A sound in memory: mono 16-bit samples. The game's clips are made by its
// own synthesiser from their names (no recorded assets): the sound tool
// writes them as WAV files at build time, and the game falls back to
// synthesising any clip it finds no file for.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace roost {

struct AudioClip {
  std::string name;
  int sampleRate = 22050;
  std::vector<int16_t> samples;
  std::string file;  // the WAV it was read from; empty when synthesised

  float length() const { return samples.empty() ? 0.0f : static_cast<float>(samples.size()) / sampleRate; }
};

// Makes the clip of that name. Known names ("shot", "explosion", "jump",
// "hit", "coin", "click", "step", "reload", "engine", "whoosh", "pickup",
// "death", "splash") have their own recipes; any other name gives a short
// tone of its own, so a missing sound is never silence or an error. The same
// name always gives the same samples.
AudioClip SynthesizeClip(std::string_view name, int sampleRate = 22050);
// The names with their own recipes, which the sound tool writes out.
std::span<const std::string_view> SynthesizedClipNames();

}  // namespace roost
