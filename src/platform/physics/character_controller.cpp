// Collide and slide on convex sweeps: lift by the step height, slide
// sideways along what blocks, then settle down onto the ground. A step that
// would land on a slope too steep to stand on is taken back, which is what
// keeps the capsule off steep ramps.

#include "platform/physics/character_controller.h"

#include <algorithm>

#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/query_callbacks.h"
#include "platform/physics/world_impl.h"

namespace roost {

using namespace physics_detail;

ROOST_COMPONENT_IMPL(CharacterController)

void CharacterController::Describe(TypeBuilder<CharacterController>& t) {
  t.Field<vec3>("center", &CharacterController::center)
      .Field("height", &CharacterController::height)
      .Field("radius", &CharacterController::radius)
      .Field("slopeLimit", &CharacterController::slopeLimit)
      .Field("stepOffset", &CharacterController::stepOffset)
      .Field("skinWidth", &CharacterController::skinWidth)
      .Field("minMoveDistance", &CharacterController::minMoveDistance)
      .Field("detectCollisions", &CharacterController::detectCollisions)
      .Field("collisionMask", &CharacterController::collisionMask);
}

void CharacterController::ShapeParams(float out[8]) const {
  out[0] = height, out[1] = radius;
  // Packed with the dimensions so that switching collision detection also changes the shape
  // parameters.
  out[2] = detectCollisions ? 1.0f : 0.0f;
  out[3] = center.x, out[4] = center.y, out[5] = center.z;
}

void CharacterController::OnDisable() {
  // Clearing this means the first Move after enabling again takes no step lift, since that needs
  // ground found by an earlier Move.
  grounded_ = false;
  velocity_ = vec3(0.0f);
  Collider::OnDisable();
}

vec3 CharacterController::capsuleCenter() const { return transform().TransformPoint(center); }

namespace {

constexpr int kSlideIterations = 4;

struct SweepResult {
  bool hit = false;
  float distance = 0.0f;
  vec3 normal{0.0f};
};

// One Move's worth of capsule sweeps.
class Mover {
 public:
  // Bullet's capsule height leaves out the round caps: height 2 with radius 0.5 gives a middle
  // section of 1. A height below two radii gives 0, which is a sphere.
  Mover(WorldImpl& w, CharacterController& cc, float radius, float height)
      : w_(w), cc_(cc), shape_(radius, std::max(0.0f, height - 2.0f * radius)) {
    skin_ = std::max(0.001f, cc.skinWidth);
    // A surface is walkable when its normal's y reaches the cosine of the slope limit. At 45
    // degrees that is about 0.707, so a 30 degree slope (0.866) passes and a 60 degree one (0.5)
    // does not. The small slack keeps a slope exactly at the limit walkable despite rounding.
    minUp_ = std::cos(mathf::Clamp(cc.slopeLimit, 0.0f, 90.0f) * mathf::kDeg2Rad) - 1e-4f;
  }

  bool Walkable(const vec3& n) const { return n.y >= minUp_; }

  // Casts the capsule from one point along delta and reports the nearest accepted hit, with its
  // distance measured along delta. Nothing is moved; Slide and Try decide how much of the distance
  // to use.
  SweepResult Sweep(const vec3& from, const vec3& delta) const {
    SweepResult r;
    float len = mathf::Magnitude(delta);
    // Also guards the division below against a zero length.
    if (len < 1e-7f) return r;
    vec3 dir = delta / len;
    SweepQuery q(w_, ToBt(dir), len, cc_.collisionMask, false, nullptr);
    q.skip = cc_.worldObject_ ? cc_.worldObject_->object.get() : nullptr;
    q.skipRoot = &cc_.transform();
    q.skipStartOverlaps = false;
    const int myLayer = cc_.gameObject().layer();
    const uint32_t mySerial = cc_.serial_;
    const WorldImpl& w = w_;
    // Decides per object what can block: the layers must collide, a character with detection off
    // is passed through, and ignored pairs are skipped. Pairs are keyed by collider serials, so a
    // body has to be checked child by child.
    q.accept = [&w, myLayer, mySerial](const WorldObject& o) {
      if (!w.LayersCollide(myLayer, o.layer)) return false;
      if (o.kind == ObjectKind::Character && !static_cast<CharacterController*>(o.single)->detectCollisions)
        return false;
      if (!w.ignoredPairs.empty()) {
        if (o.kind == ObjectKind::Body) {
          for (Collider* c : o.children)
            if (w.ignoredPairs.count(WorldImpl::PairKey(mySerial, c->serial_))) return false;
        } else if (o.single && w.ignoredPairs.count(WorldImpl::PairKey(mySerial, o.single->serial_))) {
          return false;
        }
      }
      return true;
    };
    // Both ends use the identity rotation, so the capsule stays upright however the object is
    // turned.
    btTransform a(btQuaternion::getIdentity(), ToBt(from));
    btTransform b(btQuaternion::getIdentity(), ToBt(from + delta));
    w_.world->convexSweepTest(&shape_, a, b, q, 0.0f);
    if (!q.hasHit()) return r;
    r.hit = true;
    r.distance = q.best.distance;
    r.normal = q.best.normal;
    return r;
  }

  // Pushes the capsule out of whatever it was left inside (a body that moved
  // into it, a spawn point inside a wall).
  void Depenetrate(vec3& pos) const {
    btCollisionObject probe;
    probe.setCollisionShape(const_cast<btCapsuleShape*>(&shape_));
    // Leaving one obstacle can push the capsule into another, so the test is repeated from the new
    // position, at most four times, and ends early once no noticeable push is left.
    for (int iter = 0; iter < 4; ++iter) {
      probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(pos)));
      Push cb(*this, &probe);
      w_.world->contactTest(&probe, cb);
      if (mathf::SqrMagnitude(cb.push) < 1e-10f) return;
      pos += cb.push;
    }
  }

  struct Push : btCollisionWorld::ContactResultCallback {
    Push(const Mover& m, const btCollisionObject* p) : mover(m), probe(p) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      auto* o = static_cast<const WorldObject*>(obj->getUserPointer());
      // The controller's own object sits where the probe does and would otherwise count as an
      // overlap. Move has already checked that worldObject_ is not null.
      if (!o || o->isTrigger() || obj == mover.cc_.worldObject_->object.get()) return false;
      if (o->kind == ObjectKind::Character && !static_cast<CharacterController*>(o->single)->detectCollisions)
        return false;
      if (!mover.w_.LayersCollide(mover.cc_.gameObject().layer(), o->layer)) return false;
      return ObjectMayReport(*o, mover.cc_.collisionMask, false, &mover.cc_.transform());
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
      // Distance is negative when shapes overlap; mere touching or an overlap up to 0.0001 needs
      // no push.
      if (cp.getDistance() >= -1e-4f) return 0;
      const bool probeFirst = w0->getCollisionObject() == probe;
      const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
      auto* o = static_cast<const WorldObject*>(other->getUserPointer());
      Collider* c = o ? o->ColliderAt(probeFirst ? index1 : index0) : nullptr;
      if (!QueryAccepts(c, mover.cc_.collisionMask, false, &mover.cc_.transform())) return 0;
      vec3 n = FromBt(cp.m_normalWorldOnB);
      // Bullet's normal points from the second object towards the first, so it is turned around
      // when the probe is second. The push then leads the probe out of the obstacle.
      if (!probeFirst) n = -n;
      vec3 want = n * (-cp.getDistance());
      // Keep the deepest push along each direction rather than adding them up.
      for (int k = 0; k < 3; ++k) {
        if (want[k] > 0.0f) push[k] = std::max(push[k], want[k]);
        if (want[k] < 0.0f) push[k] = std::min(push[k], want[k]);
      }
      return 0;
    }
    const Mover& mover;
    const btCollisionObject* probe;
    vec3 push{0.0f};
  };

  // Slides along whatever blocks `motion`; steep surfaces only block.
  vec3 Slide(vec3 pos, vec3 motion, int& flags) const {
    const vec3 wanted = motion;
    for (int i = 0; i < kSlideIterations; ++i) {
      float len = mathf::Magnitude(motion);
      if (len < 1e-6f) break;
      SweepResult r = Sweep(pos, motion);
      if (!r.hit) {
        pos += motion;
        break;
      }
      vec3 dir = motion / len;
      // Stops a skin width short of the surface: a hit at 0.5 with skin 0.02 allows 0.48. A hit
      // closer than the skin gives 0 rather than a step backwards.
      float travel = std::max(0.0f, r.distance - skin_);
      pos += dir * travel;
      vec3 rest = dir * (len - travel);
      vec3 n = r.normal;
      if (!Walkable(n)) {
        flags |= collision_flags::Sides;
        // Treat it as a wall: no climbing up steep ground or ceilings.
        n.y = 0.0f;
        n = mathf::Normalized(n);
        // A normal with no horizontal part leaves no wall direction to slide along.
        if (n == vec3(0.0f)) break;
      }
      // Removes the part of the remaining motion that points into the surface. For rest (1, 0, 0)
      // and normal (-0.6, 0, 0.8) this leaves (0.64, 0, 0.48). On walkable ground the normal keeps
      // its y, so the result can lead up the ramp.
      motion = rest - n * glm::dot(rest, n);
      // Never turn back against the wanted direction (corners).
      if (glm::dot(motion, wanted) <= 0.0f) break;
    }
    return pos;
  }

  struct Outcome {
    vec3 pos;
    int flags = 0;
    bool grounded = false;
    bool steepLanding = false;
  };

  // Computes a whole move without touching the controller: up, sideways, then down. The position
  // is taken by value, so Move can try again from the same start with another step height.
  Outcome Try(vec3 pos, const vec3& horizontal, float up, float down, float step) const {
    Outcome out;
    // Up: the wanted rise plus the step height.
    float lift = up + step;
    float stepUsed = 0.0f;
    if (lift > 0.0f) {
      SweepResult r = Sweep(pos, vec3(0.0f, lift, 0.0f));
      float moved = r.hit ? std::max(0.0f, r.distance - skin_) : lift;
      // Reports a ceiling only when the wanted rise itself was cut short. With up 0.1 and step
      // 0.3, a stop after 0.2 merely shortens the step and sets no flag.
      if (r.hit && moved < up + 1e-5f) out.flags |= collision_flags::Above;
      pos.y += moved;
      // The lift beyond the wanted rise, which the downward pass has to give back.
      stepUsed = std::max(0.0f, moved - up);
    }
    // Sideways.
    pos = Slide(pos, horizontal, out.flags);
    // Down: the wanted fall, the step taken back, and a short probe for ground.
    const float probe = up > 0.0f ? 0.0f : skin_ + 0.02f;
    float drop = down + stepUsed;
    vec3 fall(0.0f, -(drop + probe), 0.0f);
    for (int i = 0; i < kSlideIterations && mathf::SqrMagnitude(fall) > 1e-12f; ++i) {
      float len = mathf::Magnitude(fall);
      SweepResult r = Sweep(pos, fall);
      vec3 dir = fall / len;
      if (!r.hit) {
        // Nothing below within reach: fall the wanted distance, not the probe.
        float wantedLen = std::max(0.0f, len - (i == 0 ? probe : 0.0f));
        pos += dir * wantedLen;
        break;
      }
      float travel = std::max(0.0f, r.distance - skin_);
      // On the first pass the sweep is longer than the wanted fall, so the movement is capped at
      // drop. With drop 0 and ground at 0.03, the capsule becomes grounded without sinking.
      float limit = i == 0 ? drop : len;
      pos += dir * std::min(travel, limit);
      if (Walkable(r.normal)) {
        out.grounded = true;
        out.flags |= collision_flags::Below;
        break;
      }
      // Steep ground: slide down along it with what is left of the fall.
      out.steepLanding = true;
      out.flags |= collision_flags::Sides;
      float leftLen = std::max(0.0f, std::min(len, drop) - travel);
      vec3 left = dir * leftLen;
      // Projects the unused fall onto the slope; the next pass sweeps along that direction, and
      // the loop ends if it no longer leads down.
      fall = left - r.normal * glm::dot(left, r.normal);
      if (fall.y >= 0.0f) break;
    }
    out.pos = pos;
    return out;
  }

 private:
  WorldImpl& w_;
  CharacterController& cc_;
  btCapsuleShape shape_;
  float skin_ = 0.02f;
  float minUp_ = 0.7f;
};

}  // namespace

// Resolves overlaps, tries the move with and perhaps without a step, then writes the result to the
// transform, the collision object and the state that isGrounded and velocity report.
int CharacterController::Move(const vec3& motion) {
  if (!isActiveAndEnabled() || !worldObject_) return collision_flags::None;
  WorldImpl& w = ImplOf(context());
  w.Flush();
  // Too small a motion leaves velocity and grounding as they were and returns the previous flags.
  // With minMoveDistance 0 the test never succeeds, so even a zero motion runs and refreshes the
  // ground state.
  if (mathf::SqrMagnitude(motion) < minMoveDistance * minMoveDistance) return flags_;
  Transform& t = transform();
  const vec3 s = glm::abs(t.lossyScale());
  // The wider horizontal scale sets the radius, and the height never drops below two radii. Radius
  // 0.5 and height 2 at scale (1, 2, 3) give 1.5 and 4.
  const float r = std::max(0.01f, radius * std::max(s.x, s.z));
  const float h = std::max(height * s.y, 2.0f * r);
  const vec3 start = capsuleCenter();
  vec3 pos = start;
  int flags = collision_flags::None;
  bool grounded = false;

  if (!detectCollisions) {
    pos += motion;
  } else {
    Mover m(w, *this, r, h);
    m.Depenetrate(pos);
    const vec3 horizontal(motion.x, 0.0f, motion.z);
    const float up = std::max(0.0f, motion.y), down = std::max(0.0f, -motion.y);
    // Uses the grounding found by the previous Move, so a capsule in the air is not lifted onto
    // ledges.
    const bool tryStep = grounded_ && stepOffset > 0.0f && mathf::SqrMagnitude(horizontal) > 1e-10f;
    Mover::Outcome o = m.Try(pos, horizontal, up, down, tryStep ? stepOffset : 0.0f);
    if (tryStep && (o.steepLanding || !o.grounded)) {
      // The step led somewhere the capsule cannot stand: walk without it.
      Mover::Outcome flat = m.Try(pos, horizontal, up, down, 0.0f);
      // The flat result wins if it found ground, or if the stepped one did not. A stepped result
      // that touched steep ground but still ended on walkable ground is kept when the flat one
      // ends in the air.
      if (flat.grounded || !o.grounded) o = flat;
    }
    pos = o.pos;
    flags = o.flags;
    grounded = o.grounded;
  }

  // Adds the displacement instead of assigning pos, because pos is the capsule's centre and may be
  // offset from the object's origin.
  t.SetPosition(t.position() + (pos - start));
  if (worldObject_ && worldObject_->object) {
    worldObject_->object->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(pos)));
    worldObject_->stamp = ChainStamp(t);
  }
  const float dt = context().time().deltaTime;
  // Measured from the position before overlaps were resolved, so that push counts as movement too.
  velocity_ = dt > 0.0f ? (pos - start) / dt : vec3(0.0f);
  flags_ = flags;
  grounded_ = grounded;
  return flags;
}

bool CharacterController::SimpleMove(const vec3& speed) {
  const float dt = context().time().deltaTime;
  const float g = PhysicsWorld::Of(context()).gravity().y;
  // On the ground the fall restarts at one frame of gravity instead of building up, which still
  // presses the capsule down enough to find the ground. With gravity -9.81 and a frame of 0.02 the
  // speed is about -0.196, then -0.392 after the next frame in the air. The caller's speed.y is
  // not used.
  simpleFallSpeed_ = grounded_ ? g * dt : simpleFallSpeed_ + g * dt;
  Move(vec3(speed.x * dt, simpleFallSpeed_ * dt, speed.z * dt));
  return grounded_;
}

}  // namespace roost
