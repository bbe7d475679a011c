/*
 * Dresses the model by switching objects that sit under one container per slot. The Wear calls for
 * the slots share one routine, which finds the item by id and swaps it with the slot's remembered
 * object. Costumes differ: their container is found or created and filled by LoadCostumes, which
 * runs before each costume lookup. The remaining methods hide or show parts of the body for the
 * camera and for effects.
 */
#include "character/player_clothing_manager.h"

#include "core/data_model.h"
#include "core/shop_item.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/template_library.h"
#include "platform/engine/type_registry.h"
#include "platform/render/mesh_renderer.h"

namespace roost {

ROOST_COMPONENT_IMPL(PlayerClothingManager)

void PlayerClothingManager::Describe(TypeBuilder<PlayerClothingManager>& t) {
  t.Field("hatsContainer", &PlayerClothingManager::hatsContainer)
      .Field("shoesContainer", &PlayerClothingManager::shoesContainer)
      .Field("gunsContainer", &PlayerClothingManager::gunsContainer)
      .Field("beaksContainer", &PlayerClothingManager::beaksContainer)
      .Field("eyesContainer", &PlayerClothingManager::eyesContainer)
      .Field("costumesContainer", &PlayerClothingManager::costumesContainer)
      .Field("HeadContainer", &PlayerClothingManager::HeadContainer);
}

void PlayerClothingManager::Awake() { LoadCostumes(); }

// Looks at direct children only and skips those without a ShopItem; a null container gives an
// empty list.
std::vector<ShopItem*> PlayerClothingManager::ItemsOf(GameObject* container) {
  std::vector<ShopItem*> out;
  if (!container) return out;
  for (Transform* child : container->transform().children())
    if (auto* item = child->gameObject().GetComponent<ShopItem>()) out.push_back(item);
  return out;
}

namespace {
// Through the item, so a pair of boots takes its other shoe along.
void ShowWorn(GameObject* g, bool on) {
  if (!g) return;
  if (ShopItem* item = g->GetComponent<ShopItem>())
    item->Show(on);
  else
    g->SetActive(on);
}
}  // namespace

// The slot's remembered object comes in by reference, so one routine serves all slots. An id that
// matches nothing returns without a change, leaving the previous item on.
void PlayerClothingManager::Wear(GameObject* container, const std::string& id, GameObject*& last) {
  for (ShopItem* item : ItemsOf(container)) {
    if (item->id != id) continue;
    // Wearing the same item again skips the hiding step and simply shows it once more.
    if (last && last != &item->gameObject()) ShowWorn(last, false);
    last = &item->gameObject();
    ShowWorn(last, true);
    return;
  }
}

void PlayerClothingManager::WearHat(const std::string& id) { Wear(hatsContainer, id, lastHat); }
void PlayerClothingManager::WearShoes(const std::string& id) { Wear(shoesContainer, id, lastShoes); }
void PlayerClothingManager::WearEyes(const std::string& id) { Wear(eyesContainer, id, lastEyes); }
void PlayerClothingManager::WearSmile(const std::string& id) { Wear(beaksContainer, id, lastBeak); }

void PlayerClothingManager::WearCostume(const std::string& id) {
  LoadCostumes();
  // An empty id takes the costume off, whereas in the other slots it is looked up like any other
  // id.
  if (id.empty()) {
    ShowWorn(lastCostume, false);
    lastCostume = nullptr;
    return;
  }
  Wear(costumesContainer, id, lastCostume);
}

std::vector<ShopItem*> PlayerClothingManager::AllCostumes() {
  LoadCostumes();
  return ItemsOf(costumesContainer);
}

// May be called repeatedly: once the container has a child, it returns without building anything.
void PlayerClothingManager::LoadCostumes() {
  Context& ctx = context();
  if (!costumesContainer) {
    // The container belongs beside the shoes container; without one, it goes under this object.
    Transform* parent = shoesContainer ? shoesContainer->transform().parent() : nullptr;
    if (!parent) parent = &transform();
    Transform* found = parent->Find("Costumes");
    costumesContainer = found ? &found->gameObject() : ctx.CreateObject("Costumes", parent);
  }
  if (costumesContainer->transform().childCount() > 0) return;
  DataModel* dm = DataModel::instance();
  std::vector<std::string> names;
  if (dm)
    for (const TemplateRef& r : dm->CostumeItems)
      if (!r.empty()) names.push_back(r.name);
  // Without a catalogue list, whatever the "Costumes" folder holds.
  if (names.empty()) names = ctx.templates().Folder("Costumes");
  for (const std::string& name : names)
    if (GameObject* g = ctx.Instantiate(name, vec3(0.0f), mathf::kIdentity, &costumesContainer->transform())) {
      // "Costumes/C2" becomes "C2". With no slash, rfind returns npos, adding 1 wraps to 0, and
      // the whole name is kept.
      g->name = name.substr(name.rfind('/') + 1);  // a folder's template: no slash in the path of its item
      g->transform().SetLocalPosition(vec3(0.0f));
      // Each costume starts hidden, so none shows until Wear picks it.
      g->SetActive(false);
    }
  if (costumesContainer->transform().childCount() > 0) return;
  // Nothing to wear: the free default costume stands in.
  GameObject* placeholder = ctx.CreateObject("Costume_Default", &costumesContainer->transform());
  auto* item = placeholder->AddComponent<ShopItem>();
  item->id = "C1";
  item->price = 0;
  item->isFreeGood = true;
  placeholder->SetActive(false);
}

void PlayerClothingManager::HideHead() {
  if (HeadContainer) HeadContainer->SetActive(false);
}

void PlayerClothingManager::ShowHead() {
  if (HeadContainer) HeadContainer->SetActive(true);
}

void PlayerClothingManager::ShowOwnBody(bool show) {
  // What the wing holds stays: the weapons, and a grenade about to be thrown.
  Transform* guns = gunsContainer ? &gunsContainer->transform() : nullptr;
  Transform* hand = guns ? guns->parent() : nullptr;
  // Only the renderers are switched, so the active states set by Wear survive a change of view.
  for (MeshRenderer* r : gameObject().GetComponentsInChildren<MeshRenderer>(true)) {
    bool held = false;
    // Climbs from the renderer towards the root and stops at the guns container or at a
    // "HandGrenade" directly under that container's parent. Without a guns container nothing
    // counts as held.
    for (Transform* t = &r->transform(); t && !held; t = t->parent())
      held = t == guns || (hand && t->parent() == hand && t->gameObject().name == "HandGrenade");
    if (!held) r->SetEnabled(show);
  }
}

void PlayerClothingManager::HideAll(bool hide) {
  if (!HeadContainer) return;
  Transform* parent = HeadContainer->transform().parent();
  Transform* grand = parent ? parent->parent() : nullptr;
  if (!grand) return;
  // The roots are the first two children of the head container's grandparent, so the order of
  // children there matters. With fewer than two, only those present are switched.
  for (int i = 0; i < 2 && i < grand->childCount(); ++i) grand->GetChild(i)->gameObject().SetActive(!hide);
}

}  // namespace roost
