#pragma once
// A sound emitter on an object: one clip with volume, pitch and looping,
// heard in 3D from the object's position when `spatialBlend` is 1, and any
// number of one-shots on top.

#include <string>

#include "platform/audio/audio_device.h"
#include "platform/engine/component.h"

namespace roost {

class AudioSource : public Component {
  ROOST_COMPONENT(AudioSource)
 public:
  std::string clip;  // a clip name (see SynthesizeClip)
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool playOnAwake = false;
  bool mute = false;
  float spatialBlend = 0.0f;  // 0: 2D, 1: 3D at the object's position
  float minDistance = 1.0f;
  float maxDistance = 500.0f;

  void Play();
  void Stop();
  void Pause();
  void UnPause();
  // Plays a clip once over whatever this source plays; volume scales this one.
  void PlayOneShot(const std::string& clipName, float volumeScale = 1.0f);
  bool isPlaying() const { return playing_ && !paused_; }
  // Seconds into the clip.
  float time() const { return time_; }

  void OnEnable() override;
  void OnDisable() override;
  static void Describe(TypeBuilder<AudioSource>& t);

  // Audio system use: advances the clip by `dt` seconds of game time.
  void Advance(float dt);

 private:
  VoiceParams Params(float scale) const;
  int voice_ = 0;
  bool playing_ = false;
  bool paused_ = false;
  float time_ = 0.0f;
  float length_ = 0.0f;
};

}  // namespace roost
