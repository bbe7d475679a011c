#pragma once
// A placeable sandbox object: what it knows about itself, how it reacts to
// being held, dropped and thrown, how it is used (doors, switches, writable
// signs), how it breaks, and who may take it over. Each object exists once
// per player; the owner's copy moves it and the others follow its stream.

#include <string>
#include <vector>

#include "character/character_contracts.h"
#include "core/damage_contracts.h"
#include "core/inventory_item.h"
#include "platform/engine/life.h"
#include "platform/engine/sequence.h"
#include "platform/ui/ui_call.h"

namespace roost {

class Animator;
class Rigidbody;
class Text;
class Transform;
class CharacterMotor;
namespace net {
struct CallInfo;
struct OwnershipRequest;
class NetView;
}  // namespace net

class InventoryObject : public InventoryItem, public IDamageReciver, public IUsableObject {
  ROOST_COMPONENT(InventoryObject)

 public:
  bool _isSelected = false;
  bool shouldDeselectAfterCreation = false;
  bool isPhysicsObject = false;
  Rigidbody* rb = nullptr;
  bool isSelectable = true;
  bool isUseObject = false;
  float useDistance = 4.5f;
  Animator* useAnimator = nullptr;
  std::string useAnimatorTrigger = "Open";
  std::string useAnimatorCloseTrigger = "Close";
  std::string useAnimatorBool = "Opened";
  bool toggleAnimatorBool = false;
  bool toggleChildObjectsActiveState = false;
  bool isOpenedByTrigger = false;
  std::vector<UiCall> OnUse;
  bool isUseText = false;
  Text* useTextTarget = nullptr;
  std::string useTextTitle = "Enter text";
  std::string useTextDefaultValue;
  int useTextMaxChars = 24;
  bool raycastGroundForSpawnPoint = false;
  Weak<GameObject> tempHitPoint;
  bool destroyOnShot = false;
  Animator* breakAnimator = nullptr;
  std::string breakAnimatorTrigger = "Break";
  float destroyDelaySeconds = 10.0f;
  bool isBreaking = false;
  SequenceHandle fadeVelCrt{};

  static void Describe(TypeBuilder<InventoryObject>& t);

  // The size of the object's own collision volume, or (1, 1, 1).
  vec3 Size() const;
  std::string icon() const;
  virtual bool isSelected() const { return _isSelected; }
  void SetSelected(bool on) { _isSelected = on; }
  // The player view holding it (0: none), for the ownership rule.
  int32_t holderViewId() const { return holderViewId_; }
  // A collision volume that is a non-convex mesh: dropped, never thrown.
  bool HasConcaveCollider() const;

  // IDamageReciver
  void Damage(float dmg, int32_t fromWhom) override { ApplyDamage(dmg, fromWhom); }
  void Heal(float) override {}
  void ApplyDamage(float val, int32_t fromWhom) override;
  void DestroySelfR(const net::CallInfo& info) override;

  // Held and dropped (the placement manager calls these on every peer).
  virtual void Select();
  virtual void Select(int32_t senderViewId);
  virtual void Deselect();
  virtual void Deselect(int32_t senderViewId);
  void Thow(const vec3& vel);

  // IUsableObject
  bool CanUse(CharacterMotor& user) override;
  void Use(CharacterMotor& user) override;
  void UseRPC(int32_t userViewId, const net::CallInfo& info);
  void SetUseTextRPC(const std::string& text, const net::CallInfo& info);
  void OnUseTextSubmitted(const std::string& text);
  void StartBreakRPC(const net::CallInfo& info);
  // The label that shows the text of a writable object.
  Text* UseTextLabel();
  // Removes markup and control characters, then cuts to the longest kept text.
  static std::string CleanSignText(const std::string& text, int maxChars);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnCollisionExit(const Collision&) override;

 protected:
  net::NetView* view() const;
  void SetUp();
  void OnOwnershipRequest(const net::OwnershipRequest& r);
  Sequence FadeVelocity();
  Sequence RemoveAfterBreak();
  int32_t holderViewId_ = 0;
  int ownershipSub_ = -1;
};

// The vehicle kind: held also while someone sits in it.
class InventoryCarObject : public InventoryObject {
  ROOST_COMPONENT(InventoryCarObject)
 public:
  static void Describe(TypeBuilder<InventoryCarObject>& t);
  ISittableVehicle* MyCar();
  bool isSelected() const override;
  void Select() override;
  void Select(int32_t senderViewId) override;
  void Deselect() override;
  void Deselect(int32_t senderViewId) override;
};

class InventoryMotoObject : public InventoryCarObject {
  ROOST_COMPONENT(InventoryMotoObject)
 public:
  static void Describe(TypeBuilder<InventoryMotoObject>& t);
};

// Keeps the local z angle fixed (a sign that must stay upright).
class SaveFixedRotation : public Component {
  ROOST_COMPONENT(SaveFixedRotation)
 public:
  float fixedRotationZ = 0.0f;
  static void Describe(TypeBuilder<SaveFixedRotation>& t);
  void LateUpdate() override;
};

// A short-lived item with texture variants.
class ItemControl : public Component {
  ROOST_COMPONENT(ItemControl)
 public:
  class MeshRenderer* mat = nullptr;
  std::vector<std::string> tex;
  class Collider* coll = nullptr;
  float waitTime = 1.0f;
  static void Describe(TypeBuilder<ItemControl>& t);
  void InitBullet();
  void DestroyItem(float wait);
  void ChangeTexture(int idx);
  void ChangeTextureRandom();

 private:
  Sequence DestroyCrt(float wait);
};

}  // namespace roost
