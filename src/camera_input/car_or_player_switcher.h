#pragma once
// Which camera the local player sees through and what the controls drive:
// on foot with the first- or third-person camera (the camera button swaps
// them, the sniper button zooms), the killer camera after death, and a
// vehicle's seat (entering and leaving go through the character's seats).

#include "platform/engine/component.h"
#include "platform/engine/life.h"

namespace roost {

class BaseCamera;
class CharacterMotor;
class Context;
class FPSCamera;
class KillerCamera;
class TPSCamera;

class CarOrPlayerSwitcher : public Component {
  ROOST_COMPONENT(CarOrPlayerSwitcher)
 public:
  FPSCamera* fpsCamera = nullptr;
  TPSCamera* tpsCamera = nullptr;
  KillerCamera* killerCamera = nullptr;
  BaseCamera* carCamera = nullptr;
  BaseCamera* heliCamera = nullptr;
  BaseCamera* horseCamera = nullptr;
  bool wasTPSBeforeVehicle = false;
  // How far from a vehicle the get-in still reaches.
  static constexpr float kEnterReach = 8.0f;
  static void Describe(TypeBuilder<CarOrPlayerSwitcher>& t);

  static CarOrPlayerSwitcher* instance(Context& ctx);
  BaseCamera* activeCamera() const { return active_.get(); }
  // The on-foot camera in use (first person at the start).
  BaseCamera* footCamera() const;
  bool inSniperMode() const { return sniper_; }

  void TottleCameras();
  void ToggleSniperMode();
  void ExitSniperMode();
  void EnterCar();
  void GetOutFromCar();
  // Death: the killer camera looks at the given object (or the body).
  void OnOurPlayerDied(GameObject* killer);
  // Back on foot with the camera used before.
  void OnOurPlayerRespawned();
  // The killer camera on the given object, every other camera off.
  void ActivateKillercamera(Transform* target);
  // The local player comes back (whatever the flag says: nobody is left
  // watching a killer with no way back), and from the killer camera the
  // view returns to first person.
  void DisableKillerCamera(bool withRespawn);
  // Play again after a cycle.
  void OnContinueMatch();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Activate(BaseCamera* cam);
  // The local player left its seat by any way (the button, a crash, death).
  void OnOurPlayerLeftVehicle();
  void ShowOwnHead(CharacterMotor& m) const;
  Weak<BaseCamera> active_;
  bool thirdPerson_ = false;
  bool sniper_ = false;
  int killedSub_ = -1, continueSub_ = -1, createdSub_ = -1, finishSub_ = -1;
};

}  // namespace roost
