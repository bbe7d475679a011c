/*
 * Works out a car's velocity from its change of position between frames, turns sideways motion and
 * locked wheels into one slip value, and lets that value drive both the trails under the back
 * tyres and the screech. Awake picks the tyres and builds their trails; with no tyres found,
 * LateUpdate does nothing. Brake and wheel contact data count only while the car's physics is on;
 * otherwise each tyre is taken to be on the ground.
 */
#include "vehicles/tyre_marks.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/engine/type_registry.h"
#include "platform/physics/vehicle_wheel.h"
#include "platform/physics/wheeled_vehicle.h"
#include "platform/render/trail_renderer.h"
#include "vehicles/car_controller.h"

namespace roost {

ROOST_COMPONENT_IMPL(TyreMarks)

void TyreMarks::Describe(TypeBuilder<TyreMarks>& t) {
  t.Field("slideSpeed", &TyreMarks::slideSpeed)
      .Field("brakeSpeed", &TyreMarks::brakeSpeed)
      .Field("markLife", &TyreMarks::markLife)
      .Field("markWidth", &TyreMarks::markWidth)
      .Field("screech", &TyreMarks::screech);
}

void TyreMarks::Awake() {
  car_ = gameObject().GetComponent<CarController>();
  Transform* back = car_ && car_->backWheelsObject ? &car_->backWheelsObject->transform() : nullptr;
  if (!back) return;
  // The two outermost back tyres leave the marks.
  Transform* left = nullptr;
  Transform* right = nullptr;
  for (Transform* p : back->children()) {
    const float x = p->localPosition().x;
    if (!left || x < left->localPosition().x) left = p;
    if (!right || x > right->localPosition().x) right = p;
  }
  for (Transform* p : {left, right}) {
    // With a single child, left and right are the same pivot, so it is taken once and count_ stays
    // at 1.
    if (!p || (count_ == 1 && p == tyres_[0].pivot)) continue;
    Tyre& t = tyres_[count_++];
    t.pivot = p;
    t.wheel = p->gameObject().GetComponent<VehicleWheel>();
    if (t.wheel) t.radius = t.wheel->radius;
    for (TrailRenderer*& m : t.marks) {
      // The strips keep their points in the world, so a car that drives on
      // leaves them where they were laid; they go with the car.
      GameObject* o = context().CreateObject("TyreMark");
      o->transform().SetParent(&transform(), false);
      m = o->AddComponent<TrailRenderer>();
      m->time = markLife;
      m->minVertexDistance = 0.25f;
      m->startWidth = m->endWidth = markWidth;
      m->startColor = Color(0.08f, 0.08f, 0.08f, 0.85f);
      m->endColor = Color(0.08f, 0.08f, 0.08f, 0.0f);
      m->emitting = false;
    }
  }
}

void TyreMarks::LateUpdate() {
  if (!car_ || count_ == 0) return;
  const float dt = context().time().deltaTime;
  const vec3 pos = transform().position();
  // The first frame only stores the position, since measuring from the zero lastPos_ would read as
  // a huge slide; a zero time step would divide by zero.
  if (!hasLast_ || dt <= 0.0f) {
    lastPos_ = pos;
    hasLast_ = true;
    return;
  }
  // The car's own motion, the same on its owner and on its clones.
  const vec3 velocity = (pos - lastPos_) / dt;
  lastPos_ = pos;
  const float side = std::abs(glm::dot(velocity, transform().right()));
  const float speed = mathf::Magnitude(velocity);
  const WheeledVehicle* vp = car_->vp;
  const bool driven = vp && car_->physicsOn();
  // The foot brake locks the tyres only while rolling forward faster than 1; the hand brake does
  // so in either direction.
  const bool locked = driven && (vp->handBrakeInput > 0.5f || (vp->brakeInput > 0.5f && vp->forwardSpeed() > 1.0f));
  // With the default thresholds, 5 sideways gives 2, and locked tyres at a speed of 10 add 2 more:
  // a slip of 4, which makes the screech volume 0.6.
  slip_ = std::max(side - slideSpeed, 0.0f) + (locked && speed > brakeSpeed ? speed * 0.2f : 0.0f);
  for (int i = 0; i < count_; ++i) {
    Tyre& t = tyres_[i];
    const VehicleWheel* w = t.wheel;
    const bool onGround = !driven || !w || w->isGrounded();
    const bool slide = onGround && slip_ > 0.0f && speed > 1.0f;
    if (slide && !t.sliding) {
      // A fresh strip for a fresh slide.
      t.current = t.marks[0]->positionCount() == 0 ? 0 : (t.marks[1]->positionCount() == 0 ? 1 : 1 - t.current);
      // Once both strips hold points, this drops the older slide's mark, even before markLife has
      // run out.
      t.marks[t.current]->Clear();
    }
    TrailRenderer* m = t.marks[t.current];
    const vec3 ground =
        driven && w && w->isGrounded() ? w->contactPoint() : t.pivot->position() - transform().up() * t.radius;
    // The strip follows the tyre even while not emitting, so a slide starts where the tyre is; the
    // small lift keeps it off the ground surface.
    m->transform().SetPosition(ground + transform().up() * 0.03f);
    m->emitting = slide;
    t.sliding = slide;
  }
  if (screech) {
    const bool loud = slip_ > 0.0f && speed > 1.0f;
    screech->volume = std::clamp(slip_ * 0.15f, 0.0f, 0.7f);
    if (loud && !screech->isPlaying()) screech->Play();
    if (!loud && screech->isPlaying()) screech->Stop();
  }
}

}  // namespace roost
