#pragma once
// The ring of arrows around the screen centre that point to whoever hurt the
// local player. The ring turns with the player, so an arrow keeps pointing
// at where the shot came from; a hurt without an attacker to point at (a
// fall, the zone) flashes the screen instead. At most five arrows live, for
// two seconds each, taken from a small pool.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/life.h"
#include "platform/engine/pool.h"
#include "platform/engine/sequence.h"

namespace roost {

class CanvasGroup;
class CharacterMotor;
class Image;
class MatchCharacter;

class DamageFXWidget : public Component {
  ROOST_COMPONENT(DamageFXWidget)

 public:
  static constexpr int kMaxArrows = 5;
  static constexpr float kArrowSeconds = 2.0f;
  static constexpr float kFlashHalfSeconds = 0.3f;

  std::string fxPrefab = "HitArrow";
  Image* rangeDmgFXImg = nullptr;
  static void Describe(TypeBuilder<DamageFXWidget>& t);

  struct Arrow {
    Weak<GameObject> obj;
    CanvasGroup* group = nullptr;
    double bornAt = 0.0;
    float localAngle = 0.0f;  // inside the ring
  };
  // Live arrows, oldest first.
  std::vector<Arrow> FXList;
  Weak<CharacterMotor> ourPlayer;

  // The hurt handler (the local player's DamagedBySomeone).
  void OnDamaged(int32_t fromWhom);
  // Where an arrow points on screen, degrees counter-clockwise from up.
  float ScreenAngleOf(const Arrow& a) const;
  bool flashing() const { return flashing_; }

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Listen(MatchCharacter* player);
  void TurnWithPlayer();
  void UpdateFlash();

  std::unique_ptr<ObjectPool> pool_;
  void StopListening();

  Subscription created_;
  // The player's own event goes with the player, so it is left only while
  // the player is still there.
  int damagedSub_ = 0;
  double flashStartedAt_ = 0.0;
  float ringAngle_ = 0.0f;
  bool flashing_ = false;
};

}  // namespace roost
