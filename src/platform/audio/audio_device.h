#pragma once
// Where sounds go: OpenAL Soft, or a silent device when there is no sound
// hardware (or the game runs headless). The audio system keeps the game-side
// state (what plays, for how long) itself, so both behave alike.

#include <memory>
#include <string>

#include "platform/engine/mathf.h"

namespace roost {

struct AudioClip;

struct VoiceParams {
  vec3 position{0.0f};
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool spatial = false;  // false: plays at the listener, unattenuated
  float minDistance = 1.0f;
  float maxDistance = 500.0f;
};

struct ListenerParams {
  vec3 position{0.0f};
  vec3 forward{0.0f, 0.0f, 1.0f};
  vec3 up{0.0f, 1.0f, 0.0f};
  float volume = 1.0f;
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual std::string name() const = 0;
  virtual bool audible() const = 0;
  // Starts a voice and returns its id (0 when it could not start).
  virtual int Play(const AudioClip& clip, const VoiceParams& p) = 0;
  virtual void Update(int voice, const VoiceParams& p) = 0;
  virtual void Stop(int voice) = 0;
  virtual void SetPaused(int voice, bool paused) = 0;
  virtual void SetListener(const ListenerParams& l) = 0;
};

class SilentAudioDevice : public AudioDevice {
 public:
  std::string name() const override { return "silent"; }
  bool audible() const override { return false; }
  int Play(const AudioClip&, const VoiceParams&) override { return ++lastVoice_; }
  void Update(int, const VoiceParams&) override {}
  void Stop(int) override {}
  void SetPaused(int, bool) override {}
  void SetListener(const ListenerParams&) override {}

 private:
  int lastVoice_ = 0;
};

// Opens the default OpenAL device; null with a message when there is none.
std::unique_ptr<AudioDevice> OpenOpenAlDevice(std::string& error);

}  // namespace roost
