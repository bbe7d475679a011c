// Keeping the Bullet objects in line with the components: which colliders
// make up which object, building shapes, and adding and removing objects.

#include <algorithm>
#include <cstring>

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/wheeled_vehicle.h"
#include "platform/physics/world_impl.h"

namespace roost::physics_detail {

// Folds the version of a transform and of each parent above it into one number, so a change of
// version in the chain shows as a different stamp. A lone transform at version 4 gives 5; under a
// parent at version 2 it gives 5 * 31 + 2 + 1 = 158. The added 1 makes a level at version 0 count
// too. Unsigned overflow wraps, which is harmless for a value used to compare.
uint32_t ChainStamp(const Transform& t) {
  uint32_t s = 0;
  for (const Transform* p = &t; p; p = p->parent()) s = s * 31u + p->version() + 1u;
  return s;
}

bool WorldObject::isTrigger() const { return kind == ObjectKind::Static && single && single->isTrigger; }

// Maps a child index to the collider it stands for. A body with three children answers 0 to 2
// directly; an index outside the list, such as -1, falls back on the first child, which is the
// right answer when Build used a lone collider as the whole shape. A body without colliders gives
// null.
Collider* WorldObject::ColliderAt(int index) const {
  if (kind != ObjectKind::Body) return single;
  if (index >= 0 && index < static_cast<int>(children.size())) return children[index];
  return children.empty() ? nullptr : children[0];
}

Transform& WorldObject::transform() const { return kind == ObjectKind::Body ? body->transform() : single->transform(); }

WorldObject* BodyObjectOf(const Rigidbody* rb) { return rb ? rb->worldObject_ : nullptr; }

// Serial 0 means not yet numbered. Once given, the number stays with the collider through removal
// and re-adding, and it comes from the same counter as the objects' serials, so the two never
// share a number before the counter wraps.
uint32_t WorldImpl::SerialOf(Collider* c) {
  if (c->serial_ == 0) c->serial_ = nextSerial++;
  return c->serial_;
}

// The slot is the object's index in objects, which DeleteObject relies on. The returned pointer
// stays good while the vector grows, because the vector holds owning pointers and not the objects
// themselves.
WorldObject* WorldImpl::NewObject(ObjectKind kind) {
  auto o = std::make_unique<WorldObject>();
  o->kind = kind;
  o->serial = nextSerial++;
  o->slot = static_cast<int>(objects.size());
  objects.push_back(std::move(o));
  return objects.back().get();
}

// Takes the object out of the Bullet world and the dirty list before freeing it, or either would
// keep a dangling pointer. The last object moves into the freed slot: deleting slot 1 of 4 puts
// the object from slot 3 there and rewrites its slot to 1. The order of objects is therefore not
// kept.
void WorldImpl::DeleteObject(WorldObject* o) {
  Unlink(o);
  if (o->queued) std::erase(dirtyList, o);
  int slot = o->slot;
  if (slot != static_cast<int>(objects.size()) - 1) {
    std::swap(objects[slot], objects.back());
    objects[slot]->slot = slot;
  }
  objects.pop_back();
}

// A flag instead of a search of the list: building a map of thousands of
// static shapes marks each several times before the next flush.
void WorldImpl::MarkDirty(WorldObject* o) {
  o->dirty = true;
  if (o->queued) return;
  o->queued = true;
  dirtyList.push_back(o);
}

// The nearest enabled body above (or on) a collider's object.
static Rigidbody* OwningBody(Collider* c) {
  for (Transform* t = &c->transform(); t; t = t->parent()) {
    for (auto& comp : t->gameObject().components()) {
      auto* rb = ComponentCast<Rigidbody>(comp.get());
      // A body counts once AddBody has given it a world object. One that has not been added yet is
      // passed over and the search goes on upwards.
      if (rb && !rb->destroyed() && rb->worldObject_) return rb;
    }
  }
  return nullptr;
}

// A plain collider under a body joins that body's child list and gets no object of its own. A
// trigger gets its own object that follows the body, and a character controller gets one that
// follows nothing. The Bullet shapes are not made here but in the next Flush.
void WorldImpl::AddCollider(Collider* c) {
  if (c->worldObject_) return;
  SerialOf(c);
  auto* cc = dynamic_cast<CharacterController*>(c);
  Rigidbody* rb = cc ? nullptr : OwningBody(c);
  if (rb && !c->isTrigger) {
    WorldObject* bo = rb->worldObject_;
    c->worldObject_ = bo;
    c->childIndex_ = static_cast<int>(bo->children.size());
    bo->children.push_back(c);
    MarkDirty(bo);
    return;
  }
  WorldObject* o = NewObject(cc ? ObjectKind::Character : ObjectKind::Static);
  o->single = c;
  o->follows = rb;
  c->worldObject_ = o;
  c->childIndex_ = -1;
  if (cc) characters.push_back(cc);
  MarkDirty(o);
}

// Contacts are ended while the collider still points at its object. Taking B out of a body's
// children A, B, C moves C from index 2 to 1, so the remaining indices are written again before
// the body is marked for rebuilding. A collider with its own object takes that object with it.
void WorldImpl::RemoveCollider(Collider* c) {
  WorldObject* o = c->worldObject_;
  if (!o) return;
  EndContactsOf(c);
  c->worldObject_ = nullptr;
  c->childIndex_ = -1;
  if (o->kind == ObjectKind::Body) {
    std::erase(o->children, c);
    for (size_t i = 0; i < o->children.size(); ++i) o->children[i]->childIndex_ = static_cast<int>(i);
    MarkDirty(o);
    return;
  }
  if (o->kind == ObjectKind::Character) std::erase(characters, static_cast<CharacterController*>(c));
  DeleteObject(o);
}

void WorldImpl::AddBody(Rigidbody* rb) {
  if (rb->worldObject_) return;
  WorldObject* o = NewObject(ObjectKind::Body);
  o->body = rb;
  // Set before the search below, since OwningBody skips bodies without a world object and would
  // otherwise never answer with this one.
  rb->worldObject_ = o;
  // Colliders already in the world below this body now move with it.
  std::vector<Collider*> below;
  rb->gameObject().GetComponentsInChildren(below);
  for (Collider* c : below) {
    if (!c->worldObject_ || dynamic_cast<CharacterController*>(c)) continue;
    if (OwningBody(c) != rb) continue;
    // A trigger keeps its own object and just starts following the body; the rebuild turns it from
    // static to kinematic.
    if (c->isTrigger) {
      c->worldObject_->follows = rb;
      MarkDirty(c->worldObject_);
      continue;
    }
    if (c->worldObject_->kind == ObjectKind::Body) continue;
    // Ends its contacts and frees its separate static object, so that the same collider is not in
    // the world twice.
    RemoveCollider(c);
    c->worldObject_ = o;
    c->childIndex_ = static_cast<int>(o->children.size());
    o->children.push_back(c);
  }
  MarkDirty(o);
}

// Removes the body in steps that depend on each other: the children leave, the body loses its
// world object so that OwningBody no longer finds it, the object is deleted, and then the children
// that are still active are added again. Each child ends up on a body higher up or as a static
// object of its own.
void WorldImpl::RemoveBody(Rigidbody* rb) {
  WorldObject* o = rb->worldObject_;
  if (!o) return;
  // A copy, because RemoveCollider erases from the list being walked.
  std::vector<Collider*> kids = o->children;
  for (Collider* c : kids) RemoveCollider(c);
  rb->worldObject_ = nullptr;
  if (o->vehicle) o->vehicle->DetachFromWorld();
  // Triggers riding on this body become static (or ride on a body above).
  for (auto& other : objects)
    if (other->follows == rb) {
      other->follows = nullptr;
      MarkDirty(other.get());
    }
  DeleteObject(o);
  for (Collider* c : kids)
    if (!c->destroyed() && c->isActiveAndEnabled()) AddCollider(c);
  // With this body gone, OwningBody may find another further up, so triggers are matched with
  // their bodies again and those whose answer changed are rebuilt.
  for (auto& other : objects)
    if (other->kind == ObjectKind::Static && other->single && other->isTrigger()) {
      Rigidbody* up = OwningBody(other->single);
      if (up != other->follows) {
        other->follows = up;
        MarkDirty(other.get());
      }
    }
}

void WorldImpl::ColliderPose(const Collider* c, vec3& pos, quat& rot) {
  const Transform& t = c->transform();
  pos = t.TransformPoint(c->center);
  // Character capsules stay upright whatever the object's rotation.
  rot = c->shapeKind() == ShapeKind::Character ? mathf::kIdentity : t.rotation();
}

// Remembers what the built shape depended on. Slots 8 to 10 hold the scale and 11 the trigger
// flag, written after ShapeParams so they win over whatever it put there. Zero filling matters:
// KeyChanged compares the raw bytes of all twelve slots.
void WorldImpl::StoreKey(Collider* c) {
  float k[12] = {};
  c->ShapeParams(k);
  vec3 s = c->transform().lossyScale();
  k[8] = s.x, k[9] = s.y, k[10] = s.z;
  k[11] = c->isTrigger ? 1.0f : 0.0f;
  std::memcpy(c->builtKey_, k, sizeof k);
}

// Must fill the slots exactly as StoreKey does, or every collider would look changed. The
// comparison is by bytes, so a value going from 0.0 to -0.0 also counts as a change.
bool WorldImpl::KeyChanged(const Collider* c) const {
  float k[12] = {};
  c->ShapeParams(k);
  vec3 s = c->transform().lossyScale();
  k[8] = s.x, k[9] = s.y, k[10] = s.z;
  k[11] = c->isTrigger ? 1.0f : 0.0f;
  return std::memcmp(k, c->builtKey_, sizeof k) != 0;
}

static btCollisionShape* HullOf(const std::vector<vec3>& verts, const vec3& scale) {
  auto* hull = new btConvexHullShape();
  // Passing false puts off the bounding box, which is then computed once after the last point
  // instead of after each one.
  for (const vec3& v : verts) hull->addPoint(ToBt(v * scale), false);
  hull->recalcLocalAabb();
  hull->setMargin(0.01f);
  return hull;
}

// Builds the shape in world scale, since the Bullet transforms carry no scale. Mirrored scales are
// made positive and sizes have a small lower limit, so a collider of size zero still yields a
// usable shape. The caller owns the result.
std::unique_ptr<btCollisionShape> WorldImpl::MakeShape(Collider* c, WorldObject* o, bool forBody) {
  vec3 s = glm::abs(c->transform().lossyScale());
  float maxS = std::max(s.x, std::max(s.y, s.z));
  switch (c->shapeKind()) {
    case ShapeKind::Box: {
      vec3 half = glm::max(glm::abs(static_cast<BoxCollider*>(c)->size * s) * 0.5f, vec3(0.001f));
      return std::make_unique<btBoxShape>(ToBt(half));
    }
    case ShapeKind::Sphere:
      return std::make_unique<btSphereShape>(std::max(0.001f, static_cast<SphereCollider*>(c)->radius * maxS));
    case ShapeKind::Capsule: {
      auto* cap = static_cast<CapsuleCollider*>(c);
      int axis = mathf::Clamp(cap->direction, 0, 2);
      float axisScale = s[axis];
      // The radius follows the larger of the two scales across the axis. With direction 1, height
      // 2, radius 0.5 and scale (1, 2, 3), the radius is 0.5 * 3 = 1.5 and the middle part 2 * 2 -
      // 3 = 1. Bullet's capsule height leaves out the two caps, hence the subtraction; a capsule
      // shorter than its caps becomes a sphere.
      float sideScale = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      float r = std::max(0.001f, cap->radius * sideScale);
      float body = std::max(0.0f, cap->height * axisScale - 2.0f * r);
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, body);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, body);
      return std::make_unique<btCapsuleShape>(r, body);
    }
    case ShapeKind::Character: {
      auto* cc = static_cast<CharacterController*>(c);
      float r = std::max(0.01f, cc->radius * std::max(s.x, s.z));
      float body = std::max(0.0f, cc->height * s.y - 2.0f * r);
      return std::make_unique<btCapsuleShape>(r, body);
    }
    case ShapeKind::Mesh: {
      auto* mc = static_cast<MeshCollider*>(c);
      if (mc->vertices.empty()) return std::make_unique<btSphereShape>(0.001f);
      // Bullet's triangle mesh shape is meant for objects that do not move, so a mesh on a body
      // becomes its convex hull even when it is not marked convex.
      if (forBody || mc->convex || mc->triangles.size() < 3) {
        return std::unique_ptr<btCollisionShape>(HullOf(mc->vertices, s));
      }
      auto mesh = std::make_unique<btTriangleMesh>();
      const int n = static_cast<int>(mc->vertices.size());
      for (size_t i = 0; i + 2 < mc->triangles.size(); i += 3) {
        int a = mc->triangles[i], b = mc->triangles[i + 1], d = mc->triangles[i + 2];
        if (a < 0 || b < 0 || d < 0 || a >= n || b >= n || d >= n) continue;  // bad indices are skipped
        mesh->addTriangle(ToBt(mc->vertices[a] * s), ToBt(mc->vertices[b] * s), ToBt(mc->vertices[d] * s));
      }
      if (mesh->getNumTriangles() == 0) return std::unique_ptr<btCollisionShape>(HullOf(mc->vertices, s));
      auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
      // The shape only points at the triangle data, so the object has to keep the data for as long
      // as it keeps the shape.
      o->mesh = std::move(mesh);
      return shape;
    }
  }
  return std::make_unique<btSphereShape>(0.001f);
}

void WorldImpl::Unlink(WorldObject* o) {
  if (!o->inWorld) return;
  // Counted on leaving as well as on joining, so a rebuilt fixed object raises the number even if
  // it ends up where it was.
  if (FixedWorld(*o)) ++staticGeneration;
  if (btRigidBody* rb = o->rigid())
    world->removeRigidBody(rb);
  else
    world->removeCollisionObject(o->object.get());
  o->inWorld = false;
}

void WorldImpl::Link(WorldObject* o) {
  if (o->inWorld || !o->object) return;
  if (FixedWorld(*o)) ++staticGeneration;
  // Lets code that gets a Bullet object back from the world find the WorldObject behind it.
  o->object->setUserPointer(o);
  if (btRigidBody* rb = o->rigid())
    world->addRigidBody(rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  else
    world->addCollisionObject(o->object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  o->inWorld = true;
}

void WorldImpl::Flush() {
  if (dirtyList.empty()) return;
  std::vector<WorldObject*> list;
  // The list is swapped out first, so an object marked while others are being built goes into a
  // fresh list for the next flush and does not disturb this loop.
  list.swap(dirtyList);
  for (WorldObject* o : list) {
    o->queued = false;
    if (!o->dirty) continue;
    Build(o);
  }
}

// Bullet scales velocity by (1 - damping) to the power of the time step, so this damping makes
// speed fall by exp(-drag * time). Drag 0 gives 0, drag 1 gives about 0.63, and negative drag
// counts as 0.
static float DampingOf(float drag) { return mathf::Clamp(1.0f - std::exp(-std::max(0.0f, drag)), 0.0f, 1.0f); }

// Creates or refreshes the Bullet object from its components. It leaves the world first, since
// shape, mass and flags are about to change, and Link puts it back once they are set. An existing
// Bullet object is reused, which is how a body keeps its velocity through a rebuild.
void WorldImpl::Build(WorldObject* o) {
  o->dirty = false;
  Unlink(o);
  o->ownedShapes.clear();
  // Held until the function returns: the old shape still points at this data and is replaced only
  // further down.
  std::unique_ptr<btStridingMeshInterface> oldMesh = std::move(o->mesh);
  const Transform& t = o->transform();
  o->layer = t.gameObject().layer();
  o->stamp = ChainStamp(t);

  if (o->kind == ObjectKind::Body) {
    Rigidbody* rb = o->body;
    vec3 pos = t.position();
    quat rot = t.rotation();
    vec3 com = rb->centerOfMass * t.lossyScale();
    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(o->children.size()));
    btTransform toBody = ToBt(pos, rot).inverse();
    // Bullet puts a body's origin at its centre of mass. With the centre 1 above an unrotated body
    // at height 5, the Bullet body starts at height 6 and a collider at the body's own origin sits
    // at -1 inside the compound, which is height 5 again.
    btTransform comShift(btQuaternion::getIdentity(), ToBt(-com));
    for (size_t i = 0; i < o->children.size(); ++i) {
      Collider* c = o->children[i];
      c->childIndex_ = static_cast<int>(i);
      vec3 cp;
      quat cr;
      ColliderPose(c, cp, cr);
      auto child = MakeShape(c, o, true);
      compound->addChildShape(comShift * toBody * ToBt(cp, cr), child.get());
      o->ownedShapes.push_back(std::move(child));
      StoreKey(c);
    }
    if (o->children.empty()) {
      // A body without colliders still falls; give it a speck of a shape.
      auto speck = std::make_unique<btSphereShape>(0.01f);
      compound->addChildShape(btTransform::getIdentity(), speck.get());
      o->ownedShapes.push_back(std::move(speck));
    }
    const bool kinematic = rb->isKinematic;
    const float mass = kinematic ? 0.0f : std::max(rb->mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (!kinematic) compound->calculateLocalInertia(mass, inertia);
    // A lone collider placed on the body's centre of mass is the body's shape
    // itself: no compound to walk in every contact, ray and sweep. The
    // inertia stays the compound's, so the body moves as it did.
    std::unique_ptr<btCollisionShape> shape = std::move(compound);
    // Together these conditions make the child's place in the compound the identity. With any
    // offset left, the bare shape would sit in the wrong place.
    if (o->children.size() == 1 && &o->children[0]->transform() == &t && o->children[0]->center == vec3(0.0f) &&
        rb->centerOfMass == vec3(0.0f)) {
      shape = std::move(o->ownedShapes[0]);
      o->ownedShapes.clear();
    }
    btTransform start = ToBt(pos, rot) * btTransform(btQuaternion::getIdentity(), ToBt(com));
    btRigidBody* body = o->rigid();
    btVector3 keepVel(0, 0, 0), keepAng(0, 0, 0);
    if (!body) {
      btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
      info.m_startWorldTransform = start;
      o->object = std::make_unique<btRigidBody>(info);
      body = o->rigid();
      o->prevPos = o->curPos = pos;
      o->prevRot = o->curRot = rot;
    } else {
      keepVel = body->getLinearVelocity();
      keepAng = body->getAngularVelocity();
      body->setCollisionShape(shape.get());
      body->setMassProps(mass, inertia);
      body->setWorldTransform(start);
      body->setInterpolationWorldTransform(start);
    }
    o->shape = std::move(shape);
    // A mass of 0 makes Bullet flag the body as static, so that flag is cleared here before a
    // kinematic body gets its own.
    int flags =
        body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body->setCollisionFlags(flags);
    body->setActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    // setActivationState does nothing on a body in DISABLE_DEACTIVATION, so a body that was
    // kinematic needs the forced call to be able to sleep again.
    if (!kinematic) body->forceActivationState(ACTIVE_TAG);
    body->setDeactivationTime(0);
    body->setDamping(DampingOf(rb->drag), DampingOf(rb->angularDrag));
    body->setFriction(rb->friction);
    body->setRestitution(rb->bounciness);
    body->setSleepingThresholds(0.3f, 0.3f);
    const int c = rb->constraints;
    body->setLinearFactor(btVector3((c & constraints::FreezePositionX) ? 0 : 1,
                                    (c & constraints::FreezePositionY) ? 0 : 1,
                                    (c & constraints::FreezePositionZ) ? 0 : 1));
    body->setAngularFactor(btVector3((c & constraints::FreezeRotationX) ? 0 : 1,
                                     (c & constraints::FreezeRotationY) ? 0 : 1,
                                     (c & constraints::FreezeRotationZ) ? 0 : 1));
    // Bodies keep their own gravity switch; the world's gravity is applied when added.
    Link(o);
    // Has to come after Link, because adding the body to the world overwrites its gravity.
    body->setGravity(rb->useGravity ? world->getGravity() : btVector3(0, 0, 0));
    if (!kinematic) {
      // A velocity set while the body waited to be built wins over the one it had before the
      // rebuild.
      body->setLinearVelocity(o->hasPending ? ToBt(o->pendingVelocity) : keepVel);
      body->setAngularVelocity(o->hasPending ? ToBt(o->pendingAngular) : keepAng);
    } else {
      body->setLinearVelocity(btVector3(0, 0, 0));
      body->setAngularVelocity(btVector3(0, 0, 0));
    }
    o->hasPending = false;
    o->kinematic = kinematic;
    if (o->vehicle) o->vehicle->AttachToWorld();
    return;
  }

  Collider* c = o->single;
  vec3 cp;
  quat cr;
  ColliderPose(c, cp, cr);
  o->shape = MakeShape(c, o, false);
  StoreKey(c);
  if (!o->object) o->object = std::make_unique<btCollisionObject>();
  btCollisionObject* obj = o->object.get();
  obj->setCollisionShape(o->shape.get());
  obj->setWorldTransform(ToBt(cp, cr));
  obj->setInterpolationWorldTransform(ToBt(cp, cr));
  int flags = 0;
  // What follows a body or is a character gets moved by code, so it is kinematic; the rest is
  // static.
  if (o->kind == ObjectKind::Character || o->follows)
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  else
    flags |= btCollisionObject::CF_STATIC_OBJECT;
  if (c->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  obj->setCollisionFlags(flags);
  obj->setFriction(0.6f);
  // Static shapes count as asleep, so resting bodies on them cost nothing;
  // anything that moves or senses stays awake.
  const bool moves = o->kind == ObjectKind::Character || o->follows || c->isTrigger;
  Link(o);
  obj->forceActivationState(moves ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
}

}  // namespace roost::physics_detail
