/*
 * Runs one context's rigid body simulation on top of Bullet. Each fixed step picks up component
 * edits, copies moved transforms into Bullet, advances the simulation, writes dynamic poses back,
 * and then finds and delivers contacts. Transform stamps tie the two copying directions together:
 * the stamp is recorded after each copy, so a pose written by the simulation is not mistaken for a
 * move made by game code. PhysicsWorld is the outer face of this, joined to its context on first
 * use.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>

#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheeled_vehicle.h"
#include "platform/physics/world_impl.h"

namespace roost {
namespace physics_detail {

// Decides which pairs Bullet looks at: the layer matrix, ignored pairs, and
// only pairs where something can happen (static against static never can).
class OverlapFilter : public btOverlapFilterCallback {
 public:
  explicit OverlapFilter(const WorldImpl& w) : w_(w) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    auto* oa = static_cast<const WorldObject*>(a->getUserPointer());
    auto* ob = static_cast<const WorldObject*>(b->getUserPointer());
    if (!oa || !ob) return true;  // vehicle probes and other helpers
    return w_.ShouldPair(*oa, *ob);
  }

 private:
  const WorldImpl& w_;
};

WorldImpl::WorldImpl(PhysicsWorld& o) : owner(o) {
  // The Bullet world keeps plain pointers to these parts and to the filter set below, so they must
  // outlive it.
  config = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  world->setGravity(btVector3(0, -9.81f, 0));
  filter = std::make_unique<OverlapFilter>(*this);
  world->getPairCache()->setOverlapFilterCallback(filter.get());
  world->getDispatchInfo().m_allowedCcdPenetration = 0.0f;
  // Static shapes update their boxes themselves when moved.
  world->setForceUpdateAllAabbs(false);
}

// Objects are unlinked here because the Bullet world still exists while the destructor body runs.
WorldImpl::~WorldImpl() {
  for (auto& o : objects) Unlink(o.get());
}

// Symmetric test of whether two objects may touch at all, with the cheap checks first and the
// search through ignored pairs last.
bool WorldImpl::ShouldPair(const WorldObject& a, const WorldObject& b) const {
  if (&a == &b) return false;
  // The body each object moves with, either its own or the one it follows. Objects that share one
  // never collide with each other.
  Rigidbody* ra = a.kind == ObjectKind::Body ? a.body : a.follows;
  Rigidbody* rb = b.kind == ObjectKind::Body ? b.body : b.follows;
  if (ra && ra == rb) return false;
  if (!LayersCollide(a.layer, b.layer)) return false;
  const bool trigger = a.isTrigger() || b.isTrigger();
  if (trigger) {
    // A trigger pair needs only one side that moves, while a solid pair needs one that is dynamic.
    if (!a.mover() && !b.mover()) return false;
  } else {
    if (!a.dynamic() && !b.dynamic()) return false;
    // This sits in the solid branch, so a character with detectCollisions off still meets
    // triggers.
    auto solidOff = [](const WorldObject& o) {
      return o.kind == ObjectKind::Character && !static_cast<CharacterController*>(o.single)->detectCollisions;
    };
    if (solidOff(a) || solidOff(b)) return false;
  }
  if (!ignoredPairs.empty()) {
    auto each = [](const WorldObject& o, auto&& fn) {
      if (o.kind == ObjectKind::Body)
        for (Collider* c : o.children) fn(c);
      else if (o.single)
        fn(o.single);
    };
    bool ignored = false;
    // One ignored collider pair blocks the two objects as a whole. Bodies with 3 and 2 colliders
    // mean 6 keys to look up, and a single match is enough.
    each(a, [&](Collider* ca) {
      each(b, [&](Collider* cb) {
        if (ignoredPairs.count(PairKey(ca->serial_, cb->serial_))) ignored = true;
      });
    });
    if (ignored) return false;
  }
  return true;
}

// Picks up edits made to components since the last step: moved static
// colliders, resized shapes, switched layers and body settings.
void WorldImpl::CheckChanges() {
  for (auto& up : objects) {
    WorldObject* o = up.get();
    if (o->dirty) continue;
    const Transform& t = o->transform();
    bool rebuild = t.gameObject().layer() != o->layer;
    if (o->kind == ObjectKind::Body) {
      Rigidbody* rb = o->body;
      btRigidBody* body = o->rigid();
      if (rb->isKinematic != o->kinematic) rebuild = true;
      for (Collider* c : o->children)
        if (KeyChanged(c)) rebuild = true;
      if (!rebuild && body) {
        // Cheap settings go straight to the body.
        btVector3 g = rb->useGravity ? world->getGravity() : btVector3(0, 0, 0);
        if (body->getGravity() != g) body->setGravity(g);
        if (!o->kinematic) {
          // The lower bound keeps the division finite for a mass of zero.
          float invMass = 1.0f / std::max(rb->mass, 1e-4f);
          // The tolerance scales with the value: a mass of 2 gives 0.5, and differences up to
          // 0.0000005 are taken as rounding.
          if (std::fabs(body->getInvMass() - invMass) > 1e-6f * invMass) rebuild = true;
        }
        const int c = rb->constraints;
        // A frozen axis gets factor 0 and a free one 1. Constraints of 10, which is X plus Z, give
        // (0, 1, 0).
        btVector3 lf((c & constraints::FreezePositionX) ? 0 : 1, (c & constraints::FreezePositionY) ? 0 : 1,
                     (c & constraints::FreezePositionZ) ? 0 : 1);
        btVector3 af((c & constraints::FreezeRotationX) ? 0 : 1, (c & constraints::FreezeRotationY) ? 0 : 1,
                     (c & constraints::FreezeRotationZ) ? 0 : 1);
        if (body->getLinearFactor() != lf) body->setLinearFactor(lf);
        if (body->getAngularFactor() != af) body->setAngularFactor(af);
      }
    } else if (o->single && KeyChanged(o->single)) {
      rebuild = true;
    }
    // Only marks the object; Step calls Flush right after this pass.
    if (rebuild) MarkDirty(o);
  }
}

void WorldImpl::SyncFromTransforms(float dt) {
  (void)dt;
  for (auto& up : objects) {
    WorldObject* o = up.get();
    if (!o->inWorld) continue;
    const Transform& t = o->transform();
    uint32_t stamp = ChainStamp(t);
    if (o->kind == ObjectKind::Body) {
      btRigidBody* body = o->rigid();
      // Saved before the stamp check so that bodies nobody moved have it too; FindContacts needs
      // it for the relative velocity.
      o->preStepVelocity = FromBt(body->getLinearVelocity());
      if (stamp == o->stamp) continue;
      o->stamp = stamp;
      // Bullet places a body by its centre of mass, not by the object's origin. A centre of (0, 1,
      // 0) at scale 2 shifts the pose by 2 along the object's up axis, and WriteBack takes the
      // same offset off again.
      vec3 com = o->body->centerOfMass * t.lossyScale();
      btTransform target = ToBt(t.position(), t.rotation()) * btTransform(btQuaternion::getIdentity(), ToBt(com));
      if (o->kinematic) {
        // Bullet derives the kinematic velocity from the old and new poses.
        body->setWorldTransform(target);
      } else {
        // Someone placed the body by hand: jump there.
        body->setWorldTransform(target);
        body->setInterpolationWorldTransform(target);
        body->activate(true);
        // Making both poses equal stops the jump from being blended as if it were motion.
        o->prevPos = o->curPos = t.position();
        o->prevRot = o->curRot = t.rotation();
      }
      continue;
    }
    if (stamp == o->stamp) continue;
    o->stamp = stamp;
    vec3 cp;
    quat cr;
    ColliderPose(o->single, cp, cr);
    o->object->setWorldTransform(ToBt(cp, cr));
    if (FixedWorld(*o)) {
      // Automatic box updates are off for static objects, so without this call Bullet would keep
      // testing the old place.
      world->updateSingleAabb(o->object.get());
      ++staticGeneration;
    }
  }
}

void WorldImpl::WriteBack() {
  for (auto& up : objects) {
    WorldObject* o = up.get();
    if (!o->dynamic() || !o->inWorld) continue;
    btRigidBody* body = o->rigid();
    // A body that has just fallen asleep is still handled until its previous position has caught
    // up with the current one.
    if (!body->isActive() && o->curPos == o->prevPos) continue;
    Transform& t = o->transform();
    btTransform w = body->getWorldTransform();
    quat rot = FromBt(w.getRotation());
    vec3 com = o->body->centerOfMass * t.lossyScale();
    vec3 pos = FromBt(w.getOrigin()) - rot * com;
    o->prevPos = o->curPos;
    o->prevRot = o->curRot;
    o->curPos = pos;
    o->curRot = rot;
    t.SetPositionAndRotation(pos, rot);
    // Recorded after the write, or the next SyncFromTransforms would see a hand-placed body, set
    // its pose again and wake it.
    o->stamp = ChainStamp(t);
  }
}

// The order matters: edits are flushed before poses are copied in, vehicles act on both sides of
// the simulation, and objects have their new poses before any contact callback runs.
void WorldImpl::Step(float dt) {
  stepping = true;
  CheckChanges();
  Flush();
  SyncFromTransforms(dt);
  for (WheeledVehicle* v : vehicles) v->BeforeStep(dt);
  // With 0 substeps Bullet advances by exactly dt, leaving the fixed-step timing to the frame
  // loop.
  world->stepSimulation(dt, 0);
  for (WheeledVehicle* v : vehicles) v->AfterStep(dt);
  WriteBack();
  ++stepIndex;
  // Cleared before contacts are delivered, so callbacks run outside the stepping phase.
  stepping = false;
  FindContacts();
  DispatchEvents();
}

WorldImpl& ImplOf(Context& ctx) { return PhysicsWorld::Of(ctx).impl(); }

}  // namespace physics_detail

using namespace physics_detail;

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<WorldImpl>(*this)) { priority = -100; }

PhysicsWorld::~PhysicsWorld() {
  if (impl_->ctx) impl_->ctx->RemoveSystem(this);
}

PhysicsWorld& PhysicsWorld::Of(Context& ctx) {
  PhysicsWorld& w = ctx.Get<PhysicsWorld>();
  // A null ctx means the world has not joined a frame loop yet, so it is registered only once.
  if (!w.impl_->ctx) {
    w.impl_->ctx = &ctx;
    ctx.AddSystem(&w);
  }
  return w;
}

PhysicsWorld& PhysicsWorld::Current() { return Of(Context::Current()); }

vec3 PhysicsWorld::gravity() const { return FromBt(impl_->world->getGravity()); }

void PhysicsWorld::SetGravity(const vec3& g) {
  impl_->world->setGravity(ToBt(g));
  // Bullet keeps gravity per body, so existing bodies are updated too, and woken because a
  // sleeping one would not react.
  for (auto& o : impl_->objects)
    if (o->kind == ObjectKind::Body && o->rigid() && o->body->useGravity) {
      o->rigid()->setGravity(ToBt(g));
      o->rigid()->activate(true);
    }
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  if (ignore) {
    // Both rows are written to keep the matrix symmetric: for layers 3 and 5, row 3 gains bit 5
    // and row 5 gains bit 3.
    impl_->ignoreLayers[a] |= 1u << b;
    impl_->ignoreLayers[b] |= 1u << a;
  } else {
    impl_->ignoreLayers[a] &= ~(1u << b);
    impl_->ignoreLayers[b] &= ~(1u << a);
  }
  // Pairs are filtered when Bullet finds them, so everything on those layers
  // is looked at afresh.
  for (auto& o : impl_->objects)
    if (o->layer == a || o->layer == b) impl_->MarkDirty(o.get());
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return !impl_->LayersCollide(a, b);
}

void PhysicsWorld::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
  if (!a || !b || a == b) return;
  uint64_t key = WorldImpl::PairKey(impl_->SerialOf(a), impl_->SerialOf(b));
  if (ignore)
    impl_->ignoredPairs.insert(key);
  else
    impl_->ignoredPairs.erase(key);
  // Marked dirty so that a pair Bullet already holds is filtered again under the new rule.
  if (a->worldObject_) impl_->MarkDirty(a->worldObject_);
  if (b->worldObject_) impl_->MarkDirty(b->worldObject_);
}

bool PhysicsWorld::GetIgnoreCollision(const Collider* a, const Collider* b) const {
  // A collider without a serial cannot be part of a stored key.
  if (!a || !b || !a->serial_ || !b->serial_) return false;
  return impl_->ignoredPairs.count(WorldImpl::PairKey(a->serial_, b->serial_)) != 0;
}

int PhysicsWorld::objectCount() const { return static_cast<int>(impl_->objects.size()); }

int PhysicsWorld::dynamicBodyCount() const {
  int n = 0;
  for (auto& o : impl_->objects) n += o->dynamic() ? 1 : 0;
  return n;
}

float PhysicsWorld::interpolationAlpha() const {
  if (!impl_->ctx) return 1.0f;
  const Time& t = impl_->ctx->time();
  // With a step of 0.02, time 1.03 and simulated time 1.02 give 0.5.
  return mathf::Clamp01(static_cast<float>((t.time - impl_->simulatedTime) / t.fixedDeltaTime));
}

void PhysicsWorld::OnFixedStep(float dt) {
  impl_->Step(dt);
  const Time& t = impl_->ctx->time();
  (void)t;
  impl_->simulatedTime += dt;
}

void PhysicsWorld::OnFrameEnd() {
  if (!impl_->ctx) return;
  // With a step of 0.02, a lag of 0.05 moves the simulated time up to the present, and the blend
  // fraction restarts at 0.
  const Time& t = impl_->ctx->time();
  // A frame that dropped steps starts interpolating afresh.
  if (t.time - impl_->simulatedTime > t.fixedDeltaTime) impl_->simulatedTime = t.time;
}

}  // namespace roost
