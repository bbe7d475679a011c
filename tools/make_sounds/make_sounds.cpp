// make_sounds OUT_DIR: writes every clip the game has a recipe for as
// OUT_DIR/<name>.wav (mono, 16-bit, 22050 Hz).

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/audio/wav_file.h"

// Makes the output directory, then synthesizes and writes one clip at a time, stopping at the
// first failure; exits with 2 for wrong usage and 1 for a directory or write error.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sounds OUT_DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // Checks ec, not the return value, which is also false when the directory already exists.
  if (ec) {
    std::fprintf(stderr, "make_sounds: cannot make %s: %s\n", dir.c_str(), ec.message().c_str());
    return 1;
  }
  int written = 0;
  for (std::string_view name : roost::SynthesizedClipNames()) {
    roost::AudioClip clip = roost::SynthesizeClip(name);
    std::string error;
    std::filesystem::path file = dir / (std::string(name) + ".wav");
    // Clips written before a failure stay on disk, so status 1 can leave a partial set.
    if (!roost::WriteWavFile(file.string(), clip, error)) {
      std::fprintf(stderr, "make_sounds: %s\n", error.c_str());
      return 1;
    }
    ++written;
  }
  std::printf("make_sounds: %d clips in %s\n", written, dir.c_str());
  return 0;
}
