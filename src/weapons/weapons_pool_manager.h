#pragma once
// The per-client pool of every projectile and combat effect. Nothing here is
// replicated: each peer takes and returns its own copies. Copies are made
// ahead of time for the busy kinds; any other template gets its pool on first
// use. Timed returns are kept in a fixed list walked each frame, so a shot
// costs no allocation once the pools are warm.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/identifiers.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/mathf.h"
#include "platform/engine/pool.h"
#include "platform/physics/physics_types.h"

namespace roost {

namespace net {
class NetView;
}
class BaseBulletScript;
class Light;

// A projectile's hit on a body part, for the floating damage number.
struct BodyHit {
  vec3 point{0.0f};
  float damage = 0.0f;
};

// Marks a pooled copy with its pool, and counts its lives so a timed return
// meant for an earlier life is dropped.
class PoolMember : public Component {
  ROOST_COMPONENT(PoolMember)
 public:
  ObjectPool* pool = nullptr;
  uint32_t life = 0;
};

class WeaponsPoolManager : public Component {
  ROOST_COMPONENT(WeaponsPoolManager)
 public:
  static void Describe(TypeBuilder<WeaponsPoolManager>& t);
  static WeaponsPoolManager* instance();

  // Templates (authored on the scene object).
  std::string GunBulletPrefab, Missile_1Prefab, GrenadePrefab, SmokeGrenadePrefab, MolotovGrenadePrefab, ArrowPrefab,
      BlasterBulletPrefab, GrenadeGunBulletPrefab, bulletHolePrefab, playerHitBulletHole, bloodParticlesPrefab,
      bulletParticlesPrefab, missile1ExplosionPrefab, grenadeExplosionPrefab, smokeGrenadeExplosionPrefab,
      molotovGrenadeExplosionPrefab, carFire, carExplosion, floorTriggerPrefab;
  std::vector<std::string> PlayerKillFXs;
  std::string SoapBubblePrefab, soapBubblePopPrefab;
  // Holes are taken back after this long, and the oldest is reused once
  // this many are showing, so a long match keeps a bounded number.
  float bulletHoleLifetime = 20.0f;
  int maxBulletHoles = 40;
  // Point lights lent to muzzle flashes and explosions, made at start; when
  // all are lit the one nearest its end is taken.
  int effectLights = 8;

  // Scratch of the last calls.
  BaseBulletScript* bullet = nullptr;
  GameObject* fx = nullptr;
  GameObject* bulletParticles = nullptr;
  GameObject* hole = nullptr;

  // A floating damage number is due: where, and how much.
  Event<const BodyHit&> bodyHitShown;

  BaseBulletScript* CreateBullet(BulletType type, const vec3& pos, const quat& rot, net::NetView* ownerView,
                                 bool isOriginal);
  template <class T>
  T* CreateBullet(BulletType type, const vec3& pos, const quat& rot, net::NetView* ownerView, bool isOriginal) {
    return dynamic_cast<T*>(CreateBullet(type, pos, rot, ownerView, isOriginal));
  }
  BaseBulletScript* Shoot(BulletType type, const vec3& pos, const quat& rot, net::NetView* ownerView, bool isOriginal) {
    return CreateBullet(type, pos, rot, ownerView, isOriginal);
  }
  GameObject* SpawnGrenade(const vec3& pos, const quat& rot, uint8_t grenadeType);
  void ShowBulletHitFX(const vec3& pos, const vec3& flowDir, BulletType type);
  void ShowSoapBubblePop(const vec3& pos, const vec3& outwardDir);
  void ShowBloodParticles(const vec3& pos, const vec3& flowDir);
  void ShowBulletHole(const RaycastHit& hit, bool isOnPlayer);
  // The caller places it.
  GameObject* PlayPlayerKillFX();
  void RecycleAfter(float time, GameObject* obj);
  // An effect at a point, returned after `time` (the car fire and explosion).
  GameObject* ShowEffect(const std::string& templateName, const vec3& pos, const quat& rot, float time);

  // A short flash of light at a point, fading out over `duration`.
  void ShowFlashLight(const vec3& pos, const Color& color, float range, float intensity, float duration);
  void ShowMuzzleLight(const vec3& pos) { ShowFlashLight(pos, Color{1.0f, 0.78f, 0.4f, 1.0f}, 3.5f, 0.7f, 0.07f); }
  void ShowExplosionLight(const vec3& pos) { ShowFlashLight(pos, Color{1.0f, 0.62f, 0.3f, 1.0f}, 8.0f, 0.8f, 0.6f); }
  int effectLightsLit() const;

  // Any template: a copy from its pool.
  GameObject* Take(const std::string& templateName, const vec3& pos, const quat& rot);
  // Back to its pool (copies of no pool are destroyed).
  static void Return(GameObject* obj);

  // Copies made by every pool so far, and the holes showing now.
  int madeCount() const;
  int holesShowing() const { return static_cast<int>(holes_.size()); }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Timed {
    double at = 0.0;
    Weak<GameObject> obj;
    uint32_t life = 0;
  };
  struct FlashLight {
    Light* light = nullptr;
    double start = 0.0;
    float duration = 0.0f, peak = 0.0f;
    bool lit = false;
  };
  void MakeEffectLights();
  void FadeEffectLights(double now);
  ObjectPool* PoolOf(const std::string& templateName);
  GameObject* TakeFrom(ObjectPool* pool, const vec3& pos, const quat& rot);
  ObjectPool* BulletPool(BulletType type);
  static quat FlowRotation(const vec3& flowDir);

  std::vector<std::unique_ptr<ObjectPool>> pools_;
  std::vector<Timed> timed_;
  std::vector<Weak<GameObject>> holes_;  // oldest first
  std::vector<FlashLight> lights_;
  ObjectPool *gunBullet_ = nullptr, *blaster_ = nullptr, *missile_ = nullptr, *arrow_ = nullptr, *blood_ = nullptr,
             *sparks_ = nullptr, *grenade_ = nullptr, *grenadeGun_ = nullptr, *smoke_ = nullptr, *molotov_ = nullptr,
             *soap_ = nullptr, *pop_ = nullptr, *missileBoom_ = nullptr, *grenadeBoom_ = nullptr, *smokeBoom_ = nullptr,
             *molotovBoom_ = nullptr, *holePool_ = nullptr, *playerHole_ = nullptr;
  bool ready_ = false;
};

}  // namespace roost
