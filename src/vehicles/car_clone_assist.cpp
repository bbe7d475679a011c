#include "vehicles/car_clone_assist.h"

#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/engine/type_registry.h"
#include "platform/physics/vehicle_wheel.h"
#include "vehicles/car_controller.h"

namespace roost {

ROOST_COMPONENT_IMPL(CarCloneAssist)

void CarCloneAssist::Describe(TypeBuilder<CarCloneAssist>& t) {
  t.Field("engineAudioSource", &CarCloneAssist::engineAudioSource);
}

void CarCloneAssist::Awake() {
  car = gameObject().GetComponent<CarController>();
  // The wheel models hang under the wheels' pivots; the simulated wheels
  // move them while physics runs, this component while it does not.
  for (Transform* list : {car ? car->frontWheels : nullptr, car ? car->backWheels : nullptr}) {
    if (!list) continue;
    auto& out = list == car->frontWheels ? FrontWheelBodyes : BackWheelBodies;
    for (Transform* pivot : list->children())
      if (pivot->gameObject().GetComponent<VehicleWheel>() && pivot->childCount() > 0)
        out.push_back(pivot->children()[0]);
  }
}

void CarCloneAssist::Start() {
  if (AudioSource* a = engineAudioSource) {
    a->loop = true;
    a->spatialBlend = 1.0f;
    a->maxDistance = 12.0f;
  }
}

void CarCloneAssist::OnPhysicsToggle(bool) {}

void CarCloneAssist::StopEngineSound(bool stop) {
  if (AudioSource* a = engineAudioSource) {
    if (stop)
      a->Stop();
    else if (!a->isPlaying())
      a->Play();
  }
}

void CarCloneAssist::Update() {
  if (!car || car->IsMine()) return;
  const float dt = context().time().deltaTime;
  // The streamed speed is squared: its root turns the wheels as fast as
  // the car rolls, and its sign says which way.
  const float roll = speed < 0.0f ? -std::sqrt(-speed) : std::sqrt(speed);
  spin_ = std::fmod(spin_ + roll * dt * kSpinPerSpeed, 360.0f);
  const quat turn = mathf::Euler(spin_, 0.0f, 0.0f);
  for (Transform* w : FrontWheelBodyes) w->SetLocalRotation(mathf::Euler(0.0f, steer * kSteerDegrees, 0.0f) * turn);
  for (Transform* w : BackWheelBodies) w->SetLocalRotation(turn);
  if (AudioSource* a = engineAudioSource) a->pitch = 0.8f + std::min(std::abs(roll) / 20.0f, 1.0f);
}

}  // namespace roost
