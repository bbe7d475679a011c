#pragma once
// A team's flag in capture the flag. It stands on its base until a player of
// the other team touches it, then rides above the carrier's head until the
// carrier dies (it stays hanging where it was), brings it to a point of
// another team (a capture) or a player of the flag's own team brings a
// dropped flag home (a return). The flag is a scene view, so the master
// client owns it and alone judges touches; the others follow its calls.

#include <cstdint>
#include <vector>

#include "core/identifiers.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/life.h"
#include "platform/engine/mathf.h"

namespace roost {

class CaptureFlagModeManager;
class Collider;
class MatchCharacter;
class MeshRenderer;
class Rigidbody;
namespace net {
struct CallInfo;
class NetView;
}  // namespace net

class Flag : public Component {
  ROOST_COMPONENT(Flag)

 public:
  static constexpr float kCarryHeight = 1.8f;
  static constexpr float kCarriedScale = 0.5f;

  TeamID myTeam = TeamID::None;
  bool isOnBase = true;
  // The solid shape players bump into while it stands on its base.
  Collider* solidCollider = nullptr;
  // The cloth, in the team's colour.
  MeshRenderer* clothRenderer = nullptr;
  static void Describe(TypeBuilder<Flag>& t);

  MatchCharacter* carrier() const { return myOwner_.get(); }
  // The flag `character` carries in this game, if any.
  static Flag* CarriedBy(Context& ctx, const MatchCharacter* character);
  const vec3& basePosition() const { return initPos_; }

  // Remote calls.
  void SetFlagBusy(int32_t ownerId, const net::CallInfo& info);
  void OnDropR(const net::CallInfo& info);
  // Where a dropped flag lies, from the master client: after each drop and
  // for a newcomer, so every peer's flag hangs where the master judges it.
  void SetFlagDroppedR(const vec3& where, const net::CallInfo& info);
  // What a drop does here: no carrier, off its base, full size, hanging
  // where it is.
  void DropLocally();

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnDestroy() override;

 private:
  Sequence StartUp();
  void Touched(Collider& other);
  void TouchedPoint(GameObject& point);
  void TouchedPlayer(MatchCharacter& character);
  void ApplyBusy(int32_t ownerId);
  void Drop();
  void BackToBase();
  void SendDropPlace();
  void OnPlayerJoined();
  CaptureFlagModeManager* Manager();
  net::NetView* view() const;
  bool isMine() const;

  Weak<MatchCharacter> myOwner_;
  // Set by a return or capture until the next physics step: the touches
  // still queued in this step were made where the flag no longer is.
  bool touchesClosed_ = false;
  vec3 initPos_{0.0f};
  vec3 baseScale_{1.0f};
  Weak<CaptureFlagModeManager> manager_;
  Subscription joinedSub_, finishedSub_;
};

}  // namespace roost
