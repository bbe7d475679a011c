/*
 * Emits particles, moves and ages them, and draws them as camera-facing billboards. Play starts a
 * cycle; Update feeds the frame time to Simulate, which moves the living particles, drops the
 * expired ones and then emits what the rate and bursts call for; AppendSprites turns the list into
 * one batch. emitting_ says whether new particles are due: those already out live on after a cycle
 * ends or after Stop without clear.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/context.h"
#include "platform/engine/type_registry.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_builder.h"
#include "platform/render/texture_library.h"

namespace roost {

ROOST_COMPONENT_IMPL(ParticleSystem)

void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& t) {
  t.Field("duration", &ParticleSystem::duration)
      .Field("looping", &ParticleSystem::looping)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("endSizeScale", &ParticleSystem::endSizeScale)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("endColor", &ParticleSystem::endColor)
      .Field("gravityModifier", &ParticleSystem::gravityModifier)
      .Field("emissionRate", &ParticleSystem::emissionRate)
      .Field("burstCount", &ParticleSystem::burstCount)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("coneAngle", &ParticleSystem::coneAngle)
      .Field("shapeRadius", &ParticleSystem::shapeRadius)
      .Field("texture", &ParticleSystem::texture)
      .Field("additive", &ParticleSystem::additive)
      .Method("Play", &ParticleSystem::Play)
      .Method("Clear", &ParticleSystem::Clear);
}

// The low bit of the seed is set because Random01 would return nothing but zeros from a zero
// state.
void ParticleSystem::Awake() {
  // Looks are random per effect but must not disturb the game's own random
  // sequence beyond this one draw.
  rng_ = static_cast<uint64_t>(context().random().engine()()) | 1u;
}

void ParticleSystem::OnEnable() {
  RenderSystem::For(context()).Register(this, this);
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  RenderSystem::For(context()).Unregister(static_cast<SpriteSource*>(this));
  // An effect taken from a pool again starts clean.
  playing_ = emitting_ = false;
  particles_.clear();
}

// A xorshift step, whose top 24 bits fit a float exactly, so the result is at least 0 and stays
// below 1.
float ParticleSystem::Random01() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 7;
  rng_ ^= rng_ << 17;
  return static_cast<float>(rng_ >> 40) / static_cast<float>(1u << 24);
}

void ParticleSystem::Play() {
  // A call during a running cycle neither restarts it nor bursts again.
  if (playing_ && emitting_) return;
  playing_ = emitting_ = true;
  cycleTime_ = 0.0f;
  emitDebt_ = 0.0f;
  if (burstCount > 0) Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
  emitting_ = false;
  playing_ = false;
  if (clear) particles_.clear();
}

void ParticleSystem::Emit(int n) {
  const Transform& t = transform();
  const vec3 origin = t.position();
  const quat rot = t.rotation();
  // The clamp stays short of 90 degrees, where the tangent has no bound.
  const float spread = std::tan(glm::radians(mathf::Clamp(coneAngle, 0.0f, 89.0f)));
  for (int i = 0; i < n && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    // A direction inside the cone: a random point of a disc of radius
    // tan(angle) one unit ahead.
    float a = Random01() * 2.0f * mathf::kPi, r = std::sqrt(Random01());
    vec3 local(std::cos(a) * r * spread, std::sin(a) * r * spread, 1.0f);
    vec3 dir = rot * mathf::Normalized(local);
    // a and r are used again, so a particle that starts further out also leans further out.
    vec3 start = origin + rot * vec3(std::cos(a) * r * shapeRadius, std::sin(a) * r * shapeRadius, 0.0f);
    // The lower bound on lifetime keeps the age / lifetime division in AppendSprites defined.
    particles_.push_back({start, dir * startSpeed, 0.0f, std::max(0.01f, startLifetime), Random01() * 6.2831853f});
  }
}

void ParticleSystem::Update() { Simulate(context().time().deltaTime); }

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0.0f) return;
  const vec3 gravity(0.0f, -9.81f * gravityModifier, 0.0f);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  // Runs before emission, so new particles start at age 0 and are not aged in the step that made
  // them.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (!emitting_) return;
  cycleTime_ += dt;
  // With a duration of 5, a step of 0.3 from 4.9 reaches 5.2, so only 0.1 of it still emits.
  if (!looping && cycleTime_ >= duration) {
    // Emit what the last partial step owed, then stop the cycle.
    dt -= cycleTime_ - duration;
    emitting_ = false;
  }
  // Carries the fraction over: 10 a second at steps of 0.016 owes 0.16 each, so the first particle
  // comes on the seventh step.
  emitDebt_ += emissionRate * std::max(0.0f, dt);
  int n = static_cast<int>(emitDebt_);
  emitDebt_ -= static_cast<float>(n);
  Emit(n);
  if (looping && duration > 0.0f && cycleTime_ >= duration) {
    // Keeps the overshoot, so cycles do not drift: 5.2 of 5 goes on from 0.2.
    cycleTime_ = std::fmod(cycleTime_, duration);
    if (burstCount > 0) Emit(burstCount);
  }
  if (!emitting_) playing_ = false;
}

void ParticleSystem::AppendSprites(const SpriteView& view, RenderFrame& frame, std::vector<SpriteBatch>& batches) {
  if (particles_.empty()) return;
  RenderSystem& rs = RenderSystem::For(context());
  const Bitmap* tex = rs.textures().Get(texture.empty() ? "Blob" : texture).get();
  uint32_t first = static_cast<uint32_t>(frame.spriteVertices.size());
  for (const Particle& p : particles_) {
    float t = p.age / p.lifetime;
    float size = startSize * mathf::LerpUnclamped(1.0f, endSizeScale, t);
    AppendBillboard(p.position, size * 0.5f, p.rotation, glm::mix(startColor, endColor, t), view, frame.spriteVertices);
  }
  CloseBatch(frame, first, tex, additive, batches);
}

}  // namespace roost
