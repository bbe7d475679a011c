// WAV files: what the sound tool writes comes back exactly, what other tools
// write is read, broken files are refused with a reason, and the audio
// system prefers a clip's file to synthesising it.

#include <cstring>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/wav_file.h"
#include "platform/engine/context.h"

using namespace roost;

namespace {

// Appends the low 16 bits, low byte first as WAV files store numbers; higher bits are dropped.
void Put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
// Low half first, which together with Put16 gives little-endian order: 0x01020304 is stored as 04
// 03 02 01.
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}
// Copies exactly four characters without a terminator, so the text must have at least four; "fmt "
// needs its trailing space.
void Tag(std::vector<uint8_t>& v, const char* t) { v.insert(v.end(), t, t + 4); }

// A WAV file put together by hand: any format fields, chunks in any order.
struct WavBuilder {
  // The defaults describe a valid 16-bit mono PCM file, so a test sets just the field it is about.
  // A blockAlign of 0 means the right value is worked out in Bytes; any other value is written as
  // given, even a wrong one.
  uint16_t format = 1, channels = 1, bits = 16, blockAlign = 0;
  uint32_t rate = 8000;
  std::vector<uint8_t> body;  // the data chunk's bytes
  bool formatFirst = true, withFormat = true, withData = true;
  bool extensible = false;          // the format code moves into a sub-format GUID
  std::vector<uint8_t> extraChunk;  // e.g. a LIST chunk before the data

  // Builds the format and data chunks separately, then joins them behind the RIFF header in the
  // order the flags ask for. Nothing is validated here, since the refusal tests need files with
  // impossible fields.
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> fmt, v;
    Tag(fmt, "fmt ");
    // The chunk size leaves out the tag and the size field. The extensible form adds 24 bytes to
    // the basic 16: a 2-byte length and the 22 bytes it announces.
    Put32(fmt, extensible ? 40 : 16);
    Put16(fmt, extensible ? 0xFFFE : format);
    Put16(fmt, channels);
    Put32(fmt, rate);
    // Bytes per second: 8000 frames of one 16-bit channel give 16000.
    Put32(fmt, rate * channels * bits / 8);
    Put16(fmt, blockAlign ? blockAlign : static_cast<uint16_t>(channels * bits / 8));
    Put16(fmt, bits);
    if (extensible) {
      // Counts what follows in this chunk: 2 bytes of valid bits, 4 of channel mask and 16 of
      // GUID, whose first two bytes hold the real format code.
      Put16(fmt, 22);
      Put16(fmt, bits);
      Put32(fmt, 0);  // channel mask
      Put16(fmt, format);
      fmt.insert(fmt.end(), 14, 0);  // the rest of the GUID
    }
    std::vector<uint8_t> data;
    Tag(data, "data");
    // The true size goes in even when it is odd; the padding byte added below is not part of it.
    Put32(data, static_cast<uint32_t>(body.size()));
    data.insert(data.end(), body.begin(), body.end());
    if (body.size() & 1) data.push_back(0);
    Tag(v, "RIFF");
    Put32(v, 0);  // filled below
    Tag(v, "WAVE");
    if (withFormat && formatFirst) v.insert(v.end(), fmt.begin(), fmt.end());
    v.insert(v.end(), extraChunk.begin(), extraChunk.end());
    if (withData) v.insert(v.end(), data.begin(), data.end());
    if (withFormat && !formatFirst) v.insert(v.end(), fmt.begin(), fmt.end());
    // The RIFF size leaves out its own tag and size field, hence the 8. Three 16-bit samples make
    // a 50-byte file with 42 stored here.
    uint32_t riff = static_cast<uint32_t>(v.size() - 8);
    for (int i = 0; i < 4; ++i) v[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
    return v;
  }
};

// Packs signed samples as 16-bit two's complement: -5 becomes 0xFFFB, stored as FB FF.
std::vector<uint8_t> Samples16(std::initializer_list<int> s) {
  std::vector<uint8_t> v;
  for (int x : s) Put16(v, static_cast<uint16_t>(static_cast<int16_t>(x)));
  return v;
}

}  // namespace

TEST(Wav, WhatTheToolWritesComesBackExactly) {
  for (std::string_view name : SynthesizedClipNames()) {
    AudioClip made = SynthesizeClip(name);
    // The round trip stays in memory and must be lossless: samples are compared for equality, not
    // closeness.
    std::vector<uint8_t> bytes = EncodeWav(made);
    AudioClip back;
    std::string error;
    ASSERT_TRUE(DecodeWav(bytes.data(), bytes.size(), back, error)) << name << ": " << error;
    EXPECT_EQ(back.sampleRate, made.sampleRate) << name;
    EXPECT_EQ(back.samples, made.samples) << name;
  }
}

TEST(Wav, ReadsTheFormatsOtherToolsWrite) {
  struct Case {
    const char* what;
    WavBuilder wav;
    std::vector<int16_t> expected;
  };
  auto make = [](auto edit) {
    WavBuilder b;
    edit(b);
    return b;
  };
  std::vector<uint8_t> list;
  Tag(list, "LIST");
  // The size says 3 although four bytes follow. A reader that forgets the padding byte would look
  // for the next chunk one byte too early and miss the data.
  Put32(list, 3);
  list.insert(list.end(), {'a', 'b', 'c', 0});  // odd size, padded
  const Case cases[] = {
      {"16-bit mono",
       make([](WavBuilder& b) {
         b.body = Samples16({0, 1000, -32768, 32767});
       }),
       {0, 1000, -32768, 32767}},
      {"stereo mixes down",
       make([](WavBuilder& b) {
         b.channels = 2;
         // Each frame becomes the average of its two channels: (1000 + 3000) / 2 is 2000, and -200
         // with 200 cancels to 0.
         b.body = Samples16({1000, 3000, -200, 200});
       }),
       {2000, 0}},
      {"8-bit is unsigned",
       make([](WavBuilder& b) {
         b.bits = 8;
         // Silence is 128 in 8-bit files, so a byte b becomes (b - 128) * 256: 255 gives 32512, 0
         // gives -32768 and 192 gives 16384.
         b.body = {128, 255, 0, 192};
       }),
       {0, 32512, -32768, 16384}},
      {"24-bit",
       make([](WavBuilder& b) {
         b.bits = 24;
         // Low byte first, so these are 0x400000 and 0xC00000. Keeping the upper 16 bits gives
         // 0x4000, which is 16384, and 0xC000, which is -16384 as a signed number.
         b.body = {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0};
       }),
       {16384, -16384}},
      {"float, clamped",
       make([](WavBuilder& b) {
         b.format = 3;
         b.bits = 32;
         // Full scale is 32768, so 0.5 becomes 16384; -2 lies outside the range and stops at
         // -32768 instead of wrapping.
         for (float f : {0.5f, -2.0f}) {
           uint32_t u;
           // Copies the float's bit pattern, since a cast would convert the value: 0.5 would turn
           // into 0.
           std::memcpy(&u, &f, 4);
           Put32(b.body, u);
         }
       }),
       {16384, -32768}},
      {"extensible",
       make([](WavBuilder& b) {
         b.extensible = true;
         b.body = Samples16({5, -5});
       }),
       {5, -5}},
      {"other chunks skipped",
       make([&](WavBuilder& b) {
         b.extraChunk = list;
         b.body = Samples16({7});
       }),
       {7}},
      {"trailing half frame ignored",
       make([](WavBuilder& b) {
         // Three bytes hold one whole sample, 0x0010, and half of another. The builder pads the
         // chunk with a zero, so a reader that counted the padding would find a false second
         // sample of 32.
         b.body = {0x10, 0x00, 0x20};
       }),
       {16}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = c.wav.Bytes();
    AudioClip clip;
    std::string error;
    ASSERT_TRUE(DecodeWav(bytes.data(), bytes.size(), clip, error)) << c.what << ": " << error;
    EXPECT_EQ(clip.samples, c.expected) << c.what;
    EXPECT_EQ(clip.sampleRate, 8000) << c.what;
  }
}

TEST(Wav, BrokenFilesAreRefusedWithAReasonAndChangeNothing) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  // Starts from a valid file of three samples and lets each case spoil one thing, so the reason
  // reported can be traced to that change.
  auto build = [](auto edit) {
    WavBuilder b;
    b.body = Samples16({1, 2, 3});
    edit(b);
    return b.Bytes();
  };
  std::vector<uint8_t> good = build([](WavBuilder&) {});
  std::vector<uint8_t> lying = good;
  // The data size field sits just before the 6 sample bytes, so this index is its lowest byte: the
  // chunk now claims 255 bytes instead of 6.
  lying[good.size() - 6 - 4] = 0xFF;  // the data chunk claims more than is there
  std::vector<uint8_t> notWave = good;
  notWave[8] = 'X';
  // The cut lengths follow the layout: the RIFF header fills bytes 0 to 11 and the format chunk
  // bytes 12 to 35, so 12 bytes end before any chunk and 30 bytes end inside the format.
  const Case cases[] = {
      {"empty", {}, "too short"},
      {"not RIFF", std::vector<uint8_t>(good.begin() + 1, good.end()), "no RIFF/WAVE"},
      {"not WAVE", notWave, "no RIFF/WAVE"},
      {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 12), "no format chunk"},
      {"cut in the format", std::vector<uint8_t>(good.begin(), good.begin() + 30), "past the end"},
      {"data size lies", lying, "past the end"},
      {"no data", build([](WavBuilder& b) { b.withData = false; }), "no data chunk"},
      {"data before format", build([](WavBuilder& b) { b.formatFirst = false; }), "before the format"},
      {"compressed", build([](WavBuilder& b) { b.format = 2; }), "unsupported sample format"},
      {"12-bit", build([](WavBuilder& b) { b.bits = 12; }), "12 bits"},
      {"64-bit float", build([](WavBuilder& b) { b.format = 3, b.bits = 64; }), "float sample size"},
      {"no channels", build([](WavBuilder& b) { b.channels = 0; }), "channel count"},
      {"rate zero", build([](WavBuilder& b) { b.rate = 0; }), "sample rate"},
      {"rate absurd", build([](WavBuilder& b) { b.rate = 50'000'000; }), "sample rate"},
      {"block size wrong", build([](WavBuilder& b) { b.blockAlign = 3; }), "block size"},
      {"no samples", build([](WavBuilder& b) { b.body.clear(); }), "no samples"},
  };
  for (const Case& c : cases) {
    AudioClip clip;
    // Recognisable old contents, so that a decoder which fills in the clip before it has accepted
    // the whole file is caught.
    clip.sampleRate = 1234;
    clip.samples = {9, 9};
    std::string error;
    EXPECT_FALSE(DecodeWav(c.bytes.data(), c.bytes.size(), clip, error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(clip.sampleRate, 1234) << c.what;
    EXPECT_EQ(clip.samples, std::vector<int16_t>({9, 9})) << c.what;
  }
  WavLimits tight;
  // The file holds three samples, one more than this limit.
  tight.maxSamples = 2;
  AudioClip clip;
  std::string error;
  EXPECT_FALSE(DecodeWav(good.data(), good.size(), clip, error, tight));
  EXPECT_NE(error.find("too long"), std::string::npos) << error;
}

TEST(Wav, TheAudioSystemReadsAClipsFileAndSynthesisesTheRest) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("roost_wav_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  AudioClip mine;
  // A short clip with recognisable samples, so a clip read from this file can be told from a
  // synthesised one.
  mine.sampleRate = 11025;
  mine.samples = {100, -100, 200, -200};
  std::string error;
  ASSERT_TRUE(WriteWavFile((dir / "shot.wav").string(), mine, error)) << error;
  // Begins like a WAV file but cannot be decoded. The temporary stream closes at the end of the
  // statement, so the bytes are on disk before anything reads them.
  std::ofstream(dir / "hit.wav") << "RIFF garbage";
  ASSERT_TRUE(WriteWavFile((dir / "secret.wav").string(), mine, error));
  fs::create_directories(dir / "sub");

  ContextOptions o;
  o.echoLog = false;
  Context ctx(o);
  ctx.log().SetCapture(true);
  AudioSystem& audio = AudioSystem::For(ctx);
  audio.SetClipFolder((dir / "sub").string());
  // The folder set at this point is empty, so this clip is synthesised and then kept.
  const AudioClip* shot = audio.Clip("shot");  // made before the folder has it
  audio.SetClipFolder(dir.string());

  struct Case {
    const char* name;
    bool fromFile;
  };
  // The last name, joined to the folder as a path, would lead to the existing shot.wav. Its empty
  // file field shows that such a name is synthesised and not looked up on disk.
  for (Case c : {Case{"jump", false}, Case{"hit", false}, Case{"../secret", false}, Case{"sub/../shot", false}}) {
    const AudioClip* clip = audio.Clip(c.name);
    ASSERT_NE(clip, nullptr) << c.name;
    EXPECT_TRUE(clip->file.empty()) << c.name;
    EXPECT_EQ(clip->samples, SynthesizeClip(c.name).samples) << c.name;
  }
  // The same pointer must come back although the folder now has a file of that name: changing the
  // folder does not replace clips already handed out.
  EXPECT_EQ(audio.Clip("shot"), shot) << "clips already made stay";
  EXPECT_TRUE(shot->file.empty());

  // A second context has made no clips yet, so here "shot" is looked up in the folder and found.
  Context fresh(o);
  fresh.log().SetCapture(true);
  AudioSystem& other = AudioSystem::For(fresh);
  other.SetClipFolder(dir.string());
  const AudioClip* fromFile = other.Clip("shot");
  EXPECT_EQ(fromFile->file, (dir / "shot.wav").string());
  EXPECT_EQ(fromFile->samples, mine.samples);
  EXPECT_EQ(fromFile->sampleRate, 11025);
  EXPECT_EQ(fromFile->name, "shot");
  // A broken file is said once and the clip still sounds.
  EXPECT_FALSE(other.Clip("hit")->samples.empty());
  // Asked a second time on purpose: the warning count below must stay at one.
  other.Clip("hit");
  int warnings = 0;
  for (const auto& line : fresh.log().lines()) warnings += line.text.find("hit.wav") != std::string::npos;
  EXPECT_EQ(warnings, 1);
  fs::remove_all(dir);
}

TEST(Wav, TheBuildWroteEveryClipTheRuntimeWouldMake) {
  const std::string dir = AudioSystem::BuiltSoundsFolder();
  ASSERT_FALSE(dir.empty());
  ContextOptions o;
  o.echoLog = false;
  Context ctx(o);
  AudioSystem& audio = AudioSystem::For(ctx);
  // No folder has been set on this context, so the build's output must be the default.
  EXPECT_EQ(audio.clipFolder(), dir) << "the source content ships no sounds of its own";
  for (std::string_view name : SynthesizedClipNames()) {
    const AudioClip* clip = audio.Clip(name);
    EXPECT_EQ(clip->file, dir + "/" + std::string(name) + ".wav") << name;
    // Compares the file's samples with freshly made ones, so sound files left over from before a
    // change to the synthesiser fail here.
    EXPECT_EQ(clip->samples, SynthesizeClip(name).samples) << name;
  }
}
