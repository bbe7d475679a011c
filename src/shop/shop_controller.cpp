/*
 * Lists the items of one shop section, tries the selected one on a preview character or a stand,
 * and buys or applies it. A change of section fills tempList, builds one row per item and clears
 * the selection; a press on a row sets lastSelectedShopItem, on which the buy and apply buttons
 * then act. Trying on touches only the preview. The player's choice is written to
 * StorageController in ApplyBought, and ApplyLastBoughtParams dresses the preview from that store
 * again. Items, rows and models are held weakly, because replacing the preview can destroy the
 * items that live on it.
 */
#include "shop/shop_controller.h"

#include <algorithm>
#include <cstdio>

#include "character/player_clothing_manager.h"
#include "core/data_model.h"
#include "core/gun_info.h"
#include "core/localization.h"
#include "core/shop_item.h"
#include "core/storage.h"
#include "platform/analytics/analytics.h"
#include "platform/anim/animator.h"
#include "platform/engine/context.h"
#include "platform/engine/instance.h"
#include "platform/engine/layers.h"
#include "platform/engine/object.h"
#include "platform/engine/tween.h"
#include "platform/engine/type_registry.h"
#include "platform/physics/vehicle_wheel.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "weapons/player_weapon_manager.h"
#include "weapons/weapon_script.h"

namespace roost {

ROOST_COMPONENT_IMPL(ShopItemButton)
ROOST_COMPONENT_IMPL(GunPropsWidget)
ROOST_COMPONENT_IMPL(NotEnoughMoneyPanel)
ROOST_COMPONENT_IMPL(ShopController)

namespace {

bool IsWeaponSection(ProductMode m) { return m == ProductMode::WeaponsCat1 || m == ProductMode::WeaponsCat2; }
// The sections that share shopCarHolder and the vehicle camera position. Bodyguards are left out
// because they have a holder and a camera position of their own.
bool IsVehicleStandSection(ProductMode m) {
  return m == ProductMode::Vehicles || m == ProductMode::Pets || m == ProductMode::OtherVehicles ||
         m == ProductMode::Horses;
}

// Null in gives null out, so the result of prototype() can be passed straight in.
ShopItem* ShopOf(GameObject* g) { return g ? g->GetComponent<ShopItem>() : nullptr; }

// The template of a catalogue list whose item has the shop id.
std::string TemplateWithShopId(const std::vector<TemplateRef>& list, const std::string& id) {
  // The shop id sits on the item and need not equal the template's name, hence the search. The
  // first match wins, and an empty string means that none was found.
  for (const TemplateRef& r : list)
    if (ShopItem* s = ShopOf(r.prototype()); s && s->id == id) return r.name;
  return {};
}

// A null category searches them all in catalogue order, and the first item with the id wins.
// Passing a category keeps an equal id in another one from matching.
std::string SandboxTemplate(const DataModel& dm, const std::string& id, const InventoryCategoryType* only) {
  for (const InventoryCategory& c : dm.InventoryCategories) {
    if (only && c.categoryType != *only) continue;
    if (std::string n = TemplateWithShopId(c.items, id); !n.empty()) return n;
  }
  return {};
}

void SetLayerDeep(GameObject& g, int layer) {
  g.SetLayer(layer);
  for (Transform* c : g.transform().children()) SetLayerDeep(c->gameObject(), layer);
}

// The model takes the pivot's place and rotation but keeps its own local scale. Without a pivot it
// stays where it is.
void PlaceOn(GameObject& g, GameObject* pivot) {
  if (!pivot) return;
  g.transform().SetParent(&pivot->transform(), false);
  g.transform().SetLocalPosition(vec3(0.0f));
  g.transform().SetLocalRotation(mathf::kIdentity);
}

// What may stay switched on in a model on a stand.
bool KeptOnStand(std::string_view type) {
  // Compared by exact type name, so a derived type needs an entry of its own, as BootsShopItem has
  // beside ShopItem. A component type not named here is switched off on stands and on the preview.
  static constexpr std::string_view kKept[] = {"Transform", "RectTransform", "MeshRenderer",         "Animator",
                                               "ShopItem",  "BootsShopItem", "PlayerClothingManager"};
  return std::find(std::begin(kKept), std::end(kKept), type) != std::end(kKept);
}

// Whole numbers lose their decimals: 12 gives "12" and 12.34 gives "12.3". The value must fit an
// int, because the test converts it to one and back.
std::string Figure(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, v == static_cast<float>(static_cast<int>(v)) ? "%.0f" : "%.1f", v);
  return buf;
}

// A text made at run time, in the interface language.
std::string Said(const char* english, const char* russian) {
  return LocalizatioManager::currentLangKey() == LanguageKey::Russian ? russian : english;
}

// What the player reads: a gun's title, else the object's own name with
// its words apart ("TopHat" reads "Top Hat").
std::string DisplayName(ShopItem& it) {
  if (DataModel* dm = DataModel::instance())
    for (const GunInfo& g : dm->gunInfos)
      if (g.gunId == it.id && !g.gunTitle.empty()) return g.gunTitle;
  return it.Title();
}

}  // namespace

// Goes through the object and its children and disables what is not on the kept list. It only ever
// switches things off, so it can be repeated, and it has to be after a model wakes or changes
// weapon, since new or newly enabled components may have appeared by then.
void MakeStill(GameObject& root) {
  for (const auto& c : root.components()) {
    // The jetpack hides its tank outside the sandbox as it starts; stilled,
    // it never starts, and the tank stood behind the rooster in the menu.
    if (std::string_view(c->TypeName()) == "JetPack") {
      // Switching off the whole object puts its children to sleep too, which is why the walk can
      // stop here.
      root.SetActive(false);
      return;
    }
    if (!KeptOnStand(c->TypeName())) c->SetEnabled(false);
  }
  for (Transform* child : root.transform().children()) MakeStill(child->gameObject());
}

// ---- list entry --------------------------------------------------------------------

void ShopItemButton::Describe(TypeBuilder<ShopItemButton>& t) {
  t.Field("icon", &ShopItemButton::icon)
      .Field("lockImg", &ShopItemButton::lockImg)
      .Field("openeingLevelText", &ShopItemButton::openeingLevelText)
      .Field("nameLabel", &ShopItemButton::nameLabel)
      .Field("priceLabel", &ShopItemButton::priceLabel);
}

// Also called after a purchase to redraw the row: an item priced 300 reads "300" before and the
// owned caption after. The row keeps the item itself, which is how the controller later finds the
// row to mark or redraw.
void ShopItemButton::SetData(ShopItem& it) {
  item = &it;
  if (icon) icon->sprite = it.icon;
  // The badge tells what the buttons will do: it is there exactly when the
  // item cannot be bought yet.
  if (lockImg) lockImg->SetActive(it.IsLocked());
  if (openeingLevelText) openeingLevelText->SetText(std::to_string(it.openingLevel));
  if (nameLabel) nameLabel->SetText(DisplayName(it));
  if (priceLabel) priceLabel->SetText(it.IsBought() ? Said("OWNED", "КУПЛЕНО") : std::to_string(it.price));
}

void ShopItemButton::SetSelected(bool selected) {
  if (Image* back = gameObject().GetComponent<Image>())
    back->color = selected ? Color(0.29f, 0.42f, 0.6f, 1.0f) : Color(0.17f, 0.24f, 0.33f, 1.0f);
}

// ---- weapon figures --------------------------------------------------------------------

void GunPropsWidget::Describe(TypeBuilder<GunPropsWidget>& t) {
  t.Field("gunTitle", &GunPropsWidget::gunTitle)
      .Field("currentLevel", &GunPropsWidget::currentLevel)
      .Field("damage", &GunPropsWidget::damage)
      .Field("firerate", &GunPropsWidget::firerate)
      .Field("accurancy", &GunPropsWidget::accurancy)
      .Field("upgPrice", &GunPropsWidget::upgPrice)
      .Field("buttonText", &GunPropsWidget::buttonText)
      .Field("upgButton", &GunPropsWidget::upgButton)
      .Field("PreviewGunsContainer", &GunPropsWidget::PreviewGunsContainer)
      .Method("OnUpgradeBtnClick", &GunPropsWidget::OnUpgradeBtnClick);
}

// SetGun picks a preview model by comparing names, so each child of the container must be named
// exactly as its gun's id.
void GunPropsWidget::Awake() {
  previewGuns.clear();
  if (PreviewGunsContainer)
    for (Transform* c : PreviewGunsContainer->transform().children()) previewGuns.push_back(&c->gameObject());
}

void GunPropsWidget::Start() {
  if (upgButton) upgButton->interactable = false;
  // A gun may have been set before Start runs; hiding without this test would take its figures
  // away again.
  if (!currentGun) Show(false);
}

// Keeps the address of the gun, not a copy, so the entry must stay in place for as long as the
// widget refers to it. Levels count from zero inside and from one on the label: level 0 of 5 reads
// "1/5". Accuracy is a fraction, so 0.125 reads "12.5%".
void GunPropsWidget::SetGun(const GunInfo& gun) {
  currentGun = &gun;
  Show(true);
  if (gunTitle) gunTitle->SetText(gun.gunTitle.empty() ? gun.gunId : gun.gunTitle);
  if (currentLevel)
    currentLevel->SetText(std::to_string(gun.currentLevel() + 1) + "/" + std::to_string(gun.maxUpgradeLevel()));
  if (damage) damage->SetText(Figure(gun.damagePerSec()));
  if (firerate) firerate->SetText(Figure(gun.firerate()));
  if (accurancy) accurancy->SetText(Figure(gun.accurancy() * 100.0f) + "%");
  if (upgPrice) upgPrice->SetText(std::to_string(gun.currentUpgradePrice()));
  // Leaves on just the model whose name is the gun's id. With no such model, none is shown.
  for (GameObject* g : previewGuns) g->SetActive(g->name == gun.gunId);
}

// The container is switched separately because it need not be a child of the widget.
void GunPropsWidget::Show(bool show) {
  gameObject().SetActive(show);
  if (PreviewGunsContainer) PreviewGunsContainer->SetActive(show);
}

// ---- not enough money ---------------------------------------------------------------------

void NotEnoughMoneyPanel::Describe(TypeBuilder<NotEnoughMoneyPanel>& t) {
  t.Method("OnOkClick", &NotEnoughMoneyPanel::OnOkClick);
}

void NotEnoughMoneyPanel::OnOkClick() { gameObject().SetActive(false); }

// ---- the shop -------------------------------------------------------------------------------

void ShopController::Describe(TypeBuilder<ShopController>& t) {
  t.Field("productMode", &ShopController::productMode)
      .Field("scrollViewContent", &ShopController::scrollViewContent)
      .Field("BuyButton", &ShopController::BuyButton)
      .Field("ApplyButton", &ShopController::ApplyButton)
      .Field("BalanceLabel", &ShopController::BalanceLabel)
      .Field("PriceLabel", &ShopController::PriceLabel)
      .Field("ApplyBtnLabel", &ShopController::ApplyBtnLabel)
      .Field("LockLabel", &ShopController::LockLabel)
      .Field("NotEnoughMoneyPanel", &ShopController::NotEnoughMoneyPanel)
      .Field("menuPlayerPivot", &ShopController::menuPlayerPivot)
      .Field("shopCarPivot", &ShopController::shopCarPivot)
      .Field("shopBogyguardPivot", &ShopController::shopBogyguardPivot)
      .Field("shopPetPivot", &ShopController::shopPetPivot)
      .Field("mainCamPosForGuardMode", &ShopController::mainCamPosForGuardMode)
      .Field("mainCamPosForVehicleMode", &ShopController::mainCamPosForVehicleMode)
      .Field("mainCamPosForGeneralMode", &ShopController::mainCamPosForGeneralMode)
      .Field("carsCamera", &ShopController::carsCamera)
      .Field("gunPropsWidget", &ShopController::gunPropsWidget)
      .Field("cameraMoveSeconds", &ShopController::cameraMoveSeconds)
      .Method("OnShow", &ShopController::OnShow)
      .Method("OnLeaveShop", &ShopController::OnLeaveShop)
      .Method("OmBuyBtnClick", &ShopController::OmBuyBtnClick)
      .Method("OmApplyBtnClick", &ShopController::OmApplyBtnClick);
}

ShopController* ShopController::instance() { return Instance<ShopController>::Get(); }

void ShopController::Awake() { Instance<ShopController>::Set(this); }

void ShopController::Start() {
  subs_.emplace_back(LocalStore::CurrencyBalanceChanged(), [this](int b) { OnCurrencyBalanceChanged(b); });
  if (BuyButton) BuyButton->gameObject().SetActive(false);
  if (ApplyButton) ApplyButton->gameObject().SetActive(false);
  CreateMenuPlayer();
}

void ShopController::OnDestroy() {
  // The balance callback holds a raw this, so the subscription ends before the object does.
  subs_.clear();
  Instance<ShopController>::Clear(this);
}

// Looked up afresh on each call, since selecting a character destroys the old preview. Null while
// there is no preview or it has no such component, and callers test for that.
PlayerClothingManager* ShopController::previewClothing() const {
  GameObject* p = playerShopPreview.get();
  return p ? p->GetComponentInChildren<PlayerClothingManager>(true) : nullptr;
}

PlayerWeaponManager* ShopController::previewWeapons() const {
  GameObject* p = playerShopPreview.get();
  return p ? p->GetComponentInChildren<PlayerWeaponManager>(true) : nullptr;
}

// ---- the preview character ----------------------------------------------------------------

GameObject* ShopController::BuildPreview(const std::string& templateName, float animSpeed) {
  Context& ctx = context();
  // An unknown template returns null before previewId_ is touched, so previewId_ keeps naming the
  // last character that was built.
  if (!ctx.templates().Exists(templateName)) return nullptr;
  // Made under a sleeping holder, so nothing of a match wakes in the menu.
  GameObject* holder = ctx.CreateObject("PreviewHolder");
  holder->SetActive(false);
  GameObject* g = ctx.Instantiate(templateName, vec3(0.0f), mathf::kIdentity, &holder->transform());
  if (!g) {
    ctx.DestroyImmediate(holder);
    return nullptr;
  }
  // Stilled while still asleep, so that what it carries is already disabled when the move to the
  // pivot wakes it.
  MakeStill(*g);
  if (menuPlayerPivot)
    PlaceOn(*g, menuPlayerPivot);
  else
    g->transform().SetParent(nullptr, true);
  // Only now, with the model moved out, may the holder go; destroyed earlier it would take the
  // model with it.
  ctx.DestroyImmediate(holder);
  // The weapons are made as the character wakes: still them too.
  MakeStill(*g);
  g->name = "ShopPreview";
  if (auto* anim = g->GetComponentInChildren<Animator>(true)) anim->speed = animSpeed;
  // Besides naming the preview, this is the key under which the character's selected gun is stored
  // and read.
  previewId_ = templateName;
  return g;
}

void ShopController::CreateMenuPlayer() {
  if (playerShopPreview.get()) return;
  std::string id = StorageController::SelectedPlayer();
  // The stored character may name no existing template; the first one of the catalogue then stands
  // in. If that fails too the preview stays null, and the methods using it do nothing.
  if (!context().templates().Exists(id))
    if (DataModel* dm = DataModel::instance(); dm && !dm->Players.empty()) id = dm->Players.front().name;
  playerShopPreview = BuildPreview(id, 1.0f);
  ApplyLastBoughtParams();
}

void ShopController::ReplaceMenuPlayer(ShopItem& item) {
  const std::string id = item.id;  // the item may belong to the preview
  // From here on the item may be gone, so only the copied id is used. That id serves as the
  // template name, so a character's shop id and template name must agree.
  if (GameObject* old = playerShopPreview.get()) context().DestroyImmediate(old);
  playerShopPreview = BuildPreview(id, 0.5f);
  ApplyLastBoughtParams();
}

// Picks the gun the preview should hold. The stored one is taken if the character carries it and
// it is bought, otherwise the first bought gun it carries. With A stored but not bought and B
// bought, the answer is B. If nothing is bought, or the preview has no weapons, the stored id
// comes back unchecked.
std::string ShopController::StoredGunFor(const std::string& characterId) const {
  std::string gun = StorageController::GetPlayerSelectedGun(characterId);
  PlayerWeaponManager* w = previewWeapons();
  if (!w) return gun;
  auto bought = [&](const std::string& g) {
    for (BaseWeaponScript* s : w->BoughtWeapons)
      if (s->gunId() == g) return ShopOf(&s->gameObject()) && ShopOf(&s->gameObject())->IsBought();
    return false;
  };
  if (bought(gun)) return gun;
  for (BaseWeaponScript* s : w->BoughtWeapons)
    if (bought(s->gunId())) return s->gunId();
  return gun;
}

// Changes only what the preview holds. The stored choice is left alone until ApplyBought.
void ShopController::EquipPreviewGun(const std::string& gunId) {
  if (PlayerWeaponManager* w = previewWeapons()) {
    w->EquipGun(gunId);
    // Shown weapons wake: nothing of them may fire in the menu.
    if (GameObject* p = playerShopPreview.get()) MakeStill(*p);
  }
}

// Puts the preview back to the stored choices, so whatever was only tried on disappears. It runs
// after each new preview, on each change of section and on leaving the shop.
void ShopController::ApplyLastBoughtParams() {
  EquipPreviewGun(StoredGunFor(previewId_));
  if (PlayerClothingManager* c = previewClothing()) {
    // Takes the slot by reference, because the clothing manager's own record of the last item has
    // to be cleared along with the item. An item with a ShopItem is hidden through its Show, which
    // may do more than switch one object off.
    auto off = [](GameObject*& last) {
      if (!last) return;
      if (ShopItem* s = last->GetComponent<ShopItem>())
        s->Show(false);
      else
        last->SetActive(false);
      last = nullptr;
    };
    // Nothing chosen: the slot's free item, or nothing in it.
    auto chosen = [](std::string id, const std::vector<ShopItem*>& items) {
      // A stored id wins, then the first item marked free, then the empty id. Only in the last
      // case is the slot emptied below.
      if (!id.empty()) return id;
      for (ShopItem* s : items)
        if (s->isFreeGood) return s->id;
      return id;
    };
    const std::string hat = chosen(StorageController::SelectedHat(), c->AllHats());
    const std::string eyes = chosen(StorageController::SelectedEyes(), c->AllEyes());
    const std::string beak = chosen(StorageController::SelectedSmile(), c->AllBeaks());
    const std::string shoes = chosen(StorageController::SelectedShoes(), c->AllShoes());
    if (hat.empty()) off(c->lastHat);
    if (eyes.empty()) off(c->lastEyes);
    if (beak.empty()) off(c->lastBeak);
    if (shoes.empty()) off(c->lastShoes);
    c->WearHat(hat);
    c->WearEyes(eyes);
    c->WearSmile(beak);
    c->WearShoes(shoes);
    // The costume gets no free substitute: the stored id is passed on as it is, even when empty.
    c->WearCostume(StorageController::SelectedCostume());
  }
}

// ---- showing and sections ------------------------------------------------------------------

void ShopController::OnShow() {
  if (BuyButton) BuyButton->gameObject().SetActive(false);
  if (ApplyButton) ApplyButton->gameObject().SetActive(false);
  if (LockLabel) LockLabel->gameObject().SetActive(false);
  if (PriceLabel) PriceLabel->SetText("");
  UpdateScrollViewContent();
  ApplyLastBoughtParams();
  // Enters the section that was open last as if its button had been pressed, which clears the old
  // selection and sets stands, camera and gun figures.
  OnBtnChangeMode(static_cast<int>(productMode));
}

// Only the gun figures go here. Stands, the vehicle camera and tried-on items are put back by
// OnLeaveShop.
void ShopController::OnHide() {
  if (gunPropsWidget) gunPropsWidget->Show(false);
}

// The stands go first and the character is shown again, then its stored outfit is restored.
void ShopController::OnLeaveShop() {
  RemoveVehicleStand();
  RemoveGuardStand();
  if (GameObject* p = playerShopPreview.get()) p->SetActive(true);
  if (gunPropsWidget) gunPropsWidget->Show(false);
  if (carsCamera) carsCamera->SetActive(false);
  // What the player tried on goes back to what the player has chosen.
  ApplyLastBoughtParams();
}

// Fills tempList for the current section. Catalogue sections list the items of template
// prototypes, while clothes and the first weapon section list items on the preview character
// itself. Those lists therefore depend on the character shown, and their entries die with it.
void ShopController::CollectSectionItems() {
  tempList.clear();
  DataModel* dm = DataModel::instance();
  auto addAll = [&](const std::vector<ShopItem*>& items) {
    for (ShopItem* s : items) tempList.emplace_back(s);
  };
  auto addList = [&](const std::vector<TemplateRef>& list) {
    for (const TemplateRef& r : list) tempList.emplace_back(ShopOf(r.prototype()));
  };
  switch (productMode) {
    case ProductMode::WeaponsCat1:
      // These guns come from what the preview character carries, unlike the second weapon section,
      // which reads the catalogue.
      if (PlayerWeaponManager* w = previewWeapons())
        for (BaseWeaponScript* s : w->AllPlayerGuns())
          if (s->weaponMenuCategory == WeaponMenuCategory::Cat1) tempList.emplace_back(ShopOf(&s->gameObject()));
      break;
    case ProductMode::WeaponsCat2:
      if (dm)
        for (const TemplateRef& r : dm->Weapons) {
          GameObject* p = r.prototype();
          auto* s = p ? p->GetComponent<BaseWeaponScript>() : nullptr;
          if (s && s->weaponMenuCategory == WeaponMenuCategory::Cat2) tempList.emplace_back(ShopOf(p));
        }
      break;
    case ProductMode::Players:
      if (dm) addList(dm->Players);
      break;
    case ProductMode::Vehicles:
      if (dm) addList(dm->Vehicles);
      break;
    case ProductMode::Bodyguards:
      if (dm) addList(dm->Bodyguards);
      break;
    case ProductMode::Pets:
    case ProductMode::OtherVehicles:
    case ProductMode::Horses: {
      const InventoryCategoryType type = productMode == ProductMode::Pets     ? InventoryCategoryType::Pets
                                         : productMode == ProductMode::Horses ? InventoryCategoryType::Horses
                                                                              : InventoryCategoryType::OtherVehicles;
      if (const InventoryCategory* c = dm ? dm->GetInvCategory(type) : nullptr)
        for (const TemplateRef& r : c->items)
          if (ShopItem* s = ShopOf(r.prototype())) tempList.emplace_back(s);
      break;
    }
    case ProductMode::Hats:
    case ProductMode::Shoes:
    case ProductMode::Eyes:
    case ProductMode::Smiles:
    case ProductMode::Costumes:
      if (PlayerClothingManager* c = previewClothing()) {
        if (productMode == ProductMode::Hats) addAll(c->AllHats());
        if (productMode == ProductMode::Shoes) addAll(c->AllShoes());
        if (productMode == ProductMode::Eyes) addAll(c->AllEyes());
        if (productMode == ProductMode::Smiles) addAll(c->AllBeaks());
        if (productMode == ProductMode::Costumes) addAll(c->AllCostumes());
      }
      break;
  }
  // Needed for more than hidden items: a template without a ShopItem was added as null, and
  // UpdateScrollViewContent reads the first entry without a test.
  RemoveHiddenShopItems();
}

void ShopController::RemoveHiddenShopItems() {
  // Runs from the back so that erasing shifts only entries already looked at. With three entries i
  // takes 2, 1 and 0; with none the loop does not start.
  for (size_t i = tempList.size(); i-- > 0;) {
    ShopItem* s = tempList[i].get();
    if (!s || s->hiddenInShop) tempList.erase(tempList.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void ShopController::UpdateScrollViewContent() {
  Context& ctx = context();
  for (Weak<GameObject>& w : shopItemButtons)
    if (GameObject* g = w.get()) ctx.DestroyImmediate(g);
  shopItemButtons.clear();
  CollectSectionItems();
  // The first gun of the list supplies figures until something better is known; OnBtnChangeMode
  // replaces them with those of the gun in hand.
  if (IsWeaponSection(productMode) && !tempList.empty()) ShowGunFigures(tempList.front()->id);
  for (Weak<ShopItem>& w : tempList) {
    ShopItem* item = w.get();
    if (!scrollViewContent || !item) continue;
    GameObject* entry =
        ctx.Instantiate("ShopItemButton", vec3(0.0f), mathf::kIdentity, &scrollViewContent->transform());
    if (!entry) continue;
    entry->transform().SetLocalScale(vec3(1.0f));
    entry->name = "Item_" + item->id;
    shopItemButtons.emplace_back(entry);
    // The item may live on the preview and vanish when the character is replaced, so the row holds
    // it weakly and a press then does nothing.
    Weak<ShopItem> target(item);
    if (Button* b = entry->GetComponent<Button>())
      b->onClick.Add([this, target] {
        if (ShopItem* s = target.get()) OnShopItemButtonClick(*s);
      });
    if (auto* row = entry->GetComponent<ShopItemButton>()) row->SetData(*item);
  }
  // A rebuilt list has no pressed row yet, so neither button has anything to act on.
  if (BuyButton) BuyButton->gameObject().SetActive(false);
  if (ApplyButton) ApplyButton->gameObject().SetActive(false);
  if (BalanceLabel) BalanceLabel->SetText(std::to_string(std::max(0, LocalStore::currencyBalance())));
}

void ShopController::OnBtnChangeMode(int mode) {
  // Costumes is taken as the highest section, so a mode placed after it would be refused here
  // without a word.
  if (mode < 0 || mode > static_cast<int>(ProductMode::Costumes)) return;
  productMode = static_cast<ProductMode>(mode);
  // Dropped before the rebuild, so the buy button cannot act on an item of the section just left.
  lastSelectedShopItem = nullptr;
  if (PriceLabel) PriceLabel->SetText("");
  if (LockLabel) LockLabel->gameObject().SetActive(false);
  UpdateScrollViewContent();
  // Undoes what was tried on in the previous section without being applied.
  ApplyLastBoughtParams();
  // Vehicles keep the car stand and bodyguards the guard stand; the remaining sections start with
  // both empty, including animals, whose stand is filled again just below.
  if (productMode == ProductMode::Vehicles) {
    RemoveGuardStand();
  } else if (productMode == ProductMode::Bodyguards) {
    RemoveVehicleStand();
  } else {
    RemoveGuardStand();
    RemoveVehicleStand();
  }
  UpdateMainCamPosForThisProductType();
  if (IsVehicleStandSection(productMode)) {
    // Sections with a stand select their first item at once, so that the stand is not empty when
    // the section opens.
    if (!tempList.empty())
      if (ShopItem* first = tempList.front().get()) OnShopItemButtonClick(*first);
    if (carsCamera) carsCamera->SetActive(true);
  } else if (carsCamera) {
    carsCamera->SetActive(false);
  }
  if (IsWeaponSection(productMode)) {
    PlayerWeaponManager* w = previewWeapons();
    // Overrides the first-in-list figures with those of the gun the preview really holds.
    if (w && w->CurrentWeapon) ShowGunFigures(w->CurrentWeapon->gunId());
  } else if (gunPropsWidget) {
    gunPropsWidget->Show(false);
  }
}

void ShopController::UpdateMainCamPosForThisProductType() {
  GameObject* target = mainCamPosForGeneralMode;
  if (IsVehicleStandSection(productMode)) target = mainCamPosForVehicleMode;
  if (productMode == ProductMode::Bodyguards) target = mainCamPosForGuardMode;
  Camera* cam = Camera::main(context());
  if (!target || !cam) return;
  GameObject& c = cam->gameObject();
  // The camera is freed from its parent with its world pose kept, so a moving parent cannot
  // disturb the slide. It turns to the new rotation at once, while the position takes
  // cameraMoveSeconds.
  c.transform().SetParent(nullptr, true);
  c.transform().SetRotation(target->transform().rotation());
  // A slide still running from the previous section would pull against the new one.
  context().tweens().Cancel(cameraTween_);
  cameraTween_ = context().tweens().Move(&c, target->transform().position(), cameraMoveSeconds);
}

void ShopController::ShowGunFigures(const std::string& gunId) {
  DataModel* dm = DataModel::instance();
  const GunInfo* info = dm ? dm->GetGunConfig(gunId) : nullptr;
  // An id without gun data leaves the widget showing what it showed before.
  if (gunPropsWidget && info) gunPropsWidget->SetGun(*info);
}

// ---- selecting ---------------------------------------------------------------------------------

void ShopController::OnShopItemButtonClick(ShopItem& item) {
  // Recorded before anything is shown, since the row marks, the buttons and a later purchase all
  // read it. What follows only tries the item on; nothing is bought or stored here.
  lastSelectedShopItem = &item;
  const std::string id = item.id;
  switch (productMode) {
    case ProductMode::WeaponsCat1:
    case ProductMode::WeaponsCat2:
      EquipPreviewGun(id);
      ShowGunFigures(id);
      break;
    case ProductMode::Players: ReplaceMenuPlayer(item); break;
    case ProductMode::Hats:
      if (auto* c = previewClothing()) c->WearHat(id);
      break;
    case ProductMode::Shoes:
      if (auto* c = previewClothing()) c->WearShoes(id);
      break;
    case ProductMode::Eyes:
      if (auto* c = previewClothing()) c->WearEyes(id);
      break;
    case ProductMode::Smiles:
      if (auto* c = previewClothing()) c->WearSmile(id);
      break;
    case ProductMode::Costumes:
      if (auto* c = previewClothing()) c->WearCostume(id);
      break;
    case ProductMode::Vehicles:
    case ProductMode::OtherVehicles: StartSequence(VehicleStand(id)); break;
    case ProductMode::Pets: StartSequence(AnimalStand(id, InventoryCategoryType::Pets)); break;
    case ProductMode::Horses: StartSequence(AnimalStand(id, InventoryCategoryType::Horses)); break;
    case ProductMode::Bodyguards: StartSequence(GuardStand(id)); break;
  }
  if (productMode == ProductMode::Bodyguards)
    RemoveVehicleStand();
  else if (IsVehicleStandSection(productMode))
    RemoveGuardStand();
  else {
    RemoveGuardStand();
    RemoveVehicleStand();
  }
  for (Weak<GameObject>& w : shopItemButtons)
    if (GameObject* g = w.get())
      if (auto* row = g->GetComponent<ShopItemButton>())
        row->SetSelected(row->item.get() == lastSelectedShopItem.get());
  // Selecting a character replaces the preview the item may have lived on.
  ShopItem* selected = lastSelectedShopItem.get();
  if (selected) ShowButtonsFor(*selected);
  UpdateMainCamPosForThisProductType();
}

// Chooses between three states. Locked shows neither button, only the level text, even for a
// bought item; bought and open shows apply; not bought and open shows buy with the price.
void ShopController::ShowButtonsFor(ShopItem& item) {
  if (PriceLabel) PriceLabel->SetText(item.IsBought() ? std::string() : std::to_string(item.price));
  const bool bought = item.IsBought();
  const bool locked = item.IsLocked();
  if (BuyButton) BuyButton->gameObject().SetActive(!bought && !locked);
  if (ApplyButton) ApplyButton->gameObject().SetActive(bought && !locked);
  // Brings back the normal caption after ApplyBought has changed it to say that the item is
  // applied.
  if (ApplyBtnLabel) ApplyBtnLabel->SetText(LocalizatioManager::GetStringByKey("apply"));
  if (LockLabel) {
    LockLabel->gameObject().SetActive(locked);
    LockLabel->SetText(Said("Opens at level ", "Откроется на уровне ") + std::to_string(item.openingLevel));
  }
}

// ---- stands ------------------------------------------------------------------------------------

void ShopController::RemoveVehicleStand() {
  if (GameObject* g = shopCarHolder.get()) context().DestroyImmediate(g);
  shopCarHolder = nullptr;
  // The character returns only if the guard stand is empty too; otherwise it would appear beside
  // the bodyguard that has just replaced the vehicle.
  if (GameObject* p = playerShopPreview.get(); p && !guardHolder.get()) p->SetActive(true);
}

void ShopController::RemoveGuardStand() {
  if (GameObject* g = guardHolder.get()) context().DestroyImmediate(g);
  guardHolder = nullptr;
  // The same rule the other way round: a vehicle or animal still on its stand keeps the character
  // hidden.
  if (GameObject* p = playerShopPreview.get(); p && !shopCarHolder.get()) p->SetActive(true);
}

namespace {

// A model of a template on a stand: made asleep, stilled, then woken there.
GameObject* StandModel(Context& ctx, const std::string& templateName, GameObject* pivot, float scale) {
  // Null stands for both an empty and an unknown name, and the callers then leave the stand empty
  // and the character as it was.
  if (templateName.empty() || !ctx.templates().Exists(templateName)) return nullptr;
  GameObject* holder = ctx.CreateObject("StandHolder");
  holder->SetActive(false);
  GameObject* g = ctx.Instantiate(templateName, vec3(0.0f), mathf::kIdentity, &holder->transform());
  if (g) {
    MakeStill(*g);
    SetLayerDeep(*g, layer::Vehicles);
    // Multiplies the model's own scale instead of replacing it: 2 with a shop scale of 0.5 becomes
    // 1.
    g->transform().SetLocalScale(g->transform().localScale() * scale);
    if (pivot)
      PlaceOn(*g, pivot);
    else
      g->transform().SetParent(nullptr, true);
  }
  // The model has left the holder by now, so destroying it does not touch the model.
  ctx.DestroyImmediate(holder);
  if (g) {
    MakeStill(*g);
    // Still wheels hang where their suspension would hold them at rest, and
    // stand straight.
    std::vector<VehicleWheel*> wheels;
    g->GetComponentsInChildren(wheels, true);
    float lowest = 0.0f;
    bool any = false;
    for (VehicleWheel* w : wheels) {
      Transform& t = w->transform();
      // Each wheel is lowered by its rest length, from a local height of 0.5 to 0.2 when the
      // length is 0.3. This must come before the measuring below, which depends on where the
      // wheels end up.
      t.SetLocalPosition(t.localPosition() - vec3(0.0f, w->suspensionRestLength, 0.0f));
      const vec3 e = t.localEulerAngles();
      t.SetLocalEulerAngles(vec3(0.0f, e.y, e.z));
      const float bottom = t.position().y - w->radius;
      // The first wheel sets the value outright; starting from zero would give a wrong lowest
      // point when every wheel is above it. With bottoms at 0.7 and 0.8 and the pivot at 1.0, the
      // model is then raised by 0.3.
      lowest = any ? std::min(lowest, bottom) : bottom;
      any = true;
    }
    // On its wheels, on the plate.
    if (any && pivot)
      g->transform().SetPosition(g->transform().position() + vec3(0, pivot->transform().position().y - lowest, 0));
  }
  return g;
}

// The size is read from the prototype, and 1 is used without a ShopItem. The call is evaluated
// before StandModel tests the name, so it is also made with the empty name of a failed search.
float ShopScale(Context& ctx, const std::string& templateName) {
  GameObject* p = ctx.templates().Prototype(templateName);
  ShopItem* s = ShopOf(p);
  return s ? s->scaleForShop : 1.0f;
}

}  // namespace

// Takes the id by value, because the sequence outlives the call that started it and needs its own
// copy. Empties the stand, builds the new model and hides the character; a failed build returns
// before the character is hidden.
Sequence ShopController::VehicleStand(std::string shopId) {
  if (GameObject* old = shopCarHolder.get()) context().DestroyImmediate(old);
  DataModel* dm = DataModel::instance();
  if (!dm) co_return;
  // The drivable vehicles are catalogue templates; the others are sandbox ones.
  std::string name = TemplateWithShopId(dm->Vehicles, shopId);
  if (name.empty()) name = SandboxTemplate(*dm, shopId, nullptr);
  GameObject* g = StandModel(context(), name, shopCarPivot, ShopScale(context(), name));
  shopCarHolder = g;
  if (!g) co_return;
  if (GameObject* p = playerShopPreview.get()) p->SetActive(false);
  // During this frame another press may have removed or replaced the model, so it is fetched again
  // through the weak holder.
  co_await NextFrame{};
  // Back over the stand's centre, at the height of its wheels.
  if (GameObject* again = shopCarHolder.get(); again && shopCarPivot) {
    // Keeps the height StandModel worked out from the wheels and clears only the sideways offset:
    // (0.2, 0.35, 0.1) becomes (0, 0.35, 0).
    const float lift = again->transform().localPosition().y;
    again->transform().SetLocalPosition(vec3(0.0f, lift, 0.0f));
  }
}

// Uses the same holder as the vehicles, so RemoveVehicleStand clears animals as well. The search
// is limited to the given category, and the car pivot serves when there is no pet pivot.
Sequence ShopController::AnimalStand(std::string shopId, InventoryCategoryType category) {
  if (GameObject* old = shopCarHolder.get()) context().DestroyImmediate(old);
  DataModel* dm = DataModel::instance();
  if (!dm) co_return;
  const std::string name = SandboxTemplate(*dm, shopId, &category);
  GameObject* g = StandModel(context(), name, shopPetPivot ? shopPetPivot : shopCarPivot, ShopScale(context(), name));
  shopCarHolder = g;
  if (!g) co_return;
  if (GameObject* p = playerShopPreview.get()) p->SetActive(false);
  co_await NextFrame{};
  // Unlike a vehicle, an animal has no wheel height to keep, so its origin goes exactly onto the
  // pivot.
  if (GameObject* again = shopCarHolder.get()) again->transform().SetLocalPosition(vec3(0.0f));
}

// Works as the other stands do but with a holder of its own, which lets each removal check whether
// the other stand is still in use.
Sequence ShopController::GuardStand(std::string shopId) {
  if (GameObject* old = guardHolder.get()) context().DestroyImmediate(old);
  DataModel* dm = DataModel::instance();
  if (!dm) co_return;
  const std::string name = TemplateWithShopId(dm->Bodyguards, shopId);
  GameObject* g = StandModel(context(), name, shopBogyguardPivot, ShopScale(context(), name));
  guardHolder = g;
  if (!g) co_return;
  if (GameObject* p = playerShopPreview.get()) p->SetActive(false);
  co_await NextFrame{};
  if (GameObject* again = guardHolder.get()) again->transform().SetLocalPosition(vec3(0.0f));
}

// ---- buying and applying -------------------------------------------------------------------------

void ShopController::OmBuyBtnClick() {
  ShopItem* item = lastSelectedShopItem.get();
  if (!item) return;
  // A second press before the buttons change must not charge twice, and a
  // locked item is not for sale whatever the buttons show.
  if (item->IsBought()) {
    ApplyBought();
    return;
  }
  if (item->IsLocked()) return;
  // A refused purchase changes nothing here except opening the panel.
  if (!LocalStore::BuyItem(*item)) {
    if (NotEnoughMoneyPanel) NotEnoughMoneyPanel->SetActive(true);
    return;
  }
  // Must follow BuyItem, since ApplyBought ignores items that are not bought. A purchase is thus
  // put to use at once, without a press on apply.
  ApplyBought();
  if (BuyButton) BuyButton->gameObject().SetActive(false);
  if (ApplyButton) ApplyButton->gameObject().SetActive(true);
  if (PriceLabel) PriceLabel->SetText("");
  StatisticsManager::AddExp(item->experience);
  context().Get<Analytics>().Send("BuyGood", {{"goodId", item->id}});
  // Only the row of this item is redrawn, turning its price into the owned caption, so the list
  // keeps its other rows as they are.
  for (Weak<GameObject>& w : shopItemButtons)
    if (GameObject* g = w.get())
      if (auto* row = g->GetComponent<ShopItemButton>(); row && row->item.get() == item) row->SetData(*item);
}

void ShopController::OmApplyBtnClick() { ApplyBought(); }

// The one place where the shop writes the player's choices. It tests for ownership itself, so the
// apply button can call it directly, and applying the same item again just stores the same id.
void ShopController::ApplyBought() {
  ShopItem* item = lastSelectedShopItem.get();
  if (!item || !item->IsBought()) return;
  const std::string id = item->id;
  switch (productMode) {
    case ProductMode::WeaponsCat1:
    case ProductMode::WeaponsCat2:
      // Guns are stored per character, under the template name of the one on show, so each
      // character can have its own. Clothes are stored once for all.
      StorageController::SetPlayerSelectedGun(previewId_, id);
      ShowGunFigures(id);
      break;
    case ProductMode::Players: StorageController::SetSelectedPlayer(id); break;
    case ProductMode::Hats: StorageController::SetSelectedHat(id); break;
    case ProductMode::Shoes: StorageController::SetSelectedShoes(id); break;
    case ProductMode::Eyes: StorageController::SetSelectedEyes(id); break;
    case ProductMode::Smiles: StorageController::SetSelectedSmile(id); break;
    case ProductMode::Costumes: StorageController::SetSelectedCostume(id); break;
    default:
      // Being bought is what makes vehicles, animals and bodyguards available.
      break;
  }
  // Stays until the next item is selected, when ShowButtonsFor writes the normal caption again.
  if (ApplyBtnLabel) ApplyBtnLabel->SetText(Said("Applied", "Применено"));
}

// Keeps the label current after a purchase or a reward without the list being rebuilt. A negative
// balance is shown as 0.
void ShopController::OnCurrencyBalanceChanged(int balance) {
  if (BalanceLabel) BalanceLabel->SetText(std::to_string(std::max(0, balance)));
}

}  // namespace roost
