#pragma once
// A particle effect: camera-facing soft sprites emitted from the object in a
// cone around its forward axis, at a steady rate and in bursts, that move,
// fall, grow and fade over their lifetime. Particles live in world space, so
// a moving emitter leaves them behind. Simulated each frame headless too, so
// effects behave the same in tests.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/render/sprite_source.h"

namespace roost {

class ParticleSystem : public Component, public SpriteSource {
  ROOST_COMPONENT(ParticleSystem)
 public:
  float duration = 1.0f;  // length of one emission cycle
  bool looping = true;
  bool playOnAwake = true;
  float startLifetime = 1.0f;
  float startSpeed = 3.0f;
  float startSize = 0.3f;
  float endSizeScale = 1.0f;  // size at death as a multiple of the start size
  Color startColor{1.0f};
  Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
  float gravityModifier = 0.0f;  // times 9.81 down
  float emissionRate = 10.0f;    // particles per second while emitting
  int burstCount = 0;            // particles emitted at the start of each cycle
  int maxParticles = 200;
  float coneAngle = 25.0f;   // spread around the forward axis, degrees
  float shapeRadius = 0.0f;  // particles start this far (at most) from the centre
  std::string texture;       // empty: the soft round "Blob"
  bool additive = false;

  void Play();
  // Stops emitting; live particles fade out unless `clear`.
  void Stop(bool clear = false);
  void Clear() { particles_.clear(); }
  // Emits n particles now, playing or not.
  void Emit(int n);
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && emitting_; }
  // Playing, or still showing particles after a stop.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void AppendSprites(const SpriteView& view, RenderFrame& frame, std::vector<SpriteBatch>& batches) override;
  static void Describe(TypeBuilder<ParticleSystem>& t);

 private:
  struct Particle {
    vec3 position;
    vec3 velocity;
    float age;
    float lifetime;
    float rotation;
  };
  void Simulate(float dt);
  float Random01();

  std::vector<Particle> particles_;
  bool playing_ = false;
  bool emitting_ = false;
  float cycleTime_ = 0.0f;
  float emitDebt_ = 0.0f;
  uint64_t rng_ = 0;
};

}  // namespace roost
