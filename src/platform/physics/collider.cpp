/*
 * Enters colliders into the physics world when enabled and takes them out when disabled. In
 * between, worldObject_ links a collider to its simulated object, and the body and bounds queries
 * go through it. The hit and collision accessors build on the collider pointer and return null
 * without one.
 */
#include "platform/physics/collider.h"

#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world_impl.h"

namespace roost {

using namespace physics_detail;

void Collider::OnEnable() { ImplOf(context()).AddCollider(this); }
void Collider::OnDisable() { ImplOf(context()).RemoveCollider(this); }

Rigidbody* Collider::attachedRigidbody() const {
  if (!worldObject_) return nullptr;
  // A collider that is part of a body returns that body; a separate object returns the one it
  // follows, which may be null.
  return worldObject_->kind == ObjectKind::Body ? worldObject_->body : worldObject_->follows;
}

Bounds Collider::bounds() const {
  Bounds b;
  if (!worldObject_) {
    // Outside the world there is no shape to measure, so only the centre is filled in.
    b.center = transform().TransformPoint(center);
    return b;
  }
  ImplOf(context()).Flush();
  btVector3 mn, mx;
  if (worldObject_->kind == ObjectKind::Body && childIndex_ >= 0 && worldObject_->shape &&
      worldObject_->shape->isCompound()) {
    auto* compound = static_cast<btCompoundShape*>(worldObject_->shape.get());
    if (childIndex_ < compound->getNumChildShapes()) {
      // Combines the body's transform with the child's own, so the box covers this collider rather
      // than the whole compound.
      btTransform t = worldObject_->object->getWorldTransform() * compound->getChildTransform(childIndex_);
      compound->getChildShape(childIndex_)->getAabb(t, mn, mx);
    } else {
      worldObject_->object->getCollisionShape()->getAabb(worldObject_->object->getWorldTransform(), mn, mx);
    }
  } else if (worldObject_->object) {
    worldObject_->object->getCollisionShape()->getAabb(worldObject_->object->getWorldTransform(), mn, mx);
  } else {
    return b;
  }
  // Corners at 1 and 5 along an axis give centre 3 and extent 2.
  b.center = FromBt((mn + mx) * 0.5f);
  b.extents = FromBt((mx - mn) * 0.5f);
  return b;
}

// ---- small value types ----------------------------------------------------

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }
GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }
GameObject* Collision::gameObject() const { return collider ? &collider->gameObject() : nullptr; }
Transform* Collision::transform() const { return collider ? &collider->transform() : nullptr; }

bool Bounds::Contains(const vec3& p) const {
  vec3 lo = min(), hi = max();
  // Points exactly on a face count as inside.
  return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

}  // namespace roost
