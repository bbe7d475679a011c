#pragma once
// WAV files: the clips our sound tool writes at build time, read back by the
// game. Reading accepts what common tools write (PCM of 8, 16, 24 or 32 bits
// and 32-bit float, any channel count, mixed down to mono) and refuses
// anything else with a message; the file's bytes are never trusted for
// sizes beyond what is really there.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace roost {

struct WavLimits {
  size_t maxSamples = 48000 * 120;  // per channel: two minutes of 48 kHz
  int minSampleRate = 1000;
  int maxSampleRate = 192000;
  int maxChannels = 8;
};

// Mono 16-bit PCM.
std::vector<uint8_t> EncodeWav(const AudioClip& clip);
bool WriteWavFile(const std::string& path, const AudioClip& clip, std::string& error);

// Fills `out` (samples and rate; its name is left alone) or returns false
// with a message and leaves it unchanged.
bool DecodeWav(const uint8_t* data, size_t size, AudioClip& out, std::string& error, const WavLimits& limits = {});
bool LoadWavFile(const std::string& path, AudioClip& out, std::string& error, const WavLimits& limits = {});

}  // namespace roost
