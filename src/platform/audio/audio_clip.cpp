#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace roost {
namespace {

constexpr float kTau = 6.28318530718f;

// A small deterministic noise source, seeded from the clip's name.
struct Noise {
  uint32_t s;
  float Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<float>(s) / 2147483648.0f - 1.0f;
  }
};

uint32_t Hash(std::string_view s) {
  uint32_t h = 2166136261u;  // FNV-1a: stable across runs and platforms
  for (char c : s) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return h | 1u;
}

// Parameters of one recipe: a pitch sweep mixed with filtered noise under an
// attack/decay envelope, with an optional tremolo.
struct Recipe {
  float seconds;
  float startHz, endHz;
  float tone;        // 0..1 share of the sweep
  float noise;       // 0..1 share of the noise
  float smoothing;   // 0..1 low-pass of the noise (higher: duller)
  float attack;      // seconds
  float decayPower;  // envelope falls as (1 - t)^power
  float tremoloHz;
  bool square;
};

// Creature, zombie and bodyguard voices: each kind has its own register and
// grain (a chick peeps high and pure, a pig grunts low through noise, a goat
// bleats with a fast waver, a dog barks short and square, a duckling quacks
// nasal), so a player knows what is near by ear.
bool VoiceRecipe(std::string_view name, Recipe& r) {
  struct Entry {
    std::string_view name;
    Recipe recipe;
  };
  static constexpr Entry kVoices[] = {
      {"chick_peep", {0.11f, 2600, 3300, 1.0f, 0.0f, 0, 0.004f, 1.5f, 0, false}},
      {"chick_cheep", {0.16f, 3400, 2500, 1.0f, 0.02f, 0.3f, 0.004f, 1.2f, 0, false}},
      {"chick_trill", {0.3f, 2800, 3100, 1.0f, 0.0f, 0, 0.006f, 1.0f, 28, false}},
      {"pig_oink", {0.28f, 240, 170, 0.6f, 0.45f, 0.65f, 0.01f, 1.4f, 24, true}},
      {"pig_grunt", {0.22f, 130, 95, 0.5f, 0.6f, 0.75f, 0.008f, 1.6f, 32, true}},
      {"pig_snort", {0.18f, 400, 250, 0.1f, 1.0f, 0.45f, 0.004f, 2.0f, 40, false}},
      {"goat_bleat", {0.6f, 520, 470, 0.9f, 0.15f, 0.5f, 0.03f, 1.1f, 11, true}},
      {"goat_maa", {0.5f, 430, 380, 0.9f, 0.1f, 0.5f, 0.04f, 1.0f, 8, false}},
      {"goat_snort", {0.16f, 600, 300, 0.05f, 1.0f, 0.35f, 0.003f, 2.2f, 0, false}},
      {"dog_woof", {0.2f, 340, 190, 0.8f, 0.35f, 0.55f, 0.003f, 2.0f, 0, true}},
      {"dog_bark", {0.12f, 560, 280, 0.8f, 0.3f, 0.5f, 0.002f, 2.5f, 0, true}},
      {"dog_growl", {0.75f, 95, 85, 0.5f, 0.6f, 0.8f, 0.05f, 0.8f, 34, true}},
      {"duck_quack", {0.2f, 620, 480, 0.7f, 0.35f, 0.4f, 0.004f, 1.6f, 45, true}},
      {"duck_peep", {0.12f, 2000, 2500, 1.0f, 0.05f, 0.3f, 0.004f, 1.4f, 0, false}},
      {"zombie_groan", {1.2f, 115, 80, 0.6f, 0.45f, 0.8f, 0.15f, 1.3f, 5, true}},
      {"zombie_moan", {1.0f, 160, 120, 0.7f, 0.3f, 0.8f, 0.2f, 1.0f, 4, false}},
      {"zombie_bite", {0.14f, 260, 90, 0.3f, 0.9f, 0.35f, 0.001f, 2.5f, 0, false}},
      {"zombie_hurt", {0.25f, 210, 140, 0.7f, 0.4f, 0.6f, 0.004f, 1.8f, 14, true}},
      {"zombie_die", {0.9f, 170, 55, 0.7f, 0.4f, 0.75f, 0.01f, 1.2f, 7, true}},
      {"guard_punch", {0.11f, 150, 55, 0.5f, 0.8f, 0.6f, 0.001f, 3.0f, 0, false}},
      {"guard_hurt", {0.22f, 330, 230, 0.8f, 0.2f, 0.5f, 0.004f, 1.6f, 0, true}},
      {"guard_die", {0.8f, 280, 90, 0.8f, 0.25f, 0.6f, 0.01f, 1.1f, 5, true}},
  };
  for (const Entry& e : kVoices)
    if (e.name == name) {
      r = e.recipe;
      return true;
    }
  return false;
}

Recipe RecipeFor(std::string_view name, uint32_t h) {
  if (Recipe v; VoiceRecipe(name, v)) return v;
  if (name == "shot") return {0.18f, 900, 120, 0.3f, 0.9f, 0.3f, 0.002f, 3.0f, 0, false};
  if (name == "explosion") return {1.1f, 90, 30, 0.3f, 1.0f, 0.85f, 0.005f, 2.0f, 0, false};
  if (name == "jump") return {0.22f, 300, 720, 1.0f, 0.0f, 0, 0.005f, 1.5f, 0, true};
  if (name == "hit") return {0.12f, 220, 90, 0.6f, 0.6f, 0.5f, 0.001f, 2.5f, 0, false};
  if (name == "coin") return {0.3f, 988, 1319, 1.0f, 0.0f, 0, 0.002f, 1.2f, 0, true};
  if (name == "click") return {0.04f, 1800, 1200, 0.8f, 0.3f, 0.2f, 0.0005f, 4.0f, 0, false};
  if (name == "step") return {0.09f, 140, 80, 0.3f, 0.8f, 0.7f, 0.002f, 3.0f, 0, false};
  if (name == "reload") return {0.35f, 600, 400, 0.4f, 0.7f, 0.4f, 0.001f, 1.0f, 18, true};
  // One second of whole 70 Hz and 30 Hz cycles: the loop meets itself cleanly.
  if (name == "engine") return {1.0f, 70, 70, 0.8f, 0.3f, 0.8f, 0.0f, 0.0f, 30, true};
  // A propeller's drone with its blades beating 45 times a second; a
  // rotor's slower chop over a rushing wash. Whole cycles in one second.
  if (name == "propeller") return {1.0f, 90, 90, 0.6f, 0.4f, 0.7f, 0.0f, 0.0f, 45, true};
  if (name == "rotor") return {1.0f, 55, 55, 0.3f, 0.9f, 0.85f, 0.0f, 0.0f, 12, false};
  if (name == "tyre_screech") return {1.0f, 1300, 1300, 0.35f, 0.6f, 0.2f, 0.0f, 0.0f, 7, false};
  if (name == "hoof") return {0.1f, 240, 110, 0.5f, 0.6f, 0.6f, 0.001f, 3.0f, 0, false};
  if (name == "whoosh") return {0.45f, 200, 600, 0.1f, 1.0f, 0.6f, 0.15f, 1.5f, 0, false};
  if (name == "pickup") return {0.25f, 523, 1046, 1.0f, 0.0f, 0, 0.002f, 1.0f, 0, false};
  if (name == "death") return {0.8f, 440, 110, 1.0f, 0.1f, 0.5f, 0.01f, 1.2f, 6, true};
  if (name == "splash") return {0.6f, 300, 100, 0.1f, 1.0f, 0.5f, 0.01f, 2.0f, 0, false};
  if (name == "rifle_shot") return {0.12f, 1400, 200, 0.2f, 1.0f, 0.2f, 0.001f, 3.5f, 0, false};
  if (name == "dry_fire") return {0.05f, 2500, 2000, 0.9f, 0.2f, 0.1f, 0.0005f, 5.0f, 0, true};
  if (name == "grenade_beep") return {0.08f, 1760, 1760, 1.0f, 0.0f, 0, 0.002f, 0.5f, 0, true};
  if (name == "bubble_pop") return {0.07f, 1200, 2400, 1.0f, 0.2f, 0.2f, 0.001f, 3.0f, 0, false};
  // Anything else: a short tone whose pitch comes from the name.
  float hz = 300.0f + static_cast<float>(h % 900u);
  return {0.2f, hz, hz * 0.8f, 1.0f, 0.05f, 0.3f, 0.003f, 2.0f, 0, (h & 2u) != 0};
}

}  // namespace

std::span<const std::string_view> SynthesizedClipNames() {
  static constexpr std::string_view kNames[] = {
      "shot", "explosion", "jump", "hit", "coin", "click", "step", "reload", "engine", "whoosh", "pickup", "death",
      "splash", "rifle_shot", "dry_fire", "grenade_beep", "bubble_pop", "propeller", "rotor", "tyre_screech", "hoof",
      // Voices.
      "chick_peep", "chick_cheep", "chick_trill", "pig_oink", "pig_grunt", "pig_snort", "goat_bleat", "goat_maa",
      "goat_snort", "dog_woof", "dog_bark", "dog_growl", "duck_quack", "duck_peep", "zombie_groan", "zombie_moan",
      "zombie_bite", "zombie_hurt", "zombie_die", "guard_punch", "guard_hurt", "guard_die"};
  return kNames;
}

AudioClip SynthesizeClip(std::string_view name, int sampleRate) {
  const uint32_t h = Hash(name);
  const Recipe r = RecipeFor(name, h);
  AudioClip clip;
  clip.name = std::string(name);
  clip.sampleRate = sampleRate;
  const int n = std::max(1, static_cast<int>(r.seconds * sampleRate));
  clip.samples.resize(n);
  Noise noise{h};
  float phase = 0.0f, filtered = 0.0f;
  const bool loops = r.decayPower == 0.0f;
  for (int i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / n;
    float sec = static_cast<float>(i) / sampleRate;
    // Exponential sweep sounds even across octaves.
    float hz = r.startHz * std::pow(r.endHz / r.startHz, t);
    phase += kTau * hz / sampleRate;
    if (phase > kTau) phase -= kTau;
    float wave = r.square ? (std::sin(phase) >= 0 ? 0.6f : -0.6f) : std::sin(phase);
    filtered += (noise.Next() - filtered) * (1.0f - r.smoothing);
    float v = wave * r.tone + filtered * r.noise;
    float env = loops ? 1.0f : std::pow(1.0f - t, r.decayPower);
    if (r.attack > 0.0f && sec < r.attack) env *= sec / r.attack;
    if (r.tremoloHz > 0.0f) env *= 0.75f + 0.25f * std::sin(kTau * r.tremoloHz * sec);
    clip.samples[i] = static_cast<int16_t>(std::clamp(v * env * 0.7f, -1.0f, 1.0f) * 32767.0f);
  }
  return clip;
}

}  // namespace roost
