/*
 * Keeps one clip's play state in game time and mirrors it onto a device voice. Play and Stop set
 * that state; Advance moves the clock, wraps or ends the clip, and sends the current fields to the
 * voice, so changes to volume or pitch are heard while it plays. One-shots go to the audio system,
 * which times and stops them apart from this state.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_system.h"
#include "platform/engine/context.h"
#include "platform/engine/type_registry.h"

namespace roost {

ROOST_COMPONENT_IMPL(AudioSource)

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
  t.Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("mute", &AudioSource::mute)
      .Field("spatialBlend", &AudioSource::spatialBlend)
      .Field("minDistance", &AudioSource::minDistance)
      .Field("maxDistance", &AudioSource::maxDistance)
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop);
}

void AudioSource::OnEnable() {
  AudioSystem::For(context()).Register(this);
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  Stop();
  AudioSystem::For(context()).Unregister(this);
}

VoiceParams AudioSource::Params(float scale) const {
  VoiceParams p;
  p.position = transform().position();
  // Muting sends volume zero but leaves the clock running.
  p.volume = mute ? 0.0f : volume * scale;
  p.pitch = pitch;
  p.loop = loop;
  // The device takes a yes or no, so a blend of 0.4 plays flat and 0.5 plays in space.
  p.spatial = spatialBlend >= 0.5f;
  p.minDistance = minDistance;
  p.maxDistance = maxDistance;
  return p;
}

void AudioSource::Play() {
  AudioSystem& as = AudioSystem::For(context());
  const AudioClip* c = as.Clip(clip);
  if (!c) return;
  if (voice_) as.device().Stop(voice_);
  voice_ = as.device().Play(*c, Params(1.0f));
  // Set even when the device returned 0: the clock runs on length_, and the voice_ checks skip the
  // device.
  playing_ = true;
  paused_ = false;
  time_ = 0.0f;
  length_ = c->length();
}

void AudioSource::Stop() {
  if (voice_) AudioSystem::For(context()).device().Stop(voice_);
  voice_ = 0;
  playing_ = paused_ = false;
  time_ = 0.0f;
}

void AudioSource::Pause() {
  if (!playing_ || paused_) return;
  paused_ = true;
  if (voice_) AudioSystem::For(context()).device().SetPaused(voice_, true);
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  if (voice_) AudioSystem::For(context()).device().SetPaused(voice_, false);
}

void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
  AudioSystem& as = AudioSystem::For(context());
  const AudioClip* c = as.Clip(clipName);
  if (!c) return;
  VoiceParams p = Params(volumeScale);
  p.loop = false;
  int v = as.device().Play(*c, p);
  // A 3 second clip at pitch 2 is kept for 1.5 seconds. The floor keeps a zero pitch from dividing
  // by zero.
  if (v) as.AddOneShot(v, c->length() / std::max(0.01f, pitch));
}

void AudioSource::Advance(float dt) {
  if (!playing_ || paused_) return;
  time_ += dt * std::max(0.0f, pitch);
  if (time_ >= length_) {
    // Looping keeps the overshoot: 2.1 s into a 2 s clip becomes 0.1 s. An empty clip stops
    // instead, since fmod by zero gives NaN.
    if (loop && length_ > 0.0f) {
      time_ = std::fmod(time_, length_);
    } else {
      Stop();
      return;
    }
  }
  if (voice_) AudioSystem::For(context()).device().Update(voice_, Params(1.0f));
}

}  // namespace roost
