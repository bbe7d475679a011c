/*
 * Runs a Bullet raycast vehicle from pedal, steering and gearbox state. Build gathers the active
 * wheels and ties them to the rigid body's chassis. BeforeStep must run ahead of the physics step:
 * it rebuilds if needed, then turns inputs into engine force, steering and brakes. AfterStep must
 * follow the step and copies contact, suspension and spin back into the wheels. Those readings
 * feed the next BeforeStep, so engine speed and the grounded test lag one step. Parking spans
 * both: BeforeStep takes the anchor, AfterStep returns the chassis to it.
 */
#include "platform/physics/wheeled_vehicle.h"

#include <algorithm>

#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/query_callbacks.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/vehicle_wheel.h"
#include "platform/physics/world_impl.h"

namespace roost {

using namespace physics_detail;

namespace physics_detail {

// Wheel rays see what the vehicle's layer collides with, never the vehicle
// itself, triggers or character capsules.
struct WheelRaycaster : btVehicleRaycaster {
  WheelRaycaster(WorldImpl& w, WheeledVehicle& v) : world(w), vehicle(v) {}
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    const int layer = vehicle.gameObject().layer() & 31;
    // The mask is the inverse of the layer's ignore bits: if only bit 2 is set there, the ray sees
    // every layer but 2.
    RayQuery q(world, from, to, (to - from).length(), static_cast<int>(~world.ignoreLayers[layer]), false, nullptr);
    q.skipRoot = &vehicle.transform();
    q.skipCharacters = true;
    world.world->rayTest(from, to, q);
    if (!q.hasHit()) return nullptr;
    result.m_hitPointInWorld = ToBt(q.best.point);
    result.m_hitNormalInWorld = ToBt(q.best.normal);
    // Bullet multiplies this fraction by the ray length to get the hit distance, and from that the
    // suspension length.
    result.m_distFraction = q.m_closestHitFraction;
    // Bullet takes a non-null result as a hit, so the object found is returned and a miss returns
    // null.
    return const_cast<btCollisionObject*>(q.m_collisionObject);
  }
  WorldImpl& world;
  WheeledVehicle& vehicle;
};

// Owns the Bullet vehicle and its raycaster; world and chassis are borrowed. The vehicle holds a
// raw pointer to the raycaster, so it is declared last and destroyed first.
struct VehicleSim {
  WorldImpl* world = nullptr;
  btRigidBody* chassis = nullptr;
  std::unique_ptr<WheelRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  ~VehicleSim() {
    // The dynamics world keeps a raw pointer to the action, so it has to be removed before the
    // vehicle is freed.
    if (world && vehicle) world->world->removeAction(vehicle.get());
  }
};

}  // namespace physics_detail

ROOST_COMPONENT_IMPL(WheeledVehicle)

void WheeledVehicle::Describe(TypeBuilder<WheeledVehicle>& t) {
  t.Field("engineTorque", &WheeledVehicle::engineTorque)
      .Field("gearRatios", &WheeledVehicle::gearRatios)
      .Field("reverseRatio", &WheeledVehicle::reverseRatio)
      .Field("finalDrive", &WheeledVehicle::finalDrive)
      .Field("idleRpm", &WheeledVehicle::idleRpm)
      .Field("maxRpm", &WheeledVehicle::maxRpm)
      .Field("shiftUpRpm", &WheeledVehicle::shiftUpRpm)
      .Field("shiftDownRpm", &WheeledVehicle::shiftDownRpm)
      .Field("brakeForce", &WheeledVehicle::brakeForce)
      .Field("handBrakeForce", &WheeledVehicle::handBrakeForce)
      .Field("rollingResistance", &WheeledVehicle::rollingResistance)
      .Field("maxSteerAngle", &WheeledVehicle::maxSteerAngle)
      .Field("steerSpeed", &WheeledVehicle::steerSpeed)
      .Field("pitchTorque", &WheeledVehicle::pitchTorque)
      .Field("yawTorque", &WheeledVehicle::yawTorque)
      .Field("parkSpeed", &WheeledVehicle::parkSpeed)
      .Field("engineEnabled", &WheeledVehicle::engineEnabled)
      .Field("steeringEnabled", &WheeledVehicle::steeringEnabled)
      .Field("gearboxEnabled", &WheeledVehicle::gearboxEnabled);
}

// Constructor and destructor are defined here because the header only forward-declares VehicleSim,
// and unique_ptr needs the full type to delete it.
WheeledVehicle::WheeledVehicle() = default;
WheeledVehicle::~WheeledVehicle() = default;

// Returns the cached body while it is alive, otherwise searches the object again. A failed search
// leaves the cache empty, so a Rigidbody added later is still found.
Rigidbody* WheeledVehicle::body() const {
  Rigidbody* rb = body_.get();
  if (rb && !rb->destroyed()) return rb;
  rb = gameObject().GetComponent<Rigidbody>();
  body_ = rb;
  return rb;
}

void WheeledVehicle::OnEnable() {
  WorldImpl& w = ImplOf(context());
  if (std::find(w.vehicles.begin(), w.vehicles.end(), this) == w.vehicles.end()) w.vehicles.push_back(this);
  wheelsDirty_ = true;
}

void WheeledVehicle::OnDisable() {
  DetachFromWorld();
  std::erase(ImplOf(context()).vehicles, this);
  // Forces a fresh anchor the next time the car comes to rest, instead of pulling it back to the
  // old spot.
  parked_ = false;
}

void WheeledVehicle::AttachToWorld() { wheelsDirty_ = true; }

// Reads through the chassis pointer, so it must run while the Bullet body still exists. The back
// link is cleared only if it names this vehicle.
void WheeledVehicle::DetachFromWorld() {
  if (sim_ && sim_->chassis) {
    if (auto* o = static_cast<WorldObject*>(sim_->chassis->getUserPointer()); o && o->vehicle == this)
      o->vehicle = nullptr;
  }
  sim_.reset();
  wheelsDirty_ = true;
}

void WheeledVehicle::Build() {
  DetachFromWorld();
  // Cleared after DetachFromWorld, which sets it. The early returns below leave sim_ null, and
  // that alone makes BeforeStep try again.
  wheelsDirty_ = false;
  Rigidbody* rb = body();
  WorldObject* o = BodyObjectOf(rb);
  if (!o || !o->rigid()) return;
  wheels_.clear();
  gameObject().GetComponentsInChildren(wheels_);
  std::erase_if(wheels_, [](VehicleWheel* w) { return !w->isActiveAndEnabled(); });
  if (wheels_.empty()) return;

  WorldImpl& w = ImplOf(context());
  auto sim = std::make_unique<VehicleSim>();
  sim->world = &w;
  sim->chassis = o->rigid();
  sim->raycaster = std::make_unique<WheelRaycaster>(w, *this);
  btRaycastVehicle::btVehicleTuning tuning;
  sim->vehicle = std::make_unique<btRaycastVehicle>(tuning, sim->chassis, sim->raycaster.get());
  btRaycastVehicle* v = sim->vehicle.get();
  v->setCoordinateSystem(0, 1, 2);
  const btTransform chassisInv = sim->chassis->getWorldTransform().inverse();
  const vec3 up = transform().up();
  const float mass = std::max(rb->mass, 1e-3f);
  for (size_t i = 0; i < wheels_.size(); ++i) {
    VehicleWheel* wh = wheels_[i];
    wh->index_ = static_cast<int>(i);
    // The mount point lies above the wheel along the vehicle's up axis, not the wheel's own. On an
    // upright car, a wheel at height 0.4 with rest length 0.3 is mounted at 0.7.
    vec3 rest = wh->transform().position() + up * wh->suspensionRestLength;
    btVector3 connection = chassisInv * ToBt(rest);
    btWheelInfo& info = v->addWheel(connection, btVector3(0, -1, 0), btVector3(-1, 0, 0), wh->suspensionRestLength,
                                    wh->radius, tuning, wh->steer);
    info.m_suspensionStiffness = wh->suspensionStiffness;
    info.m_wheelsDampingRelaxation = wh->suspensionDamping;
    info.m_wheelsDampingCompression = wh->suspensionCompressionDamping;
    info.m_frictionSlip = wh->friction;
    // Bullet wants centimetres here: 0.25 becomes 25.
    info.m_maxSuspensionTravelCm = wh->maxSuspensionTravel * 100.0f;
    // Bounded so a spawn with squashed springs does not throw the car.
    info.m_maxSuspensionForce = mass * 9.81f * 6.0f;
    info.m_rollInfluence = 0.1f;
  }
  // A chassis put to sleep at rest would not respond to the throttle.
  sim->chassis->setActivationState(DISABLE_DEACTIVATION);
  w.world->addAction(v);
  o->vehicle = this;
  sim_ = std::move(sim);
}

float WheeledVehicle::speed() const { return std::sqrt(sqrSpeed()); }

float WheeledVehicle::sqrSpeed() const {
  if (!sim_ || !sim_->chassis) return 0.0f;
  return sim_->chassis->getLinearVelocity().length2();
}

float WheeledVehicle::forwardSpeed() const {
  if (!sim_ || !sim_->chassis) return 0.0f;
  btVector3 fwd = sim_->chassis->getWorldTransform().getBasis().getColumn(2);
  return sim_->chassis->getLinearVelocity().dot(fwd);
}

void WheeledVehicle::BeforeStep(float dt) {
  if (!isActiveAndEnabled()) return;
  WorldObject* o = BodyObjectOf(body());
  if (!o || !o->rigid()) return;
  // The chassis comparison catches a Bullet body that was replaced without the wheels being marked
  // dirty.
  if (wheelsDirty_ || !sim_ || sim_->chassis != o->rigid()) Build();
  if (!sim_) return;
  btRaycastVehicle* v = sim_->vehicle.get();
  btRigidBody* chassis = sim_->chassis;
  const float mass = std::max(body()->mass, 1e-3f);

  // Steering eases toward the wanted angle.
  if (steeringEnabled) {
    float target = mathf::Clamp(steerInput, -1.0f, 1.0f) * maxSteerAngle;
    // At 160 degrees per second and a 0.02 s step this moves 3.2 degrees, so full lock at 32 takes
    // ten steps.
    steerAngle_ = mathf::MoveTowards(steerAngle_, target, steerSpeed * dt);
  }

  // Throttle, brake and the reverse gear, the way a car with an automatic
  // gearbox behaves: holding the brake at a standstill backs up.
  const float accel = mathf::Clamp01(accelInput), brake = mathf::Clamp01(brakeInput);
  const float fwd = forwardSpeed();
  // Direction changes only near standstill, and gear 0 is never used. With both pedals down the
  // accelerator wins, since reverse needs it released.
  if (gear_ < 0 && accel > 0.0f && fwd > -0.5f) gear_ = 1;
  if (gear_ > 0 && brake > 0.0f && accel <= 0.0f && fwd < 0.5f) gear_ = -1;
  float throttle = 0.0f, braking = 0.0f;
  if (gear_ > 0) {
    throttle = accel;
    braking = brake;
    // Still rolling backwards in a forward gear: the accelerator brakes until the speed is above
    // -0.5, then drives.
    if (accel > 0.0f && fwd < -0.5f) throttle = 0.0f, braking = accel;
  } else {
    // In reverse the pedals swap roles. The negative throttle carries the direction into the wheel
    // force.
    throttle = -brake;
    if (accel > 0.0f) braking = accel;
  }
  if (!engineEnabled) throttle = 0.0f;

  // Engine speed follows the driven wheels; the gearbox shifts on it.
  float wheelRpm = 0.0f;
  int driven = 0;
  for (VehicleWheel* w : wheels_)
    if (w->drive) wheelRpm += std::fabs(w->rpm_), ++driven;
  if (driven) wheelRpm /= static_cast<float>(driven);
  const int gears = static_cast<int>(gearRatios.size());
  if (gear_ > gears) gear_ = std::max(1, gears);
  // Gear 1 reads entry 0. With an empty list forward gears use a ratio of 1.
  auto ratioOf = [&](int g) { return g < 0 ? reverseRatio : (gears ? gearRatios[std::clamp(g, 1, gears) - 1] : 1.0f); };
  engineRpm_ = std::max(idleRpm, wheelRpm * ratioOf(gear_) * finalDrive);
  if (gearboxEnabled && gear_ > 0) {
    // Shifts at most one gear per step. With the default ratios, 510 wheel rpm in first gives 510
    // * 3.2 * 3.4 = 5549, above 5500; second then gives 3641, above the 2600 down-shift point, so
    // it does not shift straight back.
    if (engineRpm_ > shiftUpRpm && gear_ < gears)
      ++gear_;
    else if (engineRpm_ < shiftDownRpm && gear_ > 1)
      --gear_;
    engineRpm_ = std::max(idleRpm, wheelRpm * ratioOf(gear_) * finalDrive);
  }
  // Cutting torque at maxRpm acts as the rev limiter.
  float crankTorque = engineRpm_ < maxRpm ? engineTorque * throttle : 0.0f;

  const float g = 9.81f;
  // The division is sound because sim_ exists only when Build found at least one wheel.
  const float rolling = rollingResistance * mass * g / static_cast<float>(wheels_.size());
  for (VehicleWheel* w : wheels_) {
    const int i = w->index_;
    float force = 0.0f;
    // Crank torque through both ratios, divided by radius, gives force at the tyre, shared among
    // driven wheels: 450 * 3.2 * 3.4 / 0.35 / 2 is about 6994 N each at full throttle.
    if (w->drive && driven) force = crankTorque * ratioOf(gear_) * finalDrive / std::max(w->radius, 0.05f) / driven;
    v->applyEngineForce(force, i);
    v->setSteeringValue(w->steer ? steerAngle_ * mathf::kDeg2Rad : 0.0f, i);
    float held =
        braking * brakeForce + (w->handBrake ? mathf::Clamp01(handBrakeInput) * handBrakeForce : 0.0f) + rolling;
    // Bullet's brake value is an impulse per step, unlike the engine force, hence the dt: 4000 N
    // over 0.02 s is 80. A wheel under power gets no brake, hand brake included.
    v->setBrake(force != 0.0f ? 0.0f : held * dt, i);
  }

  // Flying craft steer with torques.
  if (pitchTorque != 0.0f || yawTorque != 0.0f) {
    const btMatrix3x3& basis = chassis->getWorldTransform().getBasis();
    btVector3 torque = basis.getColumn(0) * (pitchInput * pitchTorque) + basis.getColumn(1) * (yawInput * yawTorque);
    chassis->applyTorque(torque);
  }

  // Hold a car that has come to rest: btRaycastVehicle has no static
  // friction, so without this it creeps downhill and shivers on its springs.
  // The springs keep working; only sliding and turning on the spot stop.
  bool grounded = false;
  for (VehicleWheel* w : wheels_) grounded = grounded || w->grounded_;
  btVector3 vel = chassis->getLinearVelocity();
  btVector3 flat(vel.x(), 0, vel.z());
  const bool hold = throttle == 0.0f && grounded && flat.length() < parkSpeed &&
                    std::fabs(chassis->getAngularVelocity().y()) < 0.5f && !chassis->isStaticOrKinematicObject();
  // The anchor is taken only on the step the hold begins; taking it every step would let the car
  // creep along with it.
  if (hold && !parked_) {
    parkAnchor_ = FromBt(chassis->getWorldTransform().getOrigin());
    parkYaw_ = mathf::EulerAngles(FromBt(chassis->getWorldTransform().getRotation())).y;
  }
  parked_ = hold;
  if (parked_) {
    btVector3 w = chassis->getAngularVelocity();
    chassis->setLinearVelocity(btVector3(0, vel.y(), 0));
    chassis->setAngularVelocity(btVector3(w.x(), 0, w.z()));
  }
}

void WheeledVehicle::AfterStep(float dt) {
  if (!sim_ || !isActiveAndEnabled()) return;
  btRaycastVehicle* v = sim_->vehicle.get();
  btRigidBody* chassis = sim_->chassis;
  if (parked_) {
    btVector3 vel = chassis->getLinearVelocity();
    // Tests the speed after the step, so a collision during it can end the hold at once.
    if (btVector3(vel.x(), 0, vel.z()).length() < parkSpeed) {
      // Put it back where it stopped; a real push (above parkSpeed) frees it.
      btTransform t = chassis->getWorldTransform();
      btVector3 o = t.getOrigin();
      // Height, pitch and roll keep their simulated values so the suspension can settle.
      t.setOrigin(btVector3(parkAnchor_.x, o.y(), parkAnchor_.z));
      vec3 e = mathf::EulerAngles(FromBt(t.getRotation()));
      t.setRotation(ToBt(mathf::Euler(e.x, parkYaw_, e.z)));
      chassis->setWorldTransform(t);
      chassis->setLinearVelocity(btVector3(0, vel.y(), 0));
    } else {
      parked_ = false;
    }
  }
  for (VehicleWheel* w : wheels_) {
    const int i = w->index_;
    if (i < 0 || i >= v->getNumWheels()) continue;
    const btWheelInfo& info = v->getWheelInfo(i);
    w->grounded_ = info.m_raycastInfo.m_isInContact;
    w->contactPoint_ = FromBt(info.m_raycastInfo.m_contactPointWS);
    const float len = info.m_raycastInfo.m_suspensionLength;
    const float travel = std::max(1e-4f, w->maxSuspensionTravel);
    // With rest length 0.3, travel 0.25 and a current length of 0.2, this gives 0.4.
    w->compression_ = mathf::Clamp01((w->suspensionRestLength - len) / travel);
    w->steerAngle_ = info.m_steering * mathf::kRad2Deg;
    // Radians per step to revolutions per minute: 1 radian in 0.02 s is 50 rad/s, about 477 rpm.
    w->rpm_ = dt > 0.0f ? info.m_deltaRotation / dt / (2.0f * mathf::kPi) * 60.0f : 0.0f;
    w->spin_ = mathf::Repeat(w->spin_ + info.m_deltaRotation * mathf::kRad2Deg, 360.0f);
    if (!w->moveVisual || w->transform().childCount() == 0) continue;
    Transform* model = w->transform().GetChild(0);
    vec3 s = w->transform().lossyScale();
    // The offset is set in the wheel's local space, so it is divided by the world scale; a scale
    // near zero counts as 1.
    float sy = std::fabs(s.y) > 1e-6f ? s.y : 1.0f;
    model->SetLocalPosition(vec3(0.0f, (w->suspensionRestLength - len) / sy, 0.0f));
    // Spin is applied first and steering second, so the axle turns with the steered wheel.
    model->SetLocalRotation(mathf::AngleAxis(w->steerAngle_, mathf::kUp) * mathf::AngleAxis(w->spin_, mathf::kRight));
  }
}

}  // namespace roost
