#pragma once
// Projectiles. Every peer flies its own copy of a shot; only the copy made on
// the shooter's peer (isOriginal, or for grenades a locally owned shooter)
// deals damage, through the damage receiver of the collider it finds, with
// the shooter's view id as the attacker. The others only show flight and
// impact. Contacts are found by casting along each frame's step, so a fast
// projectile cannot pass through a thin wall between two frames.

#include <cstdint>
#include <string>

#include "core/identifiers.h"
#include "platform/engine/component.h"
#include "platform/engine/life.h"
#include "platform/engine/mathf.h"
#include "platform/net/net_view.h"
#include "platform/physics/physics_types.h"

namespace roost {

class AudioSource;
class Rigidbody;
class TrailRenderer;
class IDamageReciver;

// Anything taken from the weapon pool.
class PooledObject : public Component {
  ROOST_COMPONENT(PooledObject)
 public:
  virtual void OnSpawn() {}
  // Back to the pool.
  virtual void OnRecycle();
};

class BaseBulletScript : public PooledObject {
  ROOST_COMPONENT(BaseBulletScript)
 public:
  static void Describe(TypeBuilder<BaseBulletScript>& t);

  float speed = 20.0f;
  float damage = 5.0f;
  int32_t parentViewID = 0;
  BulletType bulletType = BulletType::GunBullet;
  bool isCollider = false;
  bool isOriginal = false;
  float rayLength = 1.5f;
  float lifeTime = 2.0f;
  float lifeCounter = 0.0f;
  AudioSource* audioSource = nullptr;
  int targetLayers = ~(1 << 2);
  Weak<net::NetView> parentView;

  void OnSpawn() override;
  void OnRecycle() override;
  void Update() override;
  virtual void UpdatePosition(float dt);
  void OnTriggerEnter(Collider& other) override;
  virtual void ShowBulletBoom();
  virtual void RaycastForTarget() {}
  virtual void SetDamage(float d) { damage = d; }

  // The shooter's replicated object is here and not ours: a visual copy.
  bool ShooterIsRemote() const;
  // True when `c` belongs to the shooter's own object or its children.
  bool IsShooterCollider(const Collider* c) const;

 protected:
  // Counts the lifetime; true when it just ended (the projectile is back).
  bool CountLife(float dt);
  // Every receiver within `radius`, each collider once (a character's body
  // parts each take their share). `skipShooter` leaves the shooter's own
  // colliders out.
  void DamageAround(float radius, bool skipShooter);
  // The first collider the step from `from` to `to` meets, skipping the
  // shooter's own. Triggers only when asked.
  bool StepHit(const vec3& from, const vec3& to, RaycastHit& hit, bool triggers) const;
};

class GunBullet : public BaseBulletScript {
  ROOST_COMPONENT(GunBullet)
 public:
  static void Describe(TypeBuilder<GunBullet>& t);
  TrailRenderer* tr = nullptr;
  bool makesHole = true;
  bool showHole = false;
  bool showBloodFX = false;
  float recycleDelay = -1.0f;

  void OnSpawn() override;
  void Update() override;
  void RaycastForTarget() override;
  void SetDamage(float d) override;
  void OnDisable() override;
  void ShowBulletBoom() override {}  // the ray decides, not contacts

 protected:
  bool pending_ = false;
  bool stuck_ = false;
  float wait_ = 0.0f;
  RaycastHit hit_;
  Weak<Collider> hitCollider_;
  Weak<Component> receiver_;
  bool recycleNextFrame_ = false;
};

// The bow's arrow: it flies (slow enough to be seen) and finds what it meets
// by casting along each frame's step; the shooter's copy hurts the first
// damage receiver it meets, the others only stop there. In a wall it stays
// stuck for recycleDelay seconds.
class Arrow : public GunBullet {
  ROOST_COMPONENT(Arrow)
 public:
  static void Describe(TypeBuilder<Arrow>& t);
  void RaycastForTarget() override {}
  void SetDamage(float d) override { damage = d; }
  void Update() override;
};

class Missile : public BaseBulletScript {
  ROOST_COMPONENT(Missile)
 public:
  static void Describe(TypeBuilder<Missile>& t);
  float damageRadius = 5.0f;
  void Awake() override { isCollider = true; }
  void UpdatePosition(float dt) override;
  void OnTriggerEnter(Collider&) override {}
  void ShowBulletBoom() override;
  virtual void DamageInRadius();
};

class GrenadeBullet : public Missile {
  ROOST_COMPONENT(GrenadeBullet)
 public:
  static void Describe(TypeBuilder<GrenadeBullet>& t);
  bool explodeOnContact = true;
  void OnSpawn() override;
  void UpdatePosition(float dt) override;
  void OnCollisionEnter(const Collision&) override { ShowBulletBoom(); }

 private:
  bool launched_ = false;
};

class BaseGrenade : public BaseBulletScript {
  ROOST_COMPONENT(BaseGrenade)
 public:
  static void Describe(TypeBuilder<BaseGrenade>& t);
  bool explodeOnContact = false;
  float damageRadius = 5.0f;

  void Awake() override { isCollider = true; }
  void OnSpawn() override;
  void UpdatePosition(float) override {}  // the rigid body flies it
  void OnTriggerEnter(Collider&) override {}
  void OnCollisionEnter(const Collision& c) override;
  virtual void Explode();
  virtual void DamageInRadius();
  virtual void Throw(float strength, float torque);
  void Update() override;

 protected:
  Rigidbody* body() const;
  double explodeAt_ = -1.0;  // a timed explosion, in scene time
};

// A hand grenade: eight beeps, then the blast.
class ArmGrenade : public BaseGrenade {
  ROOST_COMPONENT(ArmGrenade)
 public:
  static void Describe(TypeBuilder<ArmGrenade>& t);
  std::string beepClip = "grenade_beep";
  int beepsPlayed = 0;
  void Throw(float strength, float torque) override;
  void Explode() override;
  void Update() override;
  void OnDisable() override;

 protected:
  double thrownAt_ = -1.0;
};

// A molotov leaves the hand at this speed whatever the throw's strength.
inline constexpr float kMolotovThrowSpeed = 25.0f;

class MolotovBullet : public BaseGrenade {
  ROOST_COMPONENT(MolotovBullet)
 public:
  static void Describe(TypeBuilder<MolotovBullet>& t);
  void Throw(float, float) override;
  void OnCollisionEnter(const Collision&) override;
};

class BotteBullet : public BaseGrenade {
  ROOST_COMPONENT(BotteBullet)
 public:
  static void Describe(TypeBuilder<BotteBullet>& t);
  void Start() override;
  void Throw(float, float) override;
  void OnCollisionEnter(const Collision& c) override;
};

class SoapBubbleBullet : public BaseBulletScript {
  ROOST_COMPONENT(SoapBubbleBullet)
 public:
  static void Describe(TypeBuilder<SoapBubbleBullet>& t);
  std::string popClip = "bubble_pop";
  float popVolume = 0.55f;
  Rigidbody* rb = nullptr;
  bool popped = false;

  void Awake() override;
  void OnSpawn() override;
  void SetDamage(float) override { damage = 0.0f; }
  void Update() override;
  void OnTriggerEnter(Collider&) override {}
  void Pop(const Collider& other, const vec3& contact);
};

// Flies a set distance and leaves a shrinking explosion.
class Bullet : public Component {
  ROOST_COMPONENT(Bullet)
 public:
  static void Describe(TypeBuilder<Bullet>& t);
  std::string explosionPrefab;
  float shootDistance = 20.0f;
  float shootSpeed = 30.0f;
  void OnEnable() override { travelled_ = 0.0f; }
  void Update() override;

 private:
  float travelled_ = 0.0f;
};

}  // namespace roost
