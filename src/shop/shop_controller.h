#pragma once
// The shop: sections of the catalogue, a list of their items, the preview
// (the player's own character wearing or holding the item, or the vehicle,
// animal or bodyguard on a stand, with the camera moving between stands),
// buying with coins and applying the bought item as the current choice.
// One per menu scene; its interface is built by ShopScreen::Create.

#include <cstdint>
#include <string>
#include <vector>

#include "core/identifiers.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/life.h"
#include "platform/engine/sequence.h"

namespace roost {

class Button;
class Image;
class PlayerClothingManager;
class PlayerWeaponManager;
class ShopItem;
class Text;
struct GunInfo;

// One entry of the item list.
class ShopItemButton : public Component {
  ROOST_COMPONENT(ShopItemButton)

 public:
  static void Describe(TypeBuilder<ShopItemButton>& t);
  Image* icon = nullptr;
  GameObject* lockImg = nullptr;
  Text* openeingLevelText = nullptr;
  Text* nameLabel = nullptr;
  Text* priceLabel = nullptr;
  Weak<ShopItem> item;

  void SetData(ShopItem& item);
  // The entry of the item on the preview stands out.
  void SetSelected(bool selected);
};

// The figures of the weapon on the preview.
class GunPropsWidget : public Component {
  ROOST_COMPONENT(GunPropsWidget)

 public:
  static void Describe(TypeBuilder<GunPropsWidget>& t);
  Text* gunTitle = nullptr;
  Text* currentLevel = nullptr;
  Text* damage = nullptr;
  Text* firerate = nullptr;
  Text* accurancy = nullptr;
  Text* upgPrice = nullptr;
  Text* buttonText = nullptr;
  Button* upgButton = nullptr;
  GameObject* PreviewGunsContainer = nullptr;
  std::vector<GameObject*> previewGuns;
  const GunInfo* currentGun = nullptr;

  void SetGun(const GunInfo& gun);
  void Show(bool show);
  // Weapon upgrades are not active.
  void OnUpgradeBtnClick() {}

  void Awake() override;
  void Start() override;
};

// Tells the player that the coins do not suffice, until OK.
class NotEnoughMoneyPanel : public Component {
  ROOST_COMPONENT(NotEnoughMoneyPanel)

 public:
  static void Describe(TypeBuilder<NotEnoughMoneyPanel>& t);
  void OnOkClick();
};

class ShopController : public Component {
  ROOST_COMPONENT(ShopController)

 public:
  static void Describe(TypeBuilder<ShopController>& t);
  static ShopController* instance();

  ProductMode productMode = ProductMode::WeaponsCat1;
  GameObject* scrollViewContent = nullptr;
  std::vector<Weak<GameObject>> shopItemButtons;
  Weak<GameObject> playerShopPreview;
  Button* BuyButton = nullptr;
  Button* ApplyButton = nullptr;
  Weak<ShopItem> lastSelectedShopItem;
  Text* BalanceLabel = nullptr;
  Text* PriceLabel = nullptr;
  Text* ApplyBtnLabel = nullptr;
  // Shows what a level-locked item waits for.
  Text* LockLabel = nullptr;
  GameObject* NotEnoughMoneyPanel = nullptr;
  GameObject* menuPlayerPivot = nullptr;
  GameObject* shopCarPivot = nullptr;
  GameObject* shopBogyguardPivot = nullptr;
  GameObject* shopPetPivot = nullptr;
  Weak<GameObject> shopCarHolder;
  Weak<GameObject> guardHolder;
  GameObject* mainCamPosForGuardMode = nullptr;
  GameObject* mainCamPosForVehicleMode = nullptr;
  GameObject* mainCamPosForGeneralMode = nullptr;
  GameObject* carsCamera = nullptr;
  GunPropsWidget* gunPropsWidget = nullptr;
  // The section's items, in list order.
  std::vector<Weak<ShopItem>> tempList;
  float cameraMoveSeconds = 0.4f;

  void OnShow();
  void OnHide();
  void OnLeaveShop();
  void CreateMenuPlayer();
  void ReplaceMenuPlayer(ShopItem& item);
  void OnBtnChangeMode(int mode);
  void OnShopItemButtonClick(ShopItem& item);
  void OmBuyBtnClick();
  void OmApplyBtnClick();
  void ApplyBought();
  void ApplyLastBoughtParams();
  void UpdateScrollViewContent();
  void RemoveHiddenShopItems();
  void UpdateMainCamPosForThisProductType();
  void OnCurrencyBalanceChanged(int balance);

  // The preview character's parts (null without a preview).
  PlayerClothingManager* previewClothing() const;
  PlayerWeaponManager* previewWeapons() const;
  // The template the preview was made from: the character whose choices
  // the weapon sections store.
  const std::string& previewCharacterId() const { return previewId_; }
  GameObject* vehicleOnStand() const { return shopCarHolder.get(); }
  GameObject* guardOnStand() const { return guardHolder.get(); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  GameObject* BuildPreview(const std::string& templateName, float animSpeed);
  void CollectSectionItems();
  void ShowButtonsFor(ShopItem& item);
  void RemoveVehicleStand();
  void RemoveGuardStand();
  Sequence VehicleStand(std::string shopId);
  Sequence AnimalStand(std::string shopId, InventoryCategoryType category);
  Sequence GuardStand(std::string shopId);
  void ShowGunFigures(const std::string& gunId);
  void EquipPreviewGun(const std::string& gunId);
  std::string StoredGunFor(const std::string& characterId) const;
  std::string previewId_;
  std::vector<Subscription> subs_;
  uint64_t cameraTween_ = 0;
};

// The preview stands are models only: everything that would move, collide,
// fire or talk to the network is switched off before the object first
// wakes. Kept: what draws and the clothing and weapon lists.
void MakeStill(GameObject& root);

}  // namespace roost
