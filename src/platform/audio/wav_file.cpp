/*
 * Turns clips into WAV bytes and WAV bytes back into mono 16-bit clips. Writing goes through
 * EncodeWav, which lays out the whole file in memory before WriteWavFile puts it on disk. Reading
 * goes from LoadWavFile to DecodeWav, which walks the chunks, checks the format against the limits
 * and then mixes each frame down to one sample. The output clip is filled in as the last step, so
 * a failure leaves it as it was.
 */
#include "platform/audio/wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace roost {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
// Marks a longer format chunk that holds the real code further in; ReadFormat replaces this value
// with that code.
constexpr uint16_t kFormatExtensible = 0xFFFE;
// A bigger file cannot hold a minute of anything we accept; refuse it before
// reading it all.
constexpr size_t kMaxFileBytes = 64u << 20;

// Works byte by byte, so p needs no alignment and the machine's own byte order does not matter:
// 0x34 0x12 gives 0x1234.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// The casts keep the shifts unsigned; a top byte of 0x80 moved up by 24 would not fit a signed
// int.
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
// Writes little-endian fields into a buffer sized up front (g++ 12 warns
// falsely about growing vectors byte by byte here).
struct Writer {
  // The next byte to write. Each call moves it on without looking for the end, so the buffer must
  // already have room for everything.
  uint8_t* p;
  void U16(uint32_t x) {
    *p++ = static_cast<uint8_t>(x);
    *p++ = static_cast<uint8_t>(x >> 8);
  }
  void U32(uint32_t x) {
    U16(x & 0xFFFF);
    U16(x >> 16);
  }
  // Copies exactly four characters and no terminator, so t must hold at least four.
  void Tag(const char* t) {
    std::memcpy(p, t, 4);
    p += 4;
  }
};

struct Format {
  uint16_t code = 0;
  int channels = 0;
  int sampleRate = 0;
  int bits = 0;
  int blockAlign = 0;
};

bool ReadFormat(const uint8_t* p, uint32_t size, Format& f, std::string& error) {
  if (size < 16) return error = "format chunk too short", false;
  f.code = U16(p);
  f.channels = U16(p + 2);
  // The cap at 2^30 keeps a huge rate from turning negative as an int. It still lies far above the
  // default limit of 192000, so DecodeWav then refuses it.
  f.sampleRate = static_cast<int>(std::min<uint32_t>(U32(p + 4), 1u << 30));
  f.blockAlign = U16(p + 12);
  f.bits = U16(p + 14);
  if (f.code == kFormatExtensible) {
    // The real format is the first two bytes of the sub-format GUID.
    if (size < 40) return error = "extensible format chunk too short", false;
    f.code = U16(p + 24);
  }
  return true;
}

// One sample of one channel, -1..1.
float SampleAt(const uint8_t* p, const Format& f) {
  if (f.code == kFormatFloat) {
    float v;
    uint32_t bits = U32(p);
    std::memcpy(&v, &bits, 4);
    // NaN and infinity become silence; a NaN would otherwise spread through the channel sum to
    // lround, which has no defined result for it.
    return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
  }
  switch (f.bits) {
    // Silence is 128: byte 0 gives -1, 128 gives 0 and 255 gives about 0.992.
    case 8: return (static_cast<float>(p[0]) - 128.0f) / 128.0f;  // 8-bit WAV is unsigned
    case 16: return static_cast<float>(static_cast<int16_t>(U16(p))) / 32768.0f;
    case 24: {
      // Places the 24 bits at the top of a 32-bit value so that the sign bit lands where it
      // belongs. 0xFFFFFF becomes 0xFFFFFF00, or -256, and dividing by 2^31 gives the same as -1 /
      // 2^23.
      int32_t v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                       static_cast<uint32_t>(p[2]) << 24);
      return static_cast<float>(v) / 2147483648.0f;
    }
    // Reached for 32-bit samples, since DecodeWav has refused the other sizes by then.
    default: return static_cast<float>(static_cast<int32_t>(U32(p))) / 2147483648.0f;
  }
}

}  // namespace

std::vector<uint8_t> EncodeWav(const AudioClip& clip) {
  const uint32_t dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
  // The 44 bytes are 12 of RIFF header, 24 of format chunk and 8 of data chunk header.
  std::vector<uint8_t> v(44 + static_cast<size_t>(dataBytes));
  Writer w{v.data()};
  w.Tag("RIFF");
  // Counts what follows this field: 4 bytes for WAVE, 24 for the format chunk, 8 for the data
  // header, then the samples.
  w.U32(36 + dataBytes);
  w.Tag("WAVE");
  w.Tag("fmt ");
  w.U32(16);
  w.U16(kFormatPcm);
  w.U16(1);  // mono
  w.U32(static_cast<uint32_t>(clip.sampleRate));
  // Bytes per second: a rate of 22050 gives 44100, at two bytes per mono frame.
  w.U32(static_cast<uint32_t>(clip.sampleRate) * 2);
  w.U16(2);
  w.U16(16);
  w.Tag("data");
  w.U32(dataBytes);
  for (int16_t s : clip.samples) w.U16(static_cast<uint16_t>(s));
  return v;
}

bool WriteWavFile(const std::string& path, const AudioClip& clip, std::string& error) {
  std::vector<uint8_t> bytes = EncodeWav(clip);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return error = "cannot write " + path, false;
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Flushing here brings out late errors such as a full disk, which the stream's destructor would
  // not report.
  if (!out.flush()) return error = "cannot write " + path, false;
  return true;
}

bool DecodeWav(const uint8_t* data, size_t size, AudioClip& out, std::string& error, const WavLimits& limits) {
  if (!data || size < 12) return error = "not a WAV file: too short", false;
  if (std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
    return error = "not a WAV file: no RIFF/WAVE header", false;
  // The RIFF size may be wrong (streamed writers leave it 0); the chunks are
  // walked up to the real end of the bytes instead.
  Format fmt;
  bool haveFormat = false;
  const uint8_t* samples = nullptr;
  size_t sampleBytes = 0;
  size_t at = 12;
  // Fewer than 8 bytes left cannot hold a chunk header, so a short tail is ignored.
  while (at + 8 <= size) {
    const uint8_t* chunk = data + at;
    const uint32_t chunkSize = U32(chunk + 4);
    const size_t bodyAt = at + 8;
    // The loop condition keeps bodyAt within size, so the subtraction cannot wrap. Past this check
    // the whole chunk body lies inside the buffer.
    if (chunkSize > size - bodyAt) return error = "chunk runs past the end of the file", false;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (!ReadFormat(data + bodyAt, chunkSize, fmt, error)) return false;
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return error = "data chunk before the format chunk", false;
      samples = data + bodyAt;
      sampleBytes = chunkSize;
      break;
    }
    // A 5-byte body starting at 20 puts the next chunk at 26, not 25.
    at = bodyAt + chunkSize + (chunkSize & 1u);  // chunks are padded to even sizes
  }
  if (!haveFormat) return error = "no format chunk", false;
  if (!samples) return error = "no data chunk", false;
  if (fmt.code != kFormatPcm && fmt.code != kFormatFloat)
    return error = "unsupported sample format " + std::to_string(fmt.code) + " (PCM or float only)", false;
  if (fmt.code == kFormatPcm && fmt.bits != 8 && fmt.bits != 16 && fmt.bits != 24 && fmt.bits != 32)
    return error = "unsupported sample size of " + std::to_string(fmt.bits) + " bits", false;
  if (fmt.code == kFormatFloat && fmt.bits != 32)
    return error = "unsupported float sample size of " + std::to_string(fmt.bits) + " bits", false;
  if (fmt.channels < 1 || fmt.channels > limits.maxChannels)
    return error = "unsupported channel count " + std::to_string(fmt.channels), false;
  if (fmt.sampleRate < limits.minSampleRate || fmt.sampleRate > limits.maxSampleRate)
    return error = "unsupported sample rate " + std::to_string(fmt.sampleRate), false;
  // Sample size and channel count have been checked by now, so this is at least 1 and can be
  // divided by. 16-bit stereo gives 4.
  const size_t frameBytes = static_cast<size_t>(fmt.bits / 8) * fmt.channels;
  // A block size of 0 is accepted as not filled in. Samples padded to a wider slot, such as 24
  // bits in 4 bytes, are refused because the loop below steps by bits / 8.
  if (fmt.blockAlign != 0 && static_cast<size_t>(fmt.blockAlign) != frameBytes)
    return error = "block size does not match channels and sample size", false;
  // Rounds down, so an incomplete last frame is dropped.
  const size_t frames = sampleBytes / frameBytes;
  if (frames == 0) return error = "no samples", false;
  if (frames > limits.maxSamples) return error = "too long: " + std::to_string(frames) + " samples", false;

  std::vector<int16_t> mono(frames);
  const size_t width = static_cast<size_t>(fmt.bits / 8);
  for (size_t i = 0; i < frames; ++i) {
    const uint8_t* frame = samples + i * frameBytes;
    float sum = 0.0f;
    for (int c = 0; c < fmt.channels; ++c) sum += SampleAt(frame + c * width, fmt);
    // Averaging keeps the mix in range: channels at 1.0 and 0.5 give 0.75.
    float v = std::clamp(sum / static_cast<float>(fmt.channels), -1.0f, 1.0f);
    // 16-bit input comes back exactly as it was written.
    mono[i] = static_cast<int16_t>(std::clamp(std::lround(v * 32768.0f), -32768l, 32767l));
  }
  out.sampleRate = fmt.sampleRate;
  out.samples = std::move(mono);
  return true;
}

bool LoadWavFile(const std::string& path, AudioClip& out, std::string& error, const WavLimits& limits) {
  // Opening at the end lets tellg give the file's length, which is checked before any memory is
  // set aside for it.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return error = "cannot open " + path, false;
  std::streamoff length = in.tellg();
  if (length < 0 || static_cast<size_t>(length) > kMaxFileBytes) return error = path + ": file too large", false;
  in.seekg(0);
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  // An empty file passes here with zero bytes read, and DecodeWav then refuses it as too short.
  if (!in.read(reinterpret_cast<char*>(bytes.data()), length)) return error = "cannot read " + path, false;
  if (!DecodeWav(bytes.data(), bytes.size(), out, error, limits)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace roost
