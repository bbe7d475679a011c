#pragma once
// Inside the physics world: the Bullet objects behind bodies and colliders.
// Only the physics folder's .cpp files include this (it pulls in Bullet).

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/engine/life.h"
#include "platform/engine/mathf.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/physics_world.h"

class btRaycastVehicle;

namespace roost {

class Context;
class Collider;
class Rigidbody;
class CharacterController;
class WheeledVehicle;
class Transform;

namespace physics_detail {

inline btVector3 ToBt(const vec3& v) { return btVector3(v.x, v.y, v.z); }
inline vec3 FromBt(const btVector3& v) { return vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline quat FromBt(const btQuaternion& q) { return quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const vec3& p, const quat& r) { return btTransform(ToBt(r), ToBt(p)); }

// Changes whenever the transform or one of its parents changes.
uint32_t ChainStamp(const Transform& t);

enum class ObjectKind { Static, Body, Character };

// One collision object in the Bullet world.
struct WorldObject {
  ObjectKind kind = ObjectKind::Static;
  uint32_t serial = 0;
  int slot = -1;                              // place in WorldImpl::objects
  std::unique_ptr<btCollisionObject> object;  // a btRigidBody for bodies
  std::unique_ptr<btCollisionShape> shape;
  std::vector<std::unique_ptr<btCollisionShape>> ownedShapes;  // compound children, hull parts
  std::unique_ptr<btStridingMeshInterface> mesh;
  Collider* single = nullptr;       // Static and Character
  Rigidbody* body = nullptr;        // Body
  std::vector<Collider*> children;  // Body: compound children by index
  Rigidbody* follows = nullptr;     // a trigger that rides on a body
  bool inWorld = false;
  bool dirty = true;
  bool queued = false;     // in the dirty list
  bool kinematic = false;  // bodies: as built
  int layer = 0;
  uint32_t stamp = 0;  // ChainStamp of the object when last synced
  // Dynamic bodies: poses of the last two steps, for drawing in between.
  vec3 prevPos{0.0f}, curPos{0.0f};
  quat prevRot{1, 0, 0, 0}, curRot{1, 0, 0, 0};
  vec3 preStepVelocity{0.0f};
  vec3 pendingVelocity{0.0f}, pendingAngular{0.0f};
  bool hasPending = false;
  WheeledVehicle* vehicle = nullptr;

  btRigidBody* rigid() const { return kind == ObjectKind::Body ? static_cast<btRigidBody*>(object.get()) : nullptr; }
  bool isTrigger() const;
  bool dynamic() const { return kind == ObjectKind::Body && !kinematic; }
  bool mover() const { return kind != ObjectKind::Static || follows != nullptr; }
  // The collider behind a contact or hit on this object (child index for
  // compound bodies).
  Collider* ColliderAt(int index) const;
  Transform& transform() const;
};

struct PairState {
  Weak<Collider> a, b;
  uint32_t seen = 0;
  bool trigger = false;
  bool fresh = true;
};

struct ContactEvent {
  enum Type { Enter, Stay, Exit } type;
  bool trigger;
  Weak<Collider> a, b;
  int firstPoint = 0, pointCount = 0;  // into contactScratch
  vec3 relativeVelocity{0.0f};         // velocity of b relative to a
};

struct PointRecord {
  vec3 point, normalOnB;
  float distance;
};

struct SeenPair {
  uint64_t key;
  Collider *a, *b;
  bool trigger;
  bool resting;
  int first, count;
  vec3 relVel;
};

class OverlapFilter;

struct WorldImpl {
  explicit WorldImpl(PhysicsWorld& owner);
  ~WorldImpl();

  PhysicsWorld& owner;
  Context* ctx = nullptr;
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::unique_ptr<OverlapFilter> filter;

  std::vector<std::unique_ptr<WorldObject>> objects;
  std::vector<WorldObject*> dirtyList;
  std::vector<CharacterController*> characters;
  std::vector<WheeledVehicle*> vehicles;
  uint32_t nextSerial = 1;
  uint32_t ignoreLayers[32] = {};
  std::unordered_set<uint64_t> ignoredPairs;  // collider serial pairs
  std::unordered_map<uint64_t, PairState> pairs;
  std::vector<ContactEvent> events;
  std::vector<PointRecord> contactScratch;
  std::vector<SeenPair> seenScratch;
  std::vector<RaycastHit> hitScratch;
  Collision collisionScratch;
  std::vector<Collider*> colliderScratch;
  std::unordered_map<uint64_t, int> seenIndexScratch;
  uint32_t stepIndex = 0;
  // Moves on whenever the fixed world (colliders without a body) changes:
  // one is added, removed, switched, rebuilt or moved.
  uint32_t staticGeneration = 1;
  static bool FixedWorld(const WorldObject& o) { return o.kind == ObjectKind::Static && !o.follows; }
  double simulatedTime = 0.0;
  int dynamicCount = 0;
  bool stepping = false;

  static uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (uint64_t(a) << 32) | b;
  }

  // Bookkeeping of components.
  uint32_t SerialOf(Collider* c);
  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c);
  void AddBody(Rigidbody* rb);
  void RemoveBody(Rigidbody* rb);
  void MarkDirty(WorldObject* o);
  WorldObject* NewObject(ObjectKind kind);
  void DeleteObject(WorldObject* o);
  void Flush();  // builds what changed since the last look
  void Build(WorldObject* o);
  void Unlink(WorldObject* o);
  void Link(WorldObject* o);
  std::unique_ptr<btCollisionShape> MakeShape(Collider* c, WorldObject* o, bool forBody);
  void StoreKey(Collider* c);
  bool KeyChanged(const Collider* c) const;
  bool ShouldPair(const WorldObject& a, const WorldObject& b) const;
  bool LayersCollide(int a, int b) const { return (ignoreLayers[a & 31] & (1u << (b & 31))) == 0; }
  // Pose of a collider's shape (scaled centre, object rotation).
  static void ColliderPose(const Collider* c, vec3& pos, quat& rot);

  // The fixed step.
  void Step(float dt);
  void SyncFromTransforms(float dt);
  void CheckChanges();
  void WriteBack();
  void FindContacts();
  void DispatchEvents();
  void EndContactsOf(Collider* c);
  void Deliver(const ContactEvent& e, bool sideA);

  // Queries.
  bool FilterHit(const btCollisionObject* obj, int index, int mask, bool hitTriggers) const;
  bool HitTriggers(QueryTriggers q) const {
    return q == QueryTriggers::Collide || (q == QueryTriggers::UseGlobal && owner.queriesHitTriggers);
  }
};

WorldImpl& ImplOf(Context& ctx);
WorldObject* BodyObjectOf(const Rigidbody* rb);

}  // namespace physics_detail
}  // namespace roost
