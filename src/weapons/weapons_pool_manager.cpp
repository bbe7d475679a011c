/*
 * Hands out projectiles, hit effects, bullet holes and short flashes of light, and takes them back
 * for reuse. PoolOf keeps one pool for each template name, and Start stores pointers to the pools
 * that shots and hits use, so those calls skip the name search. TakeFrom stamps a copy with its
 * pool and a new life number; Return reads the pool from that stamp. RecycleAfter queues a copy
 * with its life number, and Update returns it once its time has passed, if that life is still
 * running. Effect lights follow a separate path: ShowFlashLight lights one and Update fades it.
 */
#include "weapons/weapons_pool_manager.h"

#include <algorithm>

#include <glm/gtx/quaternion.hpp>

#include "platform/engine/context.h"
#include "platform/engine/instance.h"
#include "platform/engine/object.h"
#include "platform/engine/template_library.h"
#include "platform/engine/type_registry.h"
#include "platform/net/net_view.h"
#include "platform/physics/collider.h"
#include "platform/render/light.h"
#include "weapons/bullets.h"

namespace roost {

ROOST_COMPONENT_IMPL(PoolMember)
ROOST_COMPONENT_IMPL(WeaponsPoolManager)

namespace {
// Limit on waiting timed returns. Awake reserves this much and RecycleAfter removes an entry
// before adding one to a full list, so timed_ does not reallocate during play.
constexpr size_t kMaxTimed = 512;
}

void WeaponsPoolManager::Describe(TypeBuilder<WeaponsPoolManager>& t) {
  // carFire, carExplosion and floorTriggerPrefab get no pool in Start; theirs is made when a copy
  // is first asked for by name.
  t.Field("GunBulletPrefab", &WeaponsPoolManager::GunBulletPrefab)
      .Field("Missile_1Prefab", &WeaponsPoolManager::Missile_1Prefab)
      .Field("GrenadePrefab", &WeaponsPoolManager::GrenadePrefab)
      .Field("SmokeGrenadePrefab", &WeaponsPoolManager::SmokeGrenadePrefab)
      .Field("MolotovGrenadePrefab", &WeaponsPoolManager::MolotovGrenadePrefab)
      .Field("ArrowPrefab", &WeaponsPoolManager::ArrowPrefab)
      .Field("BlasterBulletPrefab", &WeaponsPoolManager::BlasterBulletPrefab)
      .Field("GrenadeGunBulletPrefab", &WeaponsPoolManager::GrenadeGunBulletPrefab)
      .Field("bulletHolePrefab", &WeaponsPoolManager::bulletHolePrefab)
      .Field("playerHitBulletHole", &WeaponsPoolManager::playerHitBulletHole)
      .Field("bloodParticlesPrefab", &WeaponsPoolManager::bloodParticlesPrefab)
      .Field("bulletParticlesPrefab", &WeaponsPoolManager::bulletParticlesPrefab)
      .Field("missile1ExplosionPrefab", &WeaponsPoolManager::missile1ExplosionPrefab)
      .Field("grenadeExplosionPrefab", &WeaponsPoolManager::grenadeExplosionPrefab)
      .Field("smokeGrenadeExplosionPrefab", &WeaponsPoolManager::smokeGrenadeExplosionPrefab)
      .Field("molotovGrenadeExplosionPrefab", &WeaponsPoolManager::molotovGrenadeExplosionPrefab)
      .Field("carFire", &WeaponsPoolManager::carFire)
      .Field("carExplosion", &WeaponsPoolManager::carExplosion)
      .Field("floorTriggerPrefab", &WeaponsPoolManager::floorTriggerPrefab)
      .Field("PlayerKillFXs", &WeaponsPoolManager::PlayerKillFXs)
      .Field("SoapBubblePrefab", &WeaponsPoolManager::SoapBubblePrefab)
      .Field("soapBubblePopPrefab", &WeaponsPoolManager::soapBubblePopPrefab)
      .Field("bulletHoleLifetime", &WeaponsPoolManager::bulletHoleLifetime)
      .Field("maxBulletHoles", &WeaponsPoolManager::maxBulletHoles)
      .Field("effectLights", &WeaponsPoolManager::effectLights);
}

WeaponsPoolManager* WeaponsPoolManager::instance() { return Instance<WeaponsPoolManager>::Get(); }

void WeaponsPoolManager::Awake() {
  Instance<WeaponsPoolManager>::Set(this);
  timed_.reserve(kMaxTimed);
  // The max keeps a zero or negative limit from turning into a huge size_t. The default of 40
  // reserves 41 places.
  holes_.reserve(static_cast<size_t>(std::max(1, maxBulletHoles)) + 1);
  pools_.reserve(32);
}

void WeaponsPoolManager::OnDestroy() { Instance<WeaponsPoolManager>::Clear(this); }

// Finds the pool by a linear search over the names, or makes it under this object's transform. An
// empty or unknown name gives null, which TakeFrom accepts. The pools sit behind unique_ptr, so
// the raw pointers kept by Start stay valid when pools_ grows.
ObjectPool* WeaponsPoolManager::PoolOf(const std::string& name) {
  if (name.empty() || !context().templates().Exists(name)) return nullptr;
  for (auto& p : pools_)
    if (p->templateName() == name) return p.get();
  pools_.push_back(std::make_unique<ObjectPool>(context(), name, &transform()));
  return pools_.back().get();
}

// Can run twice: CreateBullet, SpawnGrenade and ShowFlashLight call it when they come before the
// engine does. A second run finds the same pools by name and makes no second set of lights.
void WeaponsPoolManager::Start() {
  // A count of 0 still creates the pool and keeps its pointer, but makes no copies ahead of time.
  // The pointer stays null when the template does not exist.
  auto make = [this](const std::string& name, int count) {
    ObjectPool* p = PoolOf(name);
    if (p && count > 0) p->Prewarm(count);
    return p;
  };
  gunBullet_ = make(GunBulletPrefab, 30);
  blaster_ = make(BlasterBulletPrefab, 10);
  missile_ = make(Missile_1Prefab, 5);
  arrow_ = make(ArrowPrefab, 4);
  blood_ = make(bloodParticlesPrefab, 6);
  sparks_ = make(bulletParticlesPrefab, 10);
  grenade_ = make(GrenadePrefab, 3);
  grenadeGun_ = make(GrenadeGunBulletPrefab, 3);
  // Only the first kill effect is warmed; the others get a pool when PlayPlayerKillFX first picks
  // them.
  if (!PlayerKillFXs.empty()) make(PlayerKillFXs[0], 3);
  soap_ = make(SoapBubblePrefab, 20);
  // Pops are warmed only when there are bubbles to pop, so soap_ has to be set before this line.
  pop_ = make(soapBubblePopPrefab, soap_ ? 14 : 0);
  smoke_ = make(SmokeGrenadePrefab, 0);
  molotov_ = make(MolotovGrenadePrefab, 0);
  missileBoom_ = make(missile1ExplosionPrefab, 0);
  grenadeBoom_ = make(grenadeExplosionPrefab, 0);
  smokeBoom_ = make(smokeGrenadeExplosionPrefab, 0);
  molotovBoom_ = make(molotovGrenadeExplosionPrefab, 0);
  holePool_ = make(bulletHolePrefab, 0);
  playerHole_ = make(playerHitBulletHole, 0);
  MakeEffectLights();
  ready_ = true;
}

void WeaponsPoolManager::MakeEffectLights() {
  if (!lights_.empty()) return;
  lights_.reserve(static_cast<size_t>(std::max(0, effectLights)));
  for (int i = 0; i < effectLights; ++i) {
    GameObject* g = context().CreateObject("EffectLight");
    g->transform().SetParent(&transform(), false);
    auto* l = g->AddComponent<Light>();
    l->lightType = LightType::Point;
    l->shadows = false;
    l->intensity = 0.0f;
    l->SetEnabled(false);
    lights_.push_back(FlashLight{l});
  }
}

void WeaponsPoolManager::ShowFlashLight(const vec3& pos, const Color& color, float range, float intensity,
                                        float duration) {
  if (!ready_) Start();
  // The duration is a divisor in the rating below and in FadeEffectLights, so zero must not get
  // past here.
  if (lights_.empty() || duration <= 0.0f) return;
  const double now = context().time().time;
  // A dark one, else the one with the least light left to give.
  FlashLight* best = nullptr;
  float bestLeft = 0.0f;
  for (FlashLight& f : lights_) {
    if (!f.lit) {
      best = &f;
      break;
    }
    const float left = f.peak * std::max(0.0f, 1.0f - static_cast<float>(now - f.start) / f.duration);
    if (!best || left < bestLeft) best = &f, bestLeft = left;
  }
  Light* l = best->light;
  if (!l) return;
  l->transform().SetPosition(pos);
  l->color = color;
  l->range = range;
  l->intensity = intensity;
  best->start = now;
  best->duration = duration;
  best->peak = intensity;
  best->lit = true;
  l->SetEnabled(true);
}

// Fades by the square of the time left, so the light drops fast at first and then tails off: a
// peak of 0.8 is down to 0.2 at half time. A finished light is switched off and marked dark, which
// makes it the first choice for the next flash.
void WeaponsPoolManager::FadeEffectLights(double now) {
  for (FlashLight& f : lights_) {
    if (!f.lit || !f.light) continue;
    const float k = 1.0f - static_cast<float>(now - f.start) / f.duration;
    if (k <= 0.0f) {
      f.lit = false;
      f.light->intensity = 0.0f;
      f.light->SetEnabled(false);
      continue;
    }
    f.light->intensity = f.peak * k * k;
  }
}

int WeaponsPoolManager::effectLightsLit() const {
  int n = 0;
  for (const FlashLight& f : lights_) n += f.lit ? 1 : 0;
  return n;
}

// Every copy handed out by this class passes through here. Raising the life number on each take is
// what lets Update recognise a timed return queued for an earlier use of the same copy.
GameObject* WeaponsPoolManager::TakeFrom(ObjectPool* pool, const vec3& pos, const quat& rot) {
  if (!pool) return nullptr;
  GameObject* g = pool->Take(pos, rot);
  if (!g) return nullptr;
  auto* m = g->GetComponent<PoolMember>();
  if (!m) m = g->AddComponent<PoolMember>();
  m->pool = pool;
  ++m->life;
  return g;
}

GameObject* WeaponsPoolManager::Take(const std::string& name, const vec3& pos, const quat& rot) {
  return TakeFrom(PoolOf(name), pos, rot);
}

void WeaponsPoolManager::Return(GameObject* obj) {
  // A copy already on its way to destruction must not go back into a pool, where it could be
  // handed out again.
  if (!obj || obj->pendingDestroy()) return;
  auto* m = obj->GetComponent<PoolMember>();
  if (m && m->pool) {
    m->pool->Return(obj);
    return;
  }
  obj->context().Destroy(obj);
}

int WeaponsPoolManager::madeCount() const {
  int n = 0;
  for (auto& p : pools_) n += p->totalCount();
  return n;
}

ObjectPool* WeaponsPoolManager::BulletPool(BulletType type) {
  switch (type) {
    case BulletType::GunBullet: return gunBullet_;
    case BulletType::Missile_1: return missile_;
    case BulletType::Grenade: return grenade_;
    case BulletType::Arrow: return arrow_;
    case BulletType::BlasterBullet: return blaster_;
    case BulletType::GrenadeGunBullet: return grenadeGun_;
    case BulletType::SoapBubble: return soap_;
    // Asked for here, smoke and molotov grenades come from their own
    // templates, not from whatever projectile was made last.
    case BulletType::SmokeGrenade: return smoke_;
    case BulletType::MolotovGrenade: return molotov_;
  }
  return nullptr;
}

// Takes a projectile and fills in its owner before OnSpawn, so the script can rely on those fields
// there. Without an owner view the id is 0. Gives null when there is no pool, no copy, or no
// bullet script on the copy; in the last case the copy goes straight back.
BaseBulletScript* WeaponsPoolManager::CreateBullet(BulletType type, const vec3& pos, const quat& rot,
                                                   net::NetView* ownerView, bool isOriginal) {
  if (!ready_) Start();
  if (type == BulletType::SoapBubble && !soap_) {
    context().log().Warning("WeaponsPoolManager: SoapBubblePrefab is not assigned.");
    return nullptr;
  }
  GameObject* g = TakeFrom(BulletPool(type), pos, rot);
  BaseBulletScript* b = g ? g->GetComponent<BaseBulletScript>() : nullptr;
  if (!b) {
    if (g) Return(g);
    return nullptr;
  }
  bullet = b;
  b->parentView = ownerView;
  b->isOriginal = isOriginal;
  b->parentViewID = ownerView ? ownerView->viewID : 0;
  b->OnSpawn();
  return b;
}

// The type arrives as a raw byte, and a value other than the three grenade kinds gives null.
// Unlike CreateBullet, this sets no owner and does not call OnSpawn.
GameObject* WeaponsPoolManager::SpawnGrenade(const vec3& pos, const quat& rot, uint8_t grenadeType) {
  if (!ready_) Start();
  switch (static_cast<BulletType>(grenadeType)) {
    case BulletType::Grenade: return TakeFrom(grenade_, pos, rot);
    case BulletType::SmokeGrenade: return TakeFrom(smoke_, pos, rot);
    case BulletType::MolotovGrenade: return TakeFrom(molotov_, pos, rot);
    default: return nullptr;
  }
}

// Gives a rotation whose local up axis points along the flow. For a flow along +x, the look
// rotation leaves up at +y, and the second turn swings it a quarter circle onto +x.
quat WeaponsPoolManager::FlowRotation(const vec3& flowDir) {
  // Looks along the flow with world up, then turns its up axis onto the flow.
  const vec3 f = mathf::Normalized(flowDir);
  // A normalized direction has length 1, so a shorter result means there was no direction to
  // follow.
  if (mathf::Magnitude(f) < 0.5f) return mathf::kIdentity;
  // Near the vertical, world up is almost parallel to the flow and cannot fix the roll, so forward
  // stands in for it.
  const quat look = mathf::LookRotation(f, std::abs(f.y) > 0.99f ? mathf::kForward : mathf::kUp);
  const vec3 up = look * mathf::kUp;
  return glm::rotation(up, f) * look;
}

void WeaponsPoolManager::RecycleAfter(float time, GameObject* obj) {
  if (!obj) return;
  auto* m = obj->GetComponent<PoolMember>();
  if (timed_.size() >= kMaxTimed) {
    // A full list returns the oldest wait at once rather than grow.
    auto oldest = std::min_element(timed_.begin(), timed_.end(), [](auto& a, auto& b) { return a.at < b.at; });
    if (GameObject* o = oldest->obj.get()) Return(o);
    timed_.erase(oldest);
  }
  // The life number is stored with the due time so Update can tell whether the copy has been taken
  // again since. An object without a PoolMember gets 0, which Update does not compare.
  timed_.push_back(Timed{context().time().time + time, obj, m ? m->life : 0});
}

GameObject* WeaponsPoolManager::ShowEffect(const std::string& name, const vec3& pos, const quat& rot, float time) {
  GameObject* g = Take(name, pos, rot);
  if (g && name == carExplosion) ShowExplosionLight(pos + vec3(0.0f, 0.8f, 0.0f));
  if (g) RecycleAfter(time, g);
  return g;
}

// Picks the effect and how long it stays by projectile type. Only sparks are turned along the
// flow; explosions stay upright. Arrows show nothing here, soap bubbles have their own method, and
// smoke is the one explosion without a flash of light.
void WeaponsPoolManager::ShowBulletHitFX(const vec3& pos, const vec3& flowDir, BulletType type) {
  ObjectPool* pool = nullptr;
  float time = 0.0f;
  quat rot = mathf::kIdentity;
  switch (type) {
    case BulletType::GunBullet:
    case BulletType::BlasterBullet: pool = sparks_, time = 0.8f, rot = FlowRotation(flowDir); break;
    case BulletType::Missile_1: pool = missileBoom_, time = 2.0f; break;
    case BulletType::Grenade:
    case BulletType::GrenadeGunBullet: pool = grenadeBoom_, time = 2.0f; break;
    case BulletType::SmokeGrenade: pool = smokeBoom_, time = 14.0f; break;
    case BulletType::MolotovGrenade: pool = molotovBoom_, time = 6.0f; break;
    case BulletType::SoapBubble: ShowSoapBubblePop(pos, flowDir); return;
    default: return;
  }
  fx = TakeFrom(pool, pos, rot);
  if (type == BulletType::GunBullet || type == BulletType::BlasterBullet)
    bulletParticles = fx;
  else if (type != BulletType::SmokeGrenade)
    ShowExplosionLight(pos + vec3(0.0f, 0.5f, 0.0f));
  if (fx) RecycleAfter(time, fx);
}

// Without a pop template the bullet sparks stand in, and are taken back sooner.
void WeaponsPoolManager::ShowSoapBubblePop(const vec3& pos, const vec3& outwardDir) {
  ObjectPool* pool = pop_ ? pop_ : sparks_;
  if (!pool) return;
  const quat rot = mathf::Magnitude(outwardDir) > 0.01f ? FlowRotation(outwardDir) : mathf::kIdentity;
  if (GameObject* g = TakeFrom(pool, pos, rot)) RecycleAfter(pop_ ? 0.65f : 0.42f, g);
}

void WeaponsPoolManager::ShowBloodParticles(const vec3& pos, const vec3& flowDir) {
  if (GameObject* g = TakeFrom(blood_, pos, FlowRotation(flowDir))) RecycleAfter(1.0f, g);
}

void WeaponsPoolManager::ShowBulletHole(const RaycastHit& hit, bool isOnPlayer) {
  ObjectPool* pool = isOnPlayer ? playerHole_ : holePool_;
  if (!pool || !hit.collider) return;
  // Drops holes that were destroyed or already returned, so they do not count towards the limit.
  // The order of the rest is kept, which leaves the oldest at the front.
  std::erase_if(holes_, [](const Weak<GameObject>& w) { return !w || !w->activeSelf(); });
  // With a limit of 40 and 40 showing, the front one goes back and the new one makes 40 again. A
  // limit of 0 or less turns this check off.
  if (maxBulletHoles > 0 && static_cast<int>(holes_.size()) >= maxBulletHoles) {
    if (GameObject* oldest = holes_.front().get()) Return(oldest);
    holes_.erase(holes_.begin());
  }
  hole = TakeFrom(pool, hit.point, FlowRotation(hit.normal));
  if (!hole) return;
  // The hole becomes a child of what was hit, keeping its world pose, so it moves along with a
  // door or a player.
  hole->transform().SetParent(&hit.collider->gameObject().transform(), true);
  holes_.emplace_back(hole);
  RecycleAfter(bulletHoleLifetime, hole);
}

GameObject* WeaponsPoolManager::PlayPlayerKillFX() {
  if (PlayerKillFXs.empty()) return nullptr;
  const int i = context().random().Range(0, static_cast<int>(PlayerKillFXs.size()));
  GameObject* g = Take(PlayerKillFXs[i], vec3(0), mathf::kIdentity);
  // The copy goes back after 1.9 seconds, so the caller should not hold on to the pointer beyond
  // that.
  if (g) RecycleAfter(1.9f, g);
  return g;
}

void WeaponsPoolManager::Update() {
  const double now = context().time().time;
  FadeEffectLights(now);
  for (size_t i = 0; i < timed_.size();) {
    Timed& t = timed_[i];
    GameObject* o = t.obj.get();
    // An entry whose object is gone is removed at once, without waiting for its time.
    if (o && now < t.at) {
      ++i;
      continue;
    }
    if (o && o->activeSelf()) {
      auto* m = o->GetComponent<PoolMember>();
      // A copy queued in life 3 and since taken again is in life 4, so this entry is dropped and
      // the copy stays in use. An object without a PoolMember has no lives to compare and is
      // destroyed by Return.
      if (!m || m->life == t.life) Return(o);
    }
    // The last entry fills the gap, and i stays put so that the moved entry is checked next. This
    // leaves timed_ unordered, which is why RecycleAfter has to search for the earliest entry.
    timed_[i] = std::move(timed_.back());
    timed_.pop_back();
  }
}

}  // namespace roost
