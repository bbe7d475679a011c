#pragma once
// Creating, holding, carrying, turning, throwing and removing placeable
// objects. Every player character carries one; the copy on the player's own
// client drives the action and tells the others through calls on the
// player's view, so every peer shows who holds what and draws the line.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/life.h"
#include "platform/engine/mathf.h"

namespace roost {

class CharacterMotor;
class InventoryObject;
class LineRenderer;
class Transform;
namespace net {
struct CallInfo;
class NetView;
}  // namespace net

// The line from a holder's muzzle to what it holds.
class InventoryConnectionLine : public Component {
  ROOST_COMPONENT(InventoryConnectionLine)
 public:
  LineRenderer* lineRenderer = nullptr;
  Weak<GameObject> startPos;
  vec3 endPos{0.0f};
  static void Describe(TypeBuilder<InventoryConnectionLine>& t);
  void SetEndPos(const Transform& point);
  void SetEndPos(const vec3& p) { endPos = p; }
  void Show(bool on);
  void LateUpdate() override;
};

class PlayerInventaryManager : public Component {
  ROOST_COMPONENT(PlayerInventaryManager)
 public:
  // Carrying distance after a creation; how far a throw's unit strength goes.
  static constexpr float kCreateDistance = 3.0f;
  static constexpr float kCarryBlend = 7.9f;
  static constexpr float kThrowSpeed = 80.0f;
  static constexpr float kMinThrowStrength = 0.12f;
  static constexpr float kTurnDegreesPerPixel = -0.505f;
  static constexpr float kDistanceSpeed = 1.5f;
  static constexpr float kPickDistance = 20.0f;
  static constexpr int kMaxZombies = 5;

  Weak<InventoryObject> currentItemObject;
  // The object the last creation made (held or not).
  Weak<InventoryObject> lastCreated;
  Transform* itemPivotContainer = nullptr;
  InventoryConnectionLine* connectionLine = nullptr;
  float distanceToSelectedItem = kCreateDistance;
  vec3 dirToItem{0.0f};
  Weak<GameObject> selectionPoint;
  Transform* point() const;

  static void Describe(TypeBuilder<PlayerInventaryManager>& t);
  // The local player's manager, or null.
  static PlayerInventaryManager* Local(Context& ctx);

  static bool IsItemPlacementAllowed();
  bool isMine() const;
  InventoryObject* held() const;

  // Creates the template's object in front of the player; false when refused.
  bool CreateItem(InventoryObject* item);
  // Picks up what the aim ray meets within 20 units.
  bool SelectItemInFront();
  bool SelectItem(InventoryObject* obj, const vec3& hitPoint);
  void DeselectCurrentItem();
  void RemoveSelectedItem();
  void ThrowItem(float strengthK);
  void SetRotationDelta(const vec2& delta);
  void UpdateDistance(int sign);
  // The muzzle the carry measures from: the current weapon's first bullet
  // pivot, else the item pivot.
  Transform* Muzzle() const;

  // Remote calls on the player's view.
  void ItemSelectedRPC(int32_t itemViewId, int32_t selectorViewId, const vec3& hitPos, const net::CallInfo& info);
  void DecelectItemRPC(int32_t selectorViewId, const net::CallInfo& info);
  void RemoveObject(int32_t id, const net::CallInfo& info);
  void UpdStateOnNew(int32_t itemViewId, const vec3& hitPoint, const net::CallInfo& info);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  net::NetView* view() const;
  CharacterMotor* motor() const;
  void Hold(int32_t itemViewId, int32_t selectorViewId, const vec3& hitPos);
  void Release(int32_t selectorViewId);
  bool MakeRoomFor(InventoryObject* item);
  void DesktopInput();
  void Refresh();
  int joinSub_ = -1, crashSub_ = -1;
  float throwHeld_ = -1.0f;
};

}  // namespace roost
