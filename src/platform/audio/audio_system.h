#pragma once
// The sound side of one context: the clip library, the device, the enabled
// listener and every playing voice. Headless contexts are silent; windowed
// ones open OpenAL and fall back to silence (with one log line) when there is
// no device. What plays and for how long is tracked here in game time, so the
// game sees the same thing with or without sound hardware.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/engine/engine_system.h"

namespace roost {

class Context;
class AudioListener;
class AudioSource;

class AudioSystem : public EngineSystem {
 public:
  static AudioSystem& For(Context& ctx);
  AudioSystem();
  ~AudioSystem() override;

  // The clip of that name, made on first use: read from <clip folder>/<name>.wav
  // when that file is there and sound, else synthesised from the name.
  const AudioClip* Clip(std::string_view name);
  // Where clip files are looked for: <content dir>/sounds when the game's
  // content has that folder, else the folder the build's sound tool wrote.
  // Clips already made stay as they are.
  void SetClipFolder(std::string dir) { clipFolder_ = std::move(dir); }
  const std::string& clipFolder() const { return clipFolder_; }
  // The folder the build wrote its sounds into.
  static std::string BuiltSoundsFolder();
  AudioDevice& device() { return *device_; }
  // Opens OpenAL now (even headless); false and silent when it cannot.
  bool UseOpenAl();
  void UseSilent();

  // Scales everything heard (the listener's volume).
  float volume = 1.0f;
  bool paused = false;

  // Plays a clip once at a point, with no source to own it.
  void PlayClipAtPoint(std::string_view clip, const vec3& position, float volume = 1.0f);
  int oneShotsPlaying() const { return static_cast<int>(oneShots_.size()); }

  // Engine use.
  void Register(AudioSource* s);
  void Unregister(AudioSource* s);
  void Register(AudioListener* l);
  void Unregister(AudioListener* l);
  AudioListener* listener() const { return listeners_.empty() ? nullptr : listeners_.front(); }
  struct OneShot {
    int voice;
    float remaining;
  };
  void AddOneShot(int voice, float seconds) { oneShots_.push_back({voice, seconds}); }

  void OnFrameEnd() override;

 private:
  void Attach(Context& ctx);
  std::unique_ptr<AudioClip> MakeClip(std::string_view name);

  Context* ctx_ = nullptr;
  std::unique_ptr<AudioDevice> device_;
  std::string clipFolder_;
  std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips_;
  std::vector<AudioSource*> sources_;
  std::vector<AudioListener*> listeners_;
  std::vector<OneShot> oneShots_;
};

}  // namespace roost
