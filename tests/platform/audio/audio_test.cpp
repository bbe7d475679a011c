/*
 * Checks sound from the samples up: the synthesised clips, the play state of an AudioSource, and
 * the AudioSystem with and without an audible device. Playback moves on with the context's clock,
 * so the tests start a sound, step the context by a known time and then ask what is still playing.
 * Clip lengths therefore decide the expected results, and changing a synthesised sound's length
 * can upset the playback tests.
 */
#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/context.h"

using namespace roost;

namespace {

// Loudest sample as a fraction of full scale. The magnitude is taken as an int because that of
// -32768 does not fit in 16 bits; such a sample gives slightly more than 1, and a clip without
// samples gives 0.
float Peak(const AudioClip& c) {
  int peak = 0;
  for (int16_t s : c.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak / 32767.0f;
}

}  // namespace

TEST(AudioClip, EveryNameGivesTheSameAudibleSoundEachTime) {
  struct Case {
    const char* name;
    float minSeconds, maxSeconds;
  } cases[] = {{"shot", 0.1f, 0.3f},   {"explosion", 0.8f, 1.5f}, {"jump", 0.1f, 0.4f},         {"coin", 0.2f, 0.4f},
               {"engine", 0.9f, 1.1f}, {"click", 0.02f, 0.1f},    {"no such sound", 0.1f, 0.3f}};
  // The last case is a name the synthesiser does not know: it too must give a repeatable, audible
  // sound instead of silence.
  for (const Case& c : cases) {
    AudioClip a = SynthesizeClip(c.name), b = SynthesizeClip(c.name);
    EXPECT_EQ(a.samples, b.samples) << c.name;
    EXPECT_GE(a.length(), c.minSeconds) << c.name;
    EXPECT_LE(a.length(), c.maxSeconds) << c.name;
    EXPECT_GT(Peak(a), 0.2f) << c.name << " is too quiet";
  }
  EXPECT_NE(SynthesizeClip("shot").samples, SynthesizeClip("hit").samples);
  EXPECT_NE(SynthesizeClip("beep1").samples, SynthesizeClip("beep2").samples);
}

TEST(AudioSource, PlaysForTheClipLengthScaledByPitch) {
  struct Case {
    float pitch;
    bool loop;
    float seconds;
    bool playing;
  } cases[] = {
      // "coin" lasts 0.3 s.
      {1.0f, false, 0.2f, true}, {1.0f, false, 0.4f, false}, {2.0f, false, 0.2f, false},
      {0.5f, false, 0.5f, true}, {1.0f, true, 2.0f, true},
  };
  // Pitch divides the playing time: at pitch 2 the coin is over after 0.15 s, so it is silent at
  // 0.2 s; at 0.5 it lasts 0.6 s and still sounds at 0.5 s.
  for (const Case& c : cases) {
    Context ctx;
    AudioSource* s = ctx.CreateObject("src")->AddComponent<AudioSource>();
    s->clip = "coin";
    s->pitch = c.pitch;
    s->loop = c.loop;
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    ctx.StepSeconds(c.seconds, 0.01f);
    EXPECT_EQ(s->isPlaying(), c.playing) << "pitch " << c.pitch << " loop " << c.loop << " after " << c.seconds;
    // A looping source wraps its position back into the clip, so after 2 s the time is still below
    // one clip length.
    if (c.loop) { EXPECT_LT(s->time(), 0.3f); }
  }
}

TEST(AudioSource, StopsPausesAndPlaysOneShots) {
  Context ctx;
  GameObject* g = ctx.CreateObject("src");
  AudioSource* s = g->AddComponent<AudioSource>();
  s->clip = "engine";
  s->loop = true;
  s->Play();
  ctx.StepSeconds(0.1f, 0.01f);
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  float t = s->time();
  ctx.StepSeconds(0.1f, 0.01f);
  EXPECT_FLOAT_EQ(s->time(), t) << "paused sources hold their place";
  s->UnPause();
  EXPECT_TRUE(s->isPlaying());

  AudioSystem& as = AudioSystem::For(ctx);
  s->PlayOneShot("shot");
  s->PlayOneShot("shot");
  as.PlayClipAtPoint("explosion", {1, 2, 3});
  EXPECT_EQ(as.oneShotsPlaying(), 3);
  // Long enough for both shots, whose length is capped at 0.3 s by the clip test, and too short
  // for the explosion, which lasts at least 0.8 s.
  ctx.StepSeconds(0.3f, 0.01f);
  EXPECT_EQ(as.oneShotsPlaying(), 1) << "the shots ended, the explosion plays on";
  EXPECT_TRUE(s->isPlaying()) << "one-shots leave the clip alone";

  g->SetActive(false);
  EXPECT_FALSE(s->isPlaying()) << "disabling stops";
  // Cleared while the object is inactive, so nothing can be playing from before when Play is
  // called again.
  s->clip.clear();
  g->SetActive(true);
  s->Play();
  EXPECT_FALSE(s->isPlaying()) << "no clip, nothing plays";
}

TEST(AudioSystem, HeadlessIsSilentAndOpenAlRunsOnItsNullDevice) {
  Context headless;
  EXPECT_FALSE(AudioSystem::For(headless).device().audible());

  // Two games with their own OpenAL contexts side by side (the tests run
  // with ALSOFT_DRIVERS=null, so no sound hardware is needed).
  ASSERT_STREQ(std::getenv("ALSOFT_DRIVERS"), "null");
  ContextOptions o;
  o.headless = false;
  o.echoLog = false;
  Context a(o), b(o);
  AudioSystem& sa = AudioSystem::For(a);
  AudioSystem& sb = AudioSystem::For(b);
  ASSERT_TRUE(sa.device().audible()) << sa.device().name();
  ASSERT_TRUE(sb.device().audible());
  for (Context* ctx : {&a, &b}) {
    GameObject* cam = ctx->CreateObject("cam");
    cam->AddComponent<AudioListener>();
    AudioSource* s = ctx->CreateObject("src")->AddComponent<AudioSource>();
    s->clip = "engine";
    s->loop = true;
    s->spatialBlend = 1;
    s->Play();
    s->PlayOneShot("jump");
  }
  // The contexts are stepped one after the other. Half a second outlasts the jump, at most 0.4 s
  // long, while the looping engine sound plays on.
  a.StepSeconds(0.5f, 0.02f);
  b.StepSeconds(0.5f, 0.02f);
  EXPECT_EQ(sa.oneShotsPlaying(), 0);
  EXPECT_TRUE(a.FindObjectOfType<AudioSource>()->isPlaying());
}
