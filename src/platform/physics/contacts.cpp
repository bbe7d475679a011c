// Trigger and collision contacts: which collider pairs touch after a step,
// and the enter / stay / exit calls to the components on both sides.

#include <algorithm>

#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world_impl.h"

namespace roost::physics_detail {

namespace {
// Resting contacts sit a hair apart; triggers must really overlap.
constexpr float kTouchDistance = 0.01f;
constexpr float kTriggerDistance = 0.0f;
// The cap counts per collider pair, so two bodies built from several colliders can report up to
// four points for each touching pair of them.
constexpr int kMaxPointsPerPair = 4;
}  // namespace

// Groups the contact points Bullet holds after a step by collider pair, then compares the result
// with the pairs remembered from earlier steps. A new key becomes Enter, a known one Stay, and one
// that was not met this time Exit. Events refer to their points by index into contactScratch, so
// that buffer must stay untouched until DispatchEvents has run.
void WorldImpl::FindContacts() {
  contactScratch.clear();
  events.clear();
  // Step advances stepIndex just before this call, so a pair stamped with an older number was not
  // touching this time.
  const uint32_t step = stepIndex;
  using Seen = SeenPair;
  std::vector<Seen>& seen = seenScratch;
  std::unordered_map<uint64_t, int>& seenIndex = seenIndexScratch;
  seen.clear();
  seenIndex.clear();

  const int manifolds = dispatcher->getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    btPersistentManifold* mf = dispatcher->getManifoldByIndexInternal(m);
    const int n = mf->getNumContacts();
    if (n == 0) continue;
    auto* oa = static_cast<WorldObject*>(mf->getBody0()->getUserPointer());
    auto* ob = static_cast<WorldObject*>(mf->getBody1()->getUserPointer());
    if (!oa || !ob) continue;
    const bool trigger = oa->isTrigger() || ob->isTrigger();
    // Bodies at rest keep their contacts but hear no "stay" until they wake.
    const bool resting = !mf->getBody0()->isActive() && !mf->getBody1()->isActive();
    // A gap of 0.005 counts as touching for two solid colliders but not when either one is a
    // trigger.
    const float limit = trigger ? kTriggerDistance : kTouchDistance;
    for (int i = 0; i < n; ++i) {
      const btManifoldPoint& p = mf->getContactPoint(i);
      if (p.getDistance() > limit) continue;
      Collider* ca = oa->ColliderAt(p.m_index0);
      Collider* cb = ob->ColliderAt(p.m_index1);
      if (!ca || !cb || ca == cb) continue;
      const uint64_t key = PairKey(ca->serial_, cb->serial_);
      auto found = seenIndex.find(key);
      // This pointer is good only until the next push_back into seen, so it is looked up again for
      // each point.
      Seen* it = found == seenIndex.end() ? nullptr : &seen[found->second];
      if (!it) {
        // Keep "a" as the collider with the lower serial so both sides agree.
        const bool swap = ca->serial_ > cb->serial_;
        // The pair's points will start at the current end of contactScratch, which is why its size
        // is stored as the first index.
        Seen s{key, swap ? cb : ca, swap ? ca : cb, trigger, resting, static_cast<int>(contactScratch.size()),
               0,   vec3(0.0f)};
        WorldObject* wa = swap ? ob : oa;
        WorldObject* wb = swap ? oa : ob;
        // Velocity of b relative to a, from before the step, because the solver has already
        // changed the current velocities. If b falls at 5 onto a static a, this is (0, -5, 0).
        s.relVel = (wb->kind == ObjectKind::Body ? wb->preStepVelocity : vec3(0.0f)) -
                   (wa->kind == ObjectKind::Body ? wa->preStepVelocity : vec3(0.0f));
        seenIndex.emplace(key, static_cast<int>(seen.size()));
        seen.push_back(s);
        it = &seen.back();
      }
      // An event stores only a first index and a count, so a pair's points must form one unbroken
      // run. If a pair has first 0 and count 2 and another pair then adds a point, the size is 3,
      // and a later point of the first pair is dropped because 0 + 2 is not 3.
      if (it->count < kMaxPointsPerPair && !trigger &&
          it->first + it->count == static_cast<int>(contactScratch.size())) {
        const bool aIsBody0 = it->a == ca;
        // Normal on B points from B toward A; keep it "toward a".
        vec3 nB = FromBt(p.m_normalWorldOnB);
        vec3 pt = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
        contactScratch.push_back({pt, aIsBody0 ? nB : -nB, p.getDistance()});
        ++it->count;
      }
    }
  }

  for (const Seen& s : seen) {
    // Sides and trigger flag are recorded only on insertion, so Stay and Exit go out as the same
    // kind of contact as the Enter.
    auto [it, inserted] = pairs.try_emplace(s.key);
    PairState& ps = it->second;
    if (inserted) {
      ps.a = s.a;
      ps.b = s.b;
      ps.trigger = s.trigger;
    }
    // The stamp must come before the resting check, or a pair that falls asleep would be taken for
    // one that ended.
    ps.seen = step;
    if (!inserted && s.resting) continue;
    events.push_back(
        {inserted ? ContactEvent::Enter : ContactEvent::Stay, ps.trigger, ps.a, ps.b, s.first, s.count, s.relVel});
  }
  for (auto it = pairs.begin(); it != pairs.end();) {
    if (it->second.seen != step) {
      events.push_back({ContactEvent::Exit, it->second.trigger, it->second.a, it->second.b, 0, 0, vec3(0.0f)});
      it = pairs.erase(it);
    } else {
      ++it;
    }
  }
}

// Components of the collider's object hear about it, and so do those of
// the body it rides on.
template <class Fn>
static void ForListeners(Collider& c, Fn&& fn) {
  Weak<Collider> self(&c);
  GameObject* own = &c.gameObject();
  Rigidbody* rb = c.attachedRigidbody();
  GameObject* bodyObj = rb ? &rb->gameObject() : nullptr;
  // When the collider sits on the body's own object, the second entry becomes null so its
  // components are not called twice.
  for (GameObject* g : {own, bodyObj == own ? nullptr : bodyObj}) {
    if (!g || g->destroyed()) continue;
    Weak<GameObject> keep(g);
    // A callback may destroy the object or add components, so the weak handle and the size are
    // read again on every pass.
    for (size_t i = 0; keep && i < g->components().size(); ++i) {
      Component* comp = g->components()[i].get();
      if (comp->destroyed()) continue;
      fn(*comp);
    }
  }
}

// Tells one side of the pair: the components around "me" are called and given "other". Callers run
// it once for each side.
void WorldImpl::Deliver(const ContactEvent& e, bool sideA) {
  Collider* me = sideA ? e.a.get() : e.b.get();
  Collider* other = sideA ? e.b.get() : e.a.get();
  // The call for the first side may already have destroyed either collider.
  if (!me || !other) return;
  if (e.trigger) {
    Weak<Collider> keepOther(other);
    ForListeners(*me, [&](Component& comp) {
      Collider* o = keepOther.get();
      if (!o) return;
      if (e.type == ContactEvent::Enter)
        comp.OnTriggerEnter(*o);
      else if (e.type == ContactEvent::Stay)
        comp.OnTriggerStay(*o);
      else
        comp.OnTriggerExit(*o);
    });
    return;
  }
  // One shared Collision is refilled for each delivery to reuse its contact storage, so its
  // contents last only until the next one.
  Collision& col = collisionScratch;
  col.contacts.clear();
  col.collider = other;
  col.rigidbody = other->attachedRigidbody();
  col.thisCollider = me;
  // Events are stored as a sees them; for b the velocity and the normals below change sign.
  col.relativeVelocity = sideA ? e.relativeVelocity : -e.relativeVelocity;
  // Exit events carry a point count of 0, so their listeners get an empty contact list.
  for (int i = 0; i < e.pointCount; ++i) {
    const PointRecord& p = contactScratch[e.firstPoint + i];
    col.contacts.push_back({p.point, sideA ? p.normalOnB : -p.normalOnB, p.distance, me, other});
  }
  Weak<Collider> keepOther(other);
  ForListeners(*me, [&](Component& comp) {
    if (!keepOther) return;
    if (e.type == ContactEvent::Enter)
      comp.OnCollisionEnter(col);
    else if (e.type == ContactEvent::Stay)
      comp.OnCollisionStay(col);
    else
      comp.OnCollisionExit(col);
  });
}

void WorldImpl::DispatchEvents() {
  // Callbacks may add, remove or destroy colliders; work on a copy.
  std::vector<ContactEvent> list;
  list.swap(events);
  for (const ContactEvent& e : list) {
    if (!e.a || !e.b) continue;
    // Collision calls need a simulated body on at least one side.
    if (!e.trigger) {
      auto dyn = [](Collider* c) {
        Rigidbody* rb = c->attachedRigidbody();
        return rb && !rb->isKinematic;
      };
      // Asked at delivery time, since an earlier callback may have removed a body or made it
      // kinematic.
      if (!dyn(e.a.get()) && !dyn(e.b.get())) continue;
    }
    Deliver(e, true);
    Deliver(e, false);
  }
  // The delivered entries return with the buffer; FindContacts clears them before it adds new
  // ones.
  if (events.empty()) events.swap(list);  // keep the capacity
}

// Ends the collider's contacts at once instead of at the next step. The exits are collected first
// and delivered after the loop, because a callback that changes pairs would invalidate the
// iterator.
void WorldImpl::EndContactsOf(Collider* c) {
  if (!c->serial_) return;
  std::vector<ContactEvent> exits;
  for (auto it = pairs.begin(); it != pairs.end();) {
    Collider* a = it->second.a.get();
    Collider* b = it->second.b.get();
    // Pairs with a collider that no longer exists are swept out along the way, without an Exit
    // call.
    if (a == c || b == c || !a || !b) {
      if (a && b)
        exits.push_back({ContactEvent::Exit, it->second.trigger, it->second.a, it->second.b, 0, 0, vec3(0.0f)});
      it = pairs.erase(it);
    } else {
      ++it;
    }
  }
  for (const ContactEvent& e : exits) {
    if (!e.trigger) {
      auto dyn = [](Collider* x) {
        Rigidbody* rb = x->attachedRigidbody();
        return rb && !rb->isKinematic;
      };
      if (!dyn(e.a.get()) && !dyn(e.b.get())) continue;
    }
    Deliver(e, true);
    Deliver(e, false);
  }
}

}  // namespace roost::physics_detail
