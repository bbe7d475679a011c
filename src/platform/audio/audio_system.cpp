/*
 * Finds or makes clips by name, owns the device that plays them, and moves the registered sources
 * on at each frame's end. For attaches the system to its context on first use, which picks the
 * clip folder, joins the context's systems and tries OpenAL unless headless. OnFrameEnd then
 * places the listener, advances the sources and ends one-shots whose time has run out.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/wav_file.h"
#include "platform/engine/context.h"

namespace roost {

AudioSystem& AudioSystem::For(Context& ctx) {
  AudioSystem& a = ctx.Get<AudioSystem>();
  if (!a.ctx_) a.Attach(ctx);
  return a;
}

// Starts out silent so that device() has something to return before Attach has chosen a device.
AudioSystem::AudioSystem() : device_(std::make_unique<SilentAudioDevice>()) { priority = 900; }

AudioSystem::~AudioSystem() {
  // Sources were destroyed with their objects; the device goes before the
  // clips its buffers were made from.
  device_.reset();
  if (ctx_) ctx_->RemoveSystem(this);
}

namespace {

// Only plain names are looked up on disk: a clip name is never a path.
bool FileSafe(std::string_view name) {
  // A name such as "ui/click" fails this test and is synthesised. The cast below is needed because
  // isalnum is undefined for negative char values.
  if (name.size() > 64) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
  return true;
}

}  // namespace

std::string AudioSystem::BuiltSoundsFolder() {
#ifdef ROOST_BUILT_SOUNDS_DIR
  return ROOST_BUILT_SOUNDS_DIR;
#else
  return {};
#endif
}

void AudioSystem::Attach(Context& ctx) {
  ctx_ = &ctx;
  // With an error code, is_directory reports a missing or unreadable folder as false instead of
  // throwing.
  std::error_code ec;
  std::filesystem::path shipped = std::filesystem::path(ctx.contentDir()) / "sounds";
  clipFolder_ = std::filesystem::is_directory(shipped, ec) ? shipped.string() : BuiltSoundsFolder();
  ctx.AddSystem(this);
  if (!ctx.headless()) UseOpenAl();
}

bool AudioSystem::UseOpenAl() {
  std::string error;
  auto d = OpenOpenAlDevice(error);
  if (!d) {
    ctx_->log().Info("Sound off: " + error);
    UseSilent();
    return false;
  }
  device_ = std::move(d);
  return true;
}

void AudioSystem::UseSilent() { device_ = std::make_unique<SilentAudioDevice>(); }

const AudioClip* AudioSystem::Clip(std::string_view name) {
  if (name.empty()) return nullptr;
  auto it = clips_.find(name);
  // The map holds clips by pointer, so a clip's address stays the same as others are added, and
  // the OpenAL device keys its buffers on that address. A synthesised clip is kept too, so a file
  // added later under its name is not picked up.
  if (it == clips_.end()) it = clips_.emplace(std::string(name), MakeClip(name)).first;
  return it->second.get();
}

std::unique_ptr<AudioClip> AudioSystem::MakeClip(std::string_view name) {
  auto clip = std::make_unique<AudioClip>();
  clip->name = std::string(name);
  if (!clipFolder_.empty() && FileSafe(name)) {
    std::error_code ec;
    std::filesystem::path file = std::filesystem::path(clipFolder_) / (std::string(name) + ".wav");
    if (std::filesystem::is_regular_file(file, ec)) {
      std::string error;
      if (LoadWavFile(file.string(), *clip, error)) {
        clip->file = file.string();
        return clip;
      }
      if (ctx_) ctx_->log().Warning("Sound '" + std::string(name) + "' synthesised instead: " + error);
    }
  }
  *clip = SynthesizeClip(name);
  return clip;
}

void AudioSystem::PlayClipAtPoint(std::string_view clip, const vec3& position, float vol) {
  const AudioClip* c = Clip(clip);
  if (!c) return;
  VoiceParams p;
  p.position = position;
  p.volume = vol;
  p.spatial = true;
  int v = device_->Play(*c, p);
  // Zero means the device could not start the voice, so there is nothing to time or stop. Pitch
  // stays at 1 here, so the clip's length is its playing time.
  if (v) AddOneShot(v, c->length());
}

void AudioSystem::Register(AudioSource* s) {
  // A source listed twice would advance twice per frame, so a repeated registration is ignored.
  if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}
void AudioSystem::Unregister(AudioSource* s) { std::erase(sources_, s); }
void AudioSystem::Register(AudioListener* l) {
  if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) listeners_.push_back(l);
}
void AudioSystem::Unregister(AudioListener* l) { std::erase(listeners_, l); }

void AudioSystem::OnFrameEnd() {
  ListenerParams lp;
  lp.volume = paused ? 0.0f : volume;
  // With no listener enabled, the defaults stand: at the origin, facing +z.
  if (AudioListener* l = listener()) {
    const Transform& t = l->transform();
    lp.position = t.position();
    lp.forward = t.forward();
    lp.up = t.up();
  }
  device_->SetListener(lp);

  // Sounds run on game time, so a paused game (time scale 0) holds them.
  const float dt = paused ? 0.0f : ctx_->time().deltaTime;
  // By index: a source that reaches its end stops itself during the pass.
  for (size_t i = 0; i < sources_.size(); ++i) sources_[i]->Advance(dt);
  for (OneShot& o : oneShots_) o.remaining -= dt;
  // A one-shot with 0.010 s left and a 0.016 s frame falls to -0.006, so its voice is stopped and
  // its entry dropped.
  std::erase_if(oneShots_, [this](const OneShot& o) {
    if (o.remaining > 0.0f) return false;
    device_->Stop(o.voice);
    return true;
  });
}

}  // namespace roost
