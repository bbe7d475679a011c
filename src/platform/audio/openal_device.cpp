// OpenAL Soft behind the AudioDevice interface. Every context has its own AL
// context; AL's "current context" is process-wide, so each call makes ours
// current first.

#include <algorithm>
#include <unordered_map>
#include <vector>

#include <AL/al.h>
#include <AL/alc.h>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"

namespace roost {
namespace {

// Maps the ids given to callers onto AL sources, and each clip onto one AL buffer made when it is
// first played. A voice leaves the map when it is stopped or reaped, and later calls with its id
// do nothing.
class OpenAlDevice : public AudioDevice {
 public:
  OpenAlDevice(ALCdevice* d, ALCcontext* c) : device_(d), context_(c) {}
  ~OpenAlDevice() override {
    // The order matters: AL refuses to delete a buffer still attached to a source, so sources go
    // first. The context is then released as current before it is destroyed, and the device is
    // closed last.
    Use();
    for (auto& [id, src] : voices_) alDeleteSources(1, &src);
    for (auto& [clip, buf] : buffers_) alDeleteBuffers(1, &buf);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  std::string name() const override {
    const ALCchar* n = alcGetString(device_, ALC_DEVICE_SPECIFIER);
    return std::string("openal: ") + (n ? n : "?");
  }
  bool audible() const override { return true; }

  int Play(const AudioClip& clip, const VoiceParams& p) override {
    Use();
    // Frees finished sources before asking for another, because a device offers a limited number.
    Reap();
    ALuint buf = Buffer(clip);
    if (!buf) return 0;
    ALuint src = 0;
    alGenSources(1, &src);
    if (alGetError() != AL_NO_ERROR) return 0;
    alSourcei(src, AL_BUFFER, static_cast<ALint>(buf));
    Apply(src, p);
    alSourcePlay(src);
    // AL may reuse the name of a deleted source, so callers get a counter instead and an old id
    // does not reach a newer sound. Counting starts at 1, leaving 0 to mean failure.
    int id = ++lastVoice_;
    voices_[id] = src;
    return id;
  }

  void Update(int voice, const VoiceParams& p) override {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Use();
    Apply(it->second, p);
  }

  void Stop(int voice) override {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Use();
    alSourceStop(it->second);
    alDeleteSources(1, &it->second);
    voices_.erase(it);
  }

  void SetPaused(int voice, bool paused) override {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Use();
    // Playing a paused source resumes it from where it was held, not from the start.
    if (paused)
      alSourcePause(it->second);
    else
      alSourcePlay(it->second);
  }

  void SetListener(const ListenerParams& l) override {
    Use();
    // The game's axes are left-handed (+z forward); OpenAL's are right-handed
    // (-z forward). Flipping z keeps left and right where the player hears them.
    alListener3f(AL_POSITION, l.position.x, l.position.y, -l.position.z);
    // AL expects the forward vector in the first three values and the up vector in the last three.
    ALfloat orient[6] = {l.forward.x, l.forward.y, -l.forward.z, l.up.x, l.up.y, -l.up.z};
    alListenerfv(AL_ORIENTATION, orient);
    alListenerf(AL_GAIN, l.volume);
  }

 private:
  void Use() { alcMakeContextCurrent(context_); }

  void Apply(ALuint src, const VoiceParams& p) {
    alSourcef(src, AL_GAIN, p.volume);
    // AL needs a positive pitch, so zero and negative values are sent as 0.01.
    alSourcef(src, AL_PITCH, std::max(0.01f, p.pitch));
    alSourcei(src, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    // Both branches set the relative flag and the position, because a voice can change between 2D
    // and 3D from one update to the next.
    if (p.spatial) {
      alSourcei(src, AL_SOURCE_RELATIVE, AL_FALSE);
      alSource3f(src, AL_POSITION, p.position.x, p.position.y, -p.position.z);
      alSourcef(src, AL_REFERENCE_DISTANCE, p.minDistance);
      alSourcef(src, AL_MAX_DISTANCE, p.maxDistance);
    } else {
      // An offset of zero from the listener keeps the sound at the ears wherever the listener
      // moves, so distance does not weaken it.
      alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
      alSource3f(src, AL_POSITION, 0, 0, 0);
    }
  }

  ALuint Buffer(const AudioClip& clip) {
    // The key is the clip's address and the samples are uploaded once, so a clip must not move or
    // change after its first play.
    auto it = buffers_.find(&clip);
    if (it != buffers_.end()) return it->second;
    ALuint buf = 0;
    alGenBuffers(1, &buf);
    // The size is in bytes, two per sample: 22050 samples make 44100 bytes.
    alBufferData(buf, AL_FORMAT_MONO16, clip.samples.data(), static_cast<ALsizei>(clip.samples.size() * 2),
                 clip.sampleRate);
    // A failed upload is not remembered, so the next Play of the clip tries again.
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &buf);
      return 0;
    }
    buffers_[&clip] = buf;
    return buf;
  }

  // Sources of finished one-shots that nobody stopped.
  void Reap() {
    for (auto it = voices_.begin(); it != voices_.end();) {
      ALint state = 0;
      alGetSourcei(it->second, AL_SOURCE_STATE, &state);
      // Paused sources are kept because they may resume, and a looping one does not reach this
      // state by itself.
      if (state == AL_STOPPED) {
        alDeleteSources(1, &it->second);
        it = voices_.erase(it);
      } else {
        ++it;
      }
    }
  }

  ALCdevice* device_;
  ALCcontext* context_;
  // Clips live in the audio system's library for as long as the device.
  std::unordered_map<const AudioClip*, ALuint> buffers_;
  std::unordered_map<int, ALuint> voices_;
  int lastVoice_ = 0;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenOpenAlDevice(std::string& error) {
  ALCdevice* d = alcOpenDevice(nullptr);
  if (!d) return error = "no sound device", nullptr;
  ALCcontext* c = alcCreateContext(d, nullptr);
  if (!c) {
    // No OpenAlDevice exists yet to own the handle, so it is closed here. Once one is built below,
    // its destructor releases both handles.
    alcCloseDevice(d);
    return error = "cannot create a sound context", nullptr;
  }
  return std::make_unique<OpenAlDevice>(d, c);
}

}  // namespace roost
