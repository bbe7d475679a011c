// Sound files on disk can be anything: any bytes given to the WAV reader end
// in a clip that keeps its promises, or a clean error that leaves the clip
// untouched. What it accepts survives our own writer unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/audio/wav_file.h"

using namespace roost;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AudioClip clip;
  clip.sampleRate = 7;
  std::string error;
  WavLimits limits;
  limits.maxSamples = 1 << 18;
  if (!DecodeWav(data, size, clip, error, limits)) {
    if (error.empty() || clip.sampleRate != 7 || !clip.samples.empty()) std::abort();
    return 0;
  }
  if (clip.samples.empty() || clip.samples.size() > limits.maxSamples) std::abort();
  if (clip.sampleRate < limits.minSampleRate || clip.sampleRate > limits.maxSampleRate) std::abort();
  std::vector<uint8_t> again = EncodeWav(clip);
  AudioClip back;
  if (!DecodeWav(again.data(), again.size(), back, error, limits)) std::abort();
  if (back.samples != clip.samples || back.sampleRate != clip.sampleRate) std::abort();
  return 0;
}
