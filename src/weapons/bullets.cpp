/*
 * Flies the projectiles, finds what they meet and turns that into damage, effects and a return to
 * the pool. A gun bullet casts one ray when its damage is set and delivers the result after the
 * flight time; arrows, missiles and bubbles sweep each frame's step; hand-thrown ones rely on
 * collisions and timers. Gun bullets and arrows deal damage only when isOriginal is set, the
 * blasts only when the shooter is not remote. Objects are reused, so OnSpawn and OnDisable must
 * clear what the last life left, and damage and effects come before OnRecycle because they need
 * the position.
 */
#include "weapons/bullets.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/damage_contracts.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/trail_renderer.h"
#include "weapons/weapons_pool_manager.h"

namespace roost {

ROOST_COMPONENT_IMPL(PooledObject)
ROOST_COMPONENT_IMPL(BaseBulletScript)
ROOST_COMPONENT_IMPL(GunBullet)
ROOST_COMPONENT_IMPL(Arrow)
ROOST_COMPONENT_IMPL(Missile)
ROOST_COMPONENT_IMPL(GrenadeBullet)
ROOST_COMPONENT_IMPL(BaseGrenade)
ROOST_COMPONENT_IMPL(ArmGrenade)
ROOST_COMPONENT_IMPL(MolotovBullet)
ROOST_COMPONENT_IMPL(BotteBullet)
ROOST_COMPONENT_IMPL(SoapBubbleBullet)
ROOST_COMPONENT_IMPL(Bullet)

namespace {
// Seconds after the throw at which a hand grenade beeps.
constexpr std::array<float, 8> kBeeps{0.0f, 0.2f, 0.4f, 0.55f, 0.7f, 0.82f, 0.94f, 1.04f};
// Upper limit on the colliders one blast handles, as the result buffer in DamageAround has this
// size.
constexpr int kMaxAround = 64;

// Gives null for a null collider or one whose object has no receiver, so callers test only the
// result.
IDamageReciver* ReceiverOf(Collider* c) { return c ? c->gameObject().GetComponent<IDamageReciver>() : nullptr; }
double Now(const Component& c) { return c.context().time().time; }
}  // namespace

void PooledObject::OnRecycle() { WeaponsPoolManager::Return(&gameObject()); }

// ---- common flight ------------------------------------------------------------------

void BaseBulletScript::Describe(TypeBuilder<BaseBulletScript>& t) {
  t.Inherit<PooledObject>();
  t.Field("speed", &BaseBulletScript::speed)
      .Field("damage", &BaseBulletScript::damage)
      .Field("bulletType", &BaseBulletScript::bulletType)
      .Field("isCollider", &BaseBulletScript::isCollider)
      .Field("rayLength", &BaseBulletScript::rayLength)
      .Field("lifeTime", &BaseBulletScript::lifeTime)
      .Field("audioSource", &BaseBulletScript::audioSource)
      .Field("targetLayers", &BaseBulletScript::targetLayers);
}

// Restarts the life clock, since a reused object still holds the count from its last life.
void BaseBulletScript::OnSpawn() {
  lifeCounter = 0.0f;
  if (!isCollider) RaycastForTarget();
}

void BaseBulletScript::OnRecycle() { PooledObject::OnRecycle(); }

// On true the projectile has already been recycled, so a caller with more steps must stop there.
// With lifeTime 2 and frames of 0.5 s, the fourth call returns true.
bool BaseBulletScript::CountLife(float dt) {
  lifeCounter += dt;
  if (lifeCounter < lifeTime) return false;
  lifeCounter = 0.0f;
  OnRecycle();
  return true;
}

void BaseBulletScript::Update() {
  const float dt = context().time().deltaTime;
  UpdatePosition(dt);
  CountLife(dt);
}

void BaseBulletScript::UpdatePosition(float dt) { transform().Translate(mathf::kForward * (speed * dt)); }

void BaseBulletScript::OnTriggerEnter(Collider&) { ShowBulletBoom(); }

void BaseBulletScript::ShowBulletBoom() { OnRecycle(); }

// Also false when the view is gone or was never set, so the blasts that test it then go ahead.
bool BaseBulletScript::ShooterIsRemote() const {
  net::NetView* v = parentView.get();
  return v && !v->isMine();
}

bool BaseBulletScript::IsShooterCollider(const Collider* c) const {
  net::NetView* v = parentView.get();
  if (!v || !c) return false;
  const Transform* t = &c->gameObject().transform();
  return t == &v->transform() || t->IsChildOf(&v->transform());
}

// Returns the nearest hit that is not the shooter's. Several hits are gathered because the first
// may be the shooter's own: with hits at 0.1 (shooter), 0.9 and 0.4, the one at 0.4 wins. `out` is
// left alone when nothing counts.
bool BaseBulletScript::StepHit(const vec3& from, const vec3& to, RaycastHit& out, bool triggers) const {
  const vec3 d = to - from;
  const float len = mathf::Magnitude(d);
  // A step of almost no length, as on a paused frame, has no usable direction to cast along.
  if (len <= 1e-6f) return false;
  std::array<RaycastHit, 8> hits;
  const int n = physics::RaycastNonAlloc(from, d, std::span<RaycastHit>(hits), len, targetLayers,
                                         triggers ? QueryTriggers::Collide : QueryTriggers::Ignore);
  int best = -1;
  for (int i = 0; i < n; ++i) {
    if (IsShooterCollider(hits[i].collider)) continue;
    if (best < 0 || hits[i].distance < hits[best].distance) best = i;
  }
  if (best < 0) return false;
  out = hits[best];
  return true;
}

void BaseBulletScript::DamageAround(float radius, bool skipShooter) {
  std::array<Collider*, kMaxAround> found;
  // The blast searches all layers and includes triggers; targetLayers limits only the casts.
  const int n = physics::OverlapSphereNonAlloc(transform().position(), radius, std::span<Collider*>(found),
                                               layermask::Everything, QueryTriggers::Collide);
  for (int i = 0; i < n; ++i) {
    // Only the shooter's own object is spared: its body parts still take
    // their share of its own blast.
    if (skipShooter && parentView && &found[i]->gameObject() == &parentView->gameObject()) continue;
    // Full damage at any distance within the radius: there is no falloff.
    if (IDamageReciver* r = ReceiverOf(found[i])) r->Damage(damage, parentViewID);
  }
}

// ---- gun bullet -------------------------------------------------------------------------

void GunBullet::Describe(TypeBuilder<GunBullet>& t) {
  t.Inherit<BaseBulletScript>();
  // A cast that finds something overwrites showHole and showBloodFX, so authored values for these
  // two do not last; makesHole is the setting that does.
  t.Field("tr", &GunBullet::tr)
      .Field("makesHole", &GunBullet::makesHole)
      .Field("showHole", &GunBullet::showHole)
      .Field("showBloodFX", &GunBullet::showBloodFX)
      .Field("recycleDelay", &GunBullet::recycleDelay);
}

// Leaves no hit pending, so the bullet can hurt nothing until SetDamage casts its ray.
void GunBullet::OnSpawn() {
  SetEnabled(true);
  // Without this the trail could draw a streak from where the last life ended to the new muzzle.
  if (tr) tr->Clear();
  pending_ = stuck_ = recycleNextFrame_ = false;
}

void GunBullet::OnDisable() {
  pending_ = stuck_ = recycleNextFrame_ = false;
  receiver_.Reset();
  hitCollider_.Reset();
}

// The damage is stored before the cast because the cast reports it in BodyHit. Position, rotation
// and isOriginal must already be set, as the cast reads them too.
void GunBullet::SetDamage(float d) {
  damage = d;
  RaycastForTarget();
}

// Decides the whole shot at once, up to 250 units ahead. A miss leaves pending_ false, and the
// bullet just flies until its life ends.
void GunBullet::RaycastForTarget() {
  receiver_.Reset();
  hitCollider_.Reset();
  pending_ = false;
  RaycastHit hit;
  if (!physics::Raycast(transform().position(), transform().forward(), hit, 250.0f, targetLayers,
                        QueryTriggers::Collide))
    return;
  hit_ = hit;
  hitCollider_ = hit.collider;
  showBloodFX = false;
  // Holes are only for things without a damage receiver; the branch below takes the hole back for
  // the rest.
  showHole = makesHole;
  if (auto* r = ReceiverOf(hit.collider)) {
    showHole = false;
    if (hit.collider->gameObject().CompareTag("BodyPart")) {
      showBloodFX = true;
      // Raised at the cast, before the bullet visibly arrives, and only by the shooter's copy.
      if (isOriginal)
        if (WeaponsPoolManager* pool = WeaponsPoolManager::instance())
          pool->bodyHitShown.Raise(BodyHit{hit.point, damage});
    }
    // Held weakly, so a target destroyed during the flight reads as null on arrival and takes no
    // damage.
    receiver_ = dynamic_cast<Component*>(r);
  }
  // Flight time to the hit: 40 units at speed 200 gives 0.2 s. A speed of zero or less lands the
  // hit on the next Update that gets that far.
  wait_ = speed > 0.0f ? hit.distance / speed : 0.0f;
  pending_ = true;
}

void GunBullet::Update() {
  const float dt = context().time().deltaTime;
  if (recycleNextFrame_) {
    recycleNextFrame_ = false;
    OnRecycle();
    return;
  }
  if (stuck_) {
    wait_ -= dt;
    if (wait_ <= 0.0f) OnRecycle();
    return;
  }
  UpdatePosition(dt);
  // Life is checked before the hit, so it also limits range: with speed 20 and lifeTime 2 the
  // bullet ends after about 1 s, and a hit 30 units away, due at 1.5 s, is never delivered.
  if (CountLife(dt) || CountLife(dt)) return;  // counted twice: a gun bullet lives half its lifetime
  if (!pending_) return;
  wait_ -= dt;
  if (wait_ > 0.0f) return;
  pending_ = false;
  if (isOriginal)
    if (auto* r = dynamic_cast<IDamageReciver*>(receiver_.get())) r->Damage(damage, parentViewID);
  // The effects are not tied to isOriginal, so the visual copies show them too.
  if (WeaponsPoolManager* pool = WeaponsPoolManager::instance()) {
    if (showBloodFX)
      pool->ShowBloodParticles(hit_.point, hit_.normal);
    else
      pool->ShowBulletHitFX(hit_.point, hit_.normal, bulletType);
    if (showHole && hitCollider_) pool->ShowBulletHole(hit_, false);
  }
  // A negative delay means the bullet does not stick; it goes back on its next Update.
  if (recycleDelay < 0.0f) {
    recycleNextFrame_ = true;
    return;
  }
  stuck_ = true;
  wait_ = recycleDelay;
  // Hangs the bullet under what it hit so it follows if that moves, then puts it on the hit point,
  // since its own flight this frame may have stopped short or gone past.
  if (Collider* c = hitCollider_.get()) transform().SetParent(&c->gameObject().transform(), true);
  transform().SetPosition(hit_.point);
}

// ---- missile ------------------------------------------------------------------------------

void Missile::Describe(TypeBuilder<Missile>& t) {
  t.Inherit<BaseBulletScript>();
  t.Field("damageRadius", &Missile::damageRadius);
}

// Sweeps the step against solid colliders only and moves to the contact first, so the blast is
// centred there. A missile whose lifetime runs out goes back without a blast.
void Missile::UpdatePosition(float dt) {
  const vec3 from = transform().position();
  const vec3 to = from + transform().forward() * (speed * dt);
  RaycastHit hit;
  if (StepHit(from, to, hit, false)) {
    transform().SetPosition(hit.point);
    ShowBulletBoom();
    return;
  }
  transform().SetPosition(to);
}

void Missile::ShowBulletBoom() {
  // An inactive missile must not blow up again on a late contact.
  if (!gameObject().activeInHierarchy()) return;
  DamageInRadius();
  if (WeaponsPoolManager* pool = WeaponsPoolManager::instance())
    pool->ShowBulletHitFX(transform().position(), mathf::kUp, BulletType::Missile_1);
  OnRecycle();
}

void Missile::DamageInRadius() {
  if (ShooterIsRemote()) return;
  DamageAround(damageRadius, true);
}

void GrenadeBullet::Describe(TypeBuilder<GrenadeBullet>& t) {
  t.Inherit<Missile>();
  t.Field("explodeOnContact", &GrenadeBullet::explodeOnContact);
}

void GrenadeBullet::OnSpawn() {
  BaseBulletScript::OnSpawn();
  // Set up once, on the first life: later lives keep the tilt and torque
  // their first life gave them.
  if (launched_) return;
  launched_ = true;
  // The tilt comes before the velocity, which is taken from the turned forward direction.
  transform().SetRotation(mathf::AngleAxis(-6.15f, transform().right()) * transform().rotation());
  if (auto* b = gameObject().GetComponent<Rigidbody>()) {
    b->SetVelocity(transform().forward() * speed);
    b->AddRelativeTorque(vec3(9.5f, 0, 0), ForceMode::Impulse);
  }
}

void GrenadeBullet::UpdatePosition(float dt) {
  // The rigid body flies it; the step is still swept so a hit between two
  // physics steps is not missed.
  const vec3 now = transform().position();
  if (auto* b = gameObject().GetComponent<Rigidbody>()) {
    RaycastHit hit;
    // Looks one frame ahead: at 10 units per second and 0.02 s it checks the next 0.2 units. The
    // blast is centred on the current position, not on the contact.
    if (StepHit(now, now + b->velocity() * dt, hit, false)) ShowBulletBoom();
  }
}

// ---- grenades ---------------------------------------------------------------------------

void BaseGrenade::Describe(TypeBuilder<BaseGrenade>& t) {
  t.Inherit<BaseBulletScript>();
  t.Field("explodeOnContact", &BaseGrenade::explodeOnContact).Field("damageRadius", &BaseGrenade::damageRadius);
}

Rigidbody* BaseGrenade::body() const { return gameObject().GetComponent<Rigidbody>(); }

// Clears the timer and the motion of the last life, which would otherwise carry into the next
// throw.
void BaseGrenade::OnSpawn() {
  BaseBulletScript::OnSpawn();
  explodeAt_ = -1.0;
  if (Rigidbody* b = body()) {
    b->SetVelocity(vec3(0));
    b->SetAngularVelocity(vec3(0));
  }
}

// Sets the velocity instead of adding to it, so strength is the launch speed; the object must
// already face the throw direction.
void BaseGrenade::Throw(float strength, float torque) {
  if (Rigidbody* b = body()) {
    b->SetVelocity(transform().forward() * strength);
    b->AddTorque(vec3(0, 0, torque), ForceMode::Impulse);
  }
}

// Replaces the base Update, so lifetime is not counted here; only explodeAt_ ends a grenade by
// time, and a negative value means no timer is running.
void BaseGrenade::Update() {
  if (explodeAt_ >= 0.0 && Now(*this) >= explodeAt_) {
    explodeAt_ = -1.0;
    Explode();
  }
}

void BaseGrenade::OnCollisionEnter(const Collision& c) {
  if (!gameObject().activeInHierarchy()) return;
  // The thrower's own body does not set it off as it leaves the hand.
  if (IsShooterCollider(c.collider)) return;
  const bool player = c.collider && c.collider->gameObject().CompareTag("Player");
  // A player sets it off at once; anything else does so only with explodeOnContact. Otherwise it
  // bounces on and the timer, if set, decides.
  if (!explodeOnContact && !player) return;
  explodeAt_ = -1.0;
  Explode();
}

// The plain version only returns the object; a kind that wants a blast adds it itself.
void BaseGrenade::Explode() { OnRecycle(); }

void BaseGrenade::DamageInRadius() {
  // Negative damage turns the blast off. Unlike a missile's, this blast does not spare the
  // shooter's own object.
  if (damage < 0.0f || ShooterIsRemote()) return;
  DamageAround(damageRadius, false);
}

void ArmGrenade::Describe(TypeBuilder<ArmGrenade>& t) {
  t.Inherit<BaseGrenade>();
  t.Field("beepClip", &ArmGrenade::beepClip);
}

void ArmGrenade::Throw(float strength, float torque) {
  BaseGrenade::Throw(strength, torque);
  // lifeTime serves as the fuse: thrown at 10 s with lifeTime 2, it goes off at 12 s. This must
  // follow OnSpawn, which clears the timer.
  if (!explodeOnContact) explodeAt_ = Now(*this) + lifeTime;
  thrownAt_ = Now(*this);
  beepsPlayed = 0;
}

void ArmGrenade::Update() {
  if (thrownAt_ >= 0.0) {
    const double since = Now(*this) - thrownAt_;
    // A loop, so a long frame catches up: if the first Update comes 0.5 s after the throw, the
    // beeps for 0, 0.2 and 0.4 all play. The small margin absorbs the rounding of the float table
    // against double time.
    while (beepsPlayed < static_cast<int>(kBeeps.size()) && since + 1e-6 >= kBeeps[beepsPlayed]) {
      ++beepsPlayed;
      if (audioSource) audioSource->PlayOneShot(beepClip);
    }
  }
  BaseGrenade::Update();
}

// Stops the beeps and the fuse, so a reused grenade stays quiet until it is thrown again.
void ArmGrenade::OnDisable() {
  thrownAt_ = -1.0;
  explodeAt_ = -1.0;
}

void ArmGrenade::Explode() {
  if (!gameObject().activeInHierarchy()) return;
  thrownAt_ = -1.0;
  if (WeaponsPoolManager* pool = WeaponsPoolManager::instance())
    pool->ShowBulletHitFX(transform().position(), mathf::kUp, bulletType);
  DamageInRadius();
  OnRecycle();
}

// Both arguments are ignored; speed and spin are fixed.
void MolotovBullet::Throw(float, float) {
  if (Rigidbody* b = body()) {
    b->SetVelocity(transform().forward() * kMolotovThrowSpeed);
    b->AddTorque(vec3(199, 114, 298), ForceMode::Impulse);
  }
}

void MolotovBullet::OnCollisionEnter(const Collision&) {
  // Any contact breaks it: the base's tests for the thrower and for explodeOnContact are not made
  // here.
  if (!gameObject().activeInHierarchy()) return;
  if (WeaponsPoolManager* pool = WeaponsPoolManager::instance())
    pool->ShowBulletHitFX(transform().position(), mathf::kUp, BulletType::Grenade);
  // Damage first: Explode returns the bottle, and the blast is where it broke.
  DamageInRadius();
  Explode();
}

// When this time is up the base Update calls Explode, which for this kind only returns the object,
// with no blast.
void BotteBullet::Start() { explodeAt_ = Now(*this) + 4.15; }

void BotteBullet::Throw(float, float) {
  if (Rigidbody* b = body()) {
    b->SetVelocity(transform().forward() * 10.0f);
    b->AddTorque(vec3(189, 43, 218), ForceMode::Impulse);
  }
}

// Hurts what it strikes directly and flies on, so a later collision can deal damage again.
void BotteBullet::OnCollisionEnter(const Collision& c) {
  if (ShooterIsRemote() || !c.collider) return;
  if (auto* r = c.collider->gameObject().GetComponent<IDamageReciver>()) r->Damage(damage, parentViewID);
}

// ---- soap bubble ----------------------------------------------------------------------------

void SoapBubbleBullet::Describe(TypeBuilder<SoapBubbleBullet>& t) {
  t.Inherit<BaseBulletScript>();
  t.Field("popClip", &SoapBubbleBullet::popClip)
      .Field("popVolume", &SoapBubbleBullet::popVolume)
      .Field("rb", &SoapBubbleBullet::rb);
}

void SoapBubbleBullet::Awake() {
  // Keeps the base OnSpawn from asking for a target ray.
  isCollider = true;
  bulletType = BulletType::SoapBubble;
  damage = 0.0f;
}

void SoapBubbleBullet::OnSpawn() {
  BaseBulletScript::OnSpawn();
  // Update does nothing while popped is set, so a reused bubble would hang still without this.
  popped = false;
  damage = 0.0f;
}

void SoapBubbleBullet::Update() {
  if (popped) return;
  const float dt = context().time().deltaTime;
  const vec3 from = transform().position();
  const vec3 to = from + transform().forward() * (speed * dt);
  RaycastHit hit;
  // Triggers count as well. The bubble stays at the start of the step, so Pop can tell which side
  // it came from.
  if (StepHit(from, to, hit, true)) {
    transform().SetPosition(from);
    Pop(*hit.collider, hit.point);
    return;
  }
  // A kinematic body is moved through physics; without one the transform is set directly.
  if (rb && rb->isKinematic)
    rb->MovePosition(to);
  else
    transform().SetPosition(to);
  CountLife(dt);
}

// Places the effect 0.03 off the surface, towards the bubble, on the level. With the bubble at (0,
// 1, 1.5) and the contact at (0, 1, 2), out becomes (0, 0, -1) and the effect sits at z 1.97. If
// the contact is straight above, below or at the centre, the reverse of the flight direction is
// used.
void SoapBubbleBullet::Pop(const Collider&, const vec3& contact) {
  popped = true;
  vec3 out = transform().position() - contact;
  out.y = 0.0f;
  if (mathf::Magnitude(out) < 0.01f) out = -transform().forward();
  out = mathf::Normalized(out);
  if (WeaponsPoolManager* pool = WeaponsPoolManager::instance()) pool->ShowSoapBubblePop(contact + out * 0.03f, out);
  if (audioSource) audioSource->PlayOneShot(popClip, popVolume);
  OnRecycle();
}

// ---- plain bullet --------------------------------------------------------------------------------

void Bullet::Describe(TypeBuilder<Bullet>& t) {
  t.Field("explosionPrefab", &Bullet::explosionPrefab)
      .Field("shootDistance", &Bullet::shootDistance)
      .Field("shootSpeed", &Bullet::shootSpeed);
}

// Ends by distance, not time, and looks for no hits. With 30 units per second and a distance of 20
// it lasts about 0.67 s, overshooting by less than one step.
void Bullet::Update() {
  const float step = shootSpeed * context().time().deltaTime;
  transform().Translate(mathf::kForward * step);
  travelled_ += step;
  if (travelled_ < shootDistance) return;
  if (WeaponsPoolManager* pool = WeaponsPoolManager::instance())
    if (!explosionPrefab.empty()) pool->Take(explosionPrefab, transform().position(), mathf::kIdentity);
  WeaponsPoolManager::Return(&gameObject());
}

void Arrow::Describe(TypeBuilder<Arrow>& t) { t.Inherit<GunBullet>(); }

// Replaces the gun bullet's Update, so the pending hit is not used: each step is swept, and
// whatever is in the way at that moment is struck.
void Arrow::Update() {
  const float dt = context().time().deltaTime;
  if (stuck_) {
    wait_ -= dt;
    if (wait_ <= 0.0f) OnRecycle();
    return;
  }
  const vec3 from = transform().position();
  const vec3 to = from + transform().forward() * (speed * dt);
  RaycastHit hit;
  if (!StepHit(from, to, hit, true)) {
    transform().SetPosition(to);
    // Counted once per frame, so an arrow lives its full lifetime, unlike a gun bullet.
    CountLife(dt);
    return;
  }
  IDamageReciver* r = ReceiverOf(hit.collider);
  const bool body = r && hit.collider->gameObject().CompareTag("BodyPart");
  if (r && isOriginal) {
    if (body)
      if (WeaponsPoolManager* pool = WeaponsPoolManager::instance())
        pool->bodyHitShown.Raise(BodyHit{hit.point, damage});
    r->Damage(damage, parentViewID);
  }
  if (WeaponsPoolManager* pool = WeaponsPoolManager::instance()) {
    if (body)
      pool->ShowBloodParticles(hit.point, hit.normal);
    else
      pool->ShowBulletHitFX(hit.point, hit.normal, bulletType);
  }
  // Stuck in a wall a while; into anything that can move or die it vanishes.
  if (r || recycleDelay < 0.0f) {
    OnRecycle();
    return;
  }
  // From here Update only runs down wait_. The arrow is not parented to what it hit, so it keeps
  // its place in the world.
  stuck_ = true;
  wait_ = recycleDelay;
  transform().SetPosition(hit.point);
}

void MolotovBullet::Describe(TypeBuilder<MolotovBullet>& t) { t.Inherit<BaseGrenade>(); }

void BotteBullet::Describe(TypeBuilder<BotteBullet>& t) { t.Inherit<BaseGrenade>(); }

}  // namespace roost
