/*
 * Builds the shop at run time: the stands and camera points in the menu's yard, then the interface
 * with its section buttons, item list, weapon figures and buy and apply controls.
 * ShopScreen::Create does it in one pass and hands the finished labels, buttons and points to a
 * ShopController. From then on a button press goes to the controller, or to the screen for going
 * back and for free coins. The screen itself mostly handles showing and hiding: it hangs the main
 * camera on its camera point, releases it again and passes both events on to the controller.
 * Create has to run after the main menu screen is registered with the ScreenManager.
 */
#include "shop/shop_screen.h"

#include <string>
#include <vector>

#include "core/localized_label.h"
#include "menus/main_menu_screen.h"
#include "menus/zone_model_rotate.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/box_layout_group.h"
#include "platform/ui/content_size_fitter.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/vertical_layout_group.h"
#include "sandbox/sandbox_ui.h"
#include "screens/camera_pose.h"
#include "screens/screen_manager.h"
#include "shop/shop_controller.h"

namespace roost {

ROOST_COMPONENT_IMPL(ShopScreen)

using namespace sandbox_ui;

namespace {

// An alpha of 0.85 lets a little of the yard show through the panels.
const Color kPanel(0.12f, 0.16f, 0.23f, 0.85f);
const Color kGrey(0.54f, 0.59f, 0.66f, 1.0f);
const Color kBlue(0.29f, 0.61f, 0.91f, 1.0f);
const Color kGreen(0.36f, 0.77f, 0.42f, 1.0f);
const Color kAccent(1.0f, 0.76f, 0.24f, 1.0f);
const Color kRed(0.91f, 0.34f, 0.29f, 1.0f);
const Color kCream(1.0f, 0.96f, 0.76f, 1.0f);
const Color kDark(0.1f, 0.1f, 0.1f, 1.0f);

// One row of the table below. The mode serves twice: as the number in the button's object name and
// as the argument of OnBtnChangeMode.
struct Section {
  ProductMode mode;
  const char* caption;
  const char* russian;
};
// In the order a player looks for them.
constexpr Section kSections[] = {
    {ProductMode::WeaponsCat1, "GUNS", "ОРУЖИЕ"},
    {ProductMode::WeaponsCat2, "MELEE", "БЛИЖНИЙ БОЙ"},
    {ProductMode::Players, "CHARACTERS", "ПЕРСОНАЖИ"},
    {ProductMode::Hats, "HATS", "ШЛЯПЫ"},
    {ProductMode::Shoes, "SHOES", "ОБУВЬ"},
    {ProductMode::Eyes, "EYES", "ГЛАЗА"},
    {ProductMode::Smiles, "BEAKS", "КЛЮВЫ"},
    {ProductMode::Costumes, "COSTUMES", "КОСТЮМЫ"},
    {ProductMode::Vehicles, "VEHICLES", "ТРАНСПОРТ"},
    {ProductMode::OtherVehicles, "OTHER VEHICLES", "ДРУГОЙ ТРАНСПОРТ"},
    {ProductMode::Pets, "PETS", "ПИТОМЦЫ"},
    {ProductMode::Horses, "HORSES", "ЛОШАДИ"},
    {ProductMode::Bodyguards, "BODYGUARDS", "ТЕЛОХРАНИТЕЛИ"},
};

// A caption in the interface language: English as written, Russian given.
Text* Tr(Text* t, const char* russian) {
  // Null passes straight through, so a lookup can be wrapped in the call without a check of its
  // own.
  if (!t) return t;
  const std::string english = t->text;  // the label writes its text as it comes
  auto* l = t->gameObject().AddComponent<LocalizedLabel2>();
  l->englishText = english;
  l->russianText = russian;
  l->saveMyFont = true;
  l->Refresh();
  return t;
}

// Returns the button's caption, so a caller can go on to style it, as the buy button does with its
// colour.
Text* Tr(Button* b, const char* russian) { return Tr(b->gameObject().GetComponentInChildren<Text>(true), russian); }

// The position is set after parenting and is a world position: a caller that wants a place
// relative to the parent adds the parent's position itself, as the player pivot does.
GameObject* Point(Context& ctx, const char* name, GameObject* parent, vec3 pos, vec3 euler) {
  GameObject* g = ctx.CreateObject(name, parent ? &parent->transform() : nullptr);
  g->transform().SetPosition(pos);
  g->transform().SetRotation(mathf::Euler(euler.x, euler.y, euler.z));
  return g;
}

// One row of the weapon panel: a translated caption on the left and an empty value on the right.
// Only the value label is returned, since the caption never changes afterwards. y counts from the
// panel's top edge, so rows further down are more negative; the callers step by 34 for rows 32
// high, which leaves a gap of 2.
Text* Figure(Context& ctx, GameObject* panel, const char* name, const char* caption, const char* russian, float y) {
  Tr(Label(Element(ctx, "Caption", panel, vec2(0, 1), vec2(160, 32), vec2(16, y)), caption, 20, kCream,
           TextAnchor::MiddleLeft),
     russian);
  return Label(Element(ctx, name, panel, vec2(1, 1), vec2(120, 32), vec2(-16, y)), "", 22, Color(1, 1, 1, 1),
               TextAnchor::MiddleRight);
}

}  // namespace

void ShopScreen::Describe(TypeBuilder<ShopScreen>& t) {
  t.Inherit<BaseScreen>()
      .Field("CameraPosForThisScreen", &ShopScreen::CameraPosForThisScreen)
      .Field("playerPosForThisScreen", &ShopScreen::playerPosForThisScreen);
  DescribeScreen(t);
  t.Method("OnFreeCoinsBtn", &ShopScreen::OnFreeCoinsBtn);
}

// Returns null and builds nothing without a ScreenManager or a main menu screen, or when a shop
// screen is already registered. A second call therefore cannot add a second set of stands.
ShopScreen* ShopScreen::Create(Context& ctx) {
  ScreenManager* sm = ScreenManager::instance();
  if (!sm || !sm->mainMenuScreen || sm->shopScreen) return nullptr;
  // The shop becomes a sibling of the main menu, so hiding the menu does not hide it. Only a menu
  // without a parent gets the shop as its own child.
  GameObject* parent = sm->mainMenuScreen->transform().parent()
                           ? &sm->mainMenuScreen->transform().parent()->gameObject()
                           : &sm->mainMenuScreen->gameObject();

  // ---- the world: stands and camera points in the menu's yard ----
  GameObject* stands = ctx.CreateObject("ShopStands");
  GameObject* playerPivot = nullptr;
  if (GameObject* stand = ui::Find(ctx, "Stand")) {
    // The selected character takes the place of the menu's plain rooster.
    playerPivot = Point(ctx, "PlayerPivot", stand, stand->transform().position() + vec3(0, 0.35f, 0), vec3(0, -30, 0));
    if (GameObject* rooster = ui::Find(ctx, "Stand/Rooster")) rooster->SetActive(false);
    // The menu and its rotation zones must point at the new pivot, because the rooster they would
    // otherwise refer to has just been switched off.
    if (auto* menu = dynamic_cast<MainMenuScreen*>(sm->mainMenuScreen)) menu->characterModel = playerPivot;
    std::vector<ZoneModelRotate*> zones;
    parent->GetComponentsInChildren(zones, true);
    for (ZoneModelRotate* z : zones) z->model = playerPivot;
  } else {
    // Without a stand in the scene the character gets a fixed place among the shop's own stands,
    // and the menu is left as it was.
    playerPivot = Point(ctx, "PlayerPivot", stands, vec3(0, 0, 0.6f), vec3(0, 25, 0));
  }
  // Vehicles and animals share one place and angle, so a single plate serves both, and the loop
  // below leaves out the pet pivot. Moving one of the two pivots means moving the other or adding
  // a plate.
  GameObject* carPivot = Point(ctx, "CarPivot", stands, vec3(7.0f, 0.0f, 2.0f), vec3(0, 140, 0));
  GameObject* petPivot = Point(ctx, "PetPivot", stands, vec3(7.0f, 0.0f, 2.0f), vec3(0, 140, 0));
  GameObject* guardPivot = Point(ctx, "GuardPivot", stands, vec3(-4.5f, 0.0f, 2.0f), vec3(0, -30, 0));
  // The stands under the vehicles and the bodyguards: a round plate each.
  for (auto [pivot, size] : {std::pair{carPivot, 5.0f}, std::pair{guardPivot, 1.8f}}) {
    GameObject* plate = ctx.CreateObject("Plate", &stands->transform());
    plate->transform().SetPosition(pivot->transform().position() + vec3(0, -0.02f, 0));
    plate->transform().SetLocalScale(vec3(size, 0.04f, size));
    auto* mr = plate->AddComponent<MeshRenderer>();
    mr->mesh = "Cylinder";
    mr->color = Color(1.0f, 0.76f, 0.24f, 1.0f);
  }
  // The camera points are turned by 180 degrees to look back at the stands along z. The vehicle
  // camera at z 11.8 is 9.8 in front of its stand at z 2, the bodyguard camera at z 7 only 5 in
  // front. Moving a stand means moving its camera point too.
  GameObject* general = Point(ctx, "CamGeneral", stands, vec3(0.8f, 1.45f, 4.4f), vec3(8, 180, 0));
  GameObject* vehicle = Point(ctx, "CamVehicle", stands, vec3(9.4f, 3.2f, 11.8f), vec3(12, 180, 0));
  GameObject* guard = Point(ctx, "CamGuard", stands, vec3(-3.3f, 1.7f, 7.0f), vec3(8, 180, 0));

  // ---- the interface ----
  GameObject* root = Element(ctx, "ShopScreen", parent, vec2(0.5f), vec2(0.0f));
  root->GetComponent<RectTransform>()->Stretch();
  auto* s = root->AddComponent<ShopScreen>();
  // On the stands, which are always there: the menu shows the preview too.
  auto* c = stands->AddComponent<ShopController>();
  s->controller = c;
  s->CameraPosForThisScreen = general;
  s->playerPosForThisScreen = playerPivot;
  c->menuPlayerPivot = playerPivot;
  c->shopCarPivot = carPivot;
  c->shopPetPivot = petPivot;
  c->shopBogyguardPivot = guardPivot;
  c->mainCamPosForGeneralMode = general;
  c->mainCamPosForVehicleMode = vehicle;
  c->mainCamPosForGuardMode = guard;
  // The button handlers hold weak references and check them on each click. The controller lives on
  // the stands, not under the interface, so either can be destroyed before the other.
  Weak<ShopController> ctl(c);
  Weak<ShopScreen> self(s);

  Tr(Label(Element(ctx, "Title", root, vec2(0, 1), vec2(260, 60), vec2(24, -12)), "SHOP", 44, Color(1, 1, 1, 1),
           TextAnchor::MiddleLeft),
     "МАГАЗИН");

  GameObject* sections = Element(ctx, "Sections", root, vec2(0, 1), vec2(190, 560), vec2(20, -76));
  // Offsets from the column's middle. Thirteen sections at a step of 43 run from 260 down to 260 -
  // 12 * 43 = -256, inside the column's half height of 280. A fourteenth would land at -299,
  // outside it.
  float y = 260.0f;
  for (const Section& sec : kSections) {
    const int mode = static_cast<int>(sec.mode);
    Tr(MakeButton(
           ctx, (std::string("Section") + std::to_string(mode)).c_str(), sections, vec2(0.5f), vec2(180, 36),
           vec2(0, y), sec.caption, kBlue,
           [ctl, mode] {
             if (ShopController* x = ctl.get()) x->OnBtnChangeMode(mode);
           },
           17),
       sec.russian);
    y -= 43.0f;
  }

  // The list: a masked view whose content grows with its entries.
  GameObject* list = Element(ctx, "List", root, vec2(0, 1), vec2(340, 560), vec2(225, -76));
  list->AddComponent<Image>()->color = kPanel;
  list->AddComponent<RectMask>();
  GameObject* content = Element(ctx, "Content", list, vec2(0.5f, 1.0f), vec2(340, 0));
  {
    // Anchored to the full width of the list's top edge with the pivot at the top, the content
    // grows downwards and the first entry stays in place. A zero sizeDelta makes it exactly as
    // wide as the list.
    RectTransform* rt = content->GetComponent<RectTransform>();
    rt->anchorMin = vec2(0, 1);
    rt->anchorMax = vec2(1, 1);
    rt->pivot = vec2(0.5f, 1);
    rt->sizeDelta = vec2(0, 0);
    auto* v = content->AddComponent<VerticalLayoutGroup>();
    v->spacing = 6;
    v->paddingLeft = v->paddingRight = v->paddingTop = v->paddingBottom = 6;
    // Entries keep their own heights, and a short list is not spread out over the view. The fitter
    // then sets the content's height from the entries, which gives the scroll view its range.
    v->childControlHeight = false;
    v->childForceExpandHeight = false;
    content->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
  }
  auto* scroll = list->AddComponent<ScrollRect>();
  scroll->content = content->GetComponent<RectTransform>();
  scroll->horizontal = false;
  scroll->movementType = MovementType::Clamped;
  scroll->scrollSensitivity = 40.0f;
  c->scrollViewContent = content;

  // Balance and free coins, top right.
  GameObject* balance = Element(ctx, "Balance", root, vec2(1, 1), vec2(280, 64), vec2(-24, -20));
  balance->AddComponent<Image>()->color = kPanel;
  Tr(Label(Element(ctx, "Caption", balance, vec2(0, 0.5f), vec2(120, 50), vec2(10, 0)), "COINS", 22, kCream), "МОНЕТЫ");
  c->BalanceLabel = Label(Element(ctx, "Value", balance, vec2(1, 0.5f), vec2(150, 50), vec2(-14, 0)), "0", 32, kAccent,
                          TextAnchor::MiddleRight);
  Button* freeCoins = MakeButton(ctx, "FreeCoinsBtn", root, vec2(1, 1), vec2(280, 56), vec2(-24, -96), "FREE COINS",
                                 Color(0.91f, 0.64f, 0.24f, 1), [self] {
                                   if (ShopScreen* x = self.get()) x->OnFreeCoinsBtn();
                                 });
  Tr(freeCoins, "МОНЕТЫ ДАРОМ");

  // The weapon figures, right middle.
  GameObject* props = Element(ctx, "GunProps", root, vec2(1, 0.5f), vec2(300, 210), vec2(-24, 50));
  props->AddComponent<Image>()->color = kPanel;
  // Only the title and four figures are filled in here. The upgrade button, its texts and the
  // preview gun container stay null, so code that uses them has to check first.
  auto* gp = props->AddComponent<GunPropsWidget>();
  gp->gunTitle = Label(Element(ctx, "GunTitle", props, vec2(0.5f, 1), vec2(280, 40), vec2(0, -26)), "", 26);
  gp->currentLevel = Figure(ctx, props, "Level", "Level", "Уровень", -66);
  gp->damage = Figure(ctx, props, "Damage", "Damage / s", "Урон / с", -100);
  gp->firerate = Figure(ctx, props, "Firerate", "Shots / s", "Выстрелов / с", -134);
  gp->accurancy = Figure(ctx, props, "Accuracy", "Accuracy", "Точность", -168);
  c->gunPropsWidget = gp;

  // Price, buy and apply, bottom right.
  c->PriceLabel = Label(Element(ctx, "Price", root, vec2(1, 0), vec2(280, 50), vec2(-24, 104)), "", 34, kAccent);
  c->LockLabel =
      Label(Element(ctx, "LockText", root, vec2(1, 0), vec2(360, 50), vec2(-24, 40)), "", 28, Color(1, 0.6f, 0.55f, 1));
  c->LockLabel->gameObject().SetActive(false);
  // Buy and Apply take the same corner, size and offset, and the lock text overlaps them. Showing
  // more than one at a time would draw them over each other.
  c->BuyButton = MakeButton(ctx, "BuyBtn", root, vec2(1, 0), vec2(280, 72), vec2(-24, 24), "BUY", kAccent, [ctl] {
    if (ShopController* x = ctl.get()) x->OmBuyBtnClick();
  });
  Tr(c->BuyButton, "КУПИТЬ")->color = kDark;
  c->ApplyButton = MakeButton(ctx, "ApplyBtn", root, vec2(1, 0), vec2(280, 72), vec2(-24, 24), "Apply", kGreen, [ctl] {
    if (ShopController* x = ctl.get()) x->OmApplyBtnClick();
  });
  // This caption gets no LocalizedLabel2, unlike the other buttons. The controller holds the label
  // instead and can change its text without a translation label writing over it.
  c->ApplyBtnLabel = c->ApplyButton->gameObject().GetComponentInChildren<Text>(true);

  Tr(MakeButton(ctx, "BackBtn", root, vec2(0, 0), vec2(180, 56), vec2(20, 14), "BACK", kGrey,
                [self] {
                  if (ShopScreen* x = self.get()) x->OnBackButtonClick();
                }),
     "НАЗАД");

  // Over everything of the screen.
  GameObject* money = Element(ctx, "NotEnoughMoneyPanel", root, vec2(0.5f), vec2(580, 240));
  money->AddComponent<Image>()->color = kRed;
  auto* nem = money->AddComponent<roost::NotEnoughMoneyPanel>();
  Tr(Label(Element(ctx, "Text", money, vec2(0.5f, 1), vec2(540, 70), vec2(0, -24)), "Not enough coins", 40),
     "Не хватает монет");
  Tr(Label(Element(ctx, "Hint", money, vec2(0.5f, 1), vec2(540, 40), vec2(0, -96)), "Get more with FREE COINS", 24,
           kCream),
     "Ещё монеты: МОНЕТЫ ДАРОМ");
  Weak<roost::NotEnoughMoneyPanel> panel(nem);
  Tr(MakeButton(ctx, "OkBtn", money, vec2(0.5f, 0), vec2(200, 60), vec2(0, 26), "OK", kGrey,
                [panel] {
                  if (auto* p = panel.get()) p->OnOkClick();
                }),
     "ОК");
  // The controller gets the whole panel object rather than the component, so it can be activated
  // while hidden.
  money->SetActive(false);
  c->NotEnoughMoneyPanel = money;

  root->SetActive(false);
  // Registered last, when everything is wired. This also makes the check at the top refuse a
  // further call.
  sm->shopScreen = s;
  return s;
}

// The same move as in OnShow, so the view is set whichever of the two comes first.
void ShopScreen::Start() { MoveMainCameraTo(context(), CameraPosForThisScreen); }

// The camera is placed first and then parented to the camera point, so it follows that point while
// the shop is open. The controller comes last and finds the general view already set.
void ShopScreen::OnShow() {
  BaseScreen::OnShow();
  MoveMainCameraTo(context(), CameraPosForThisScreen);
  if (Camera* cam = Camera::main(context()); cam && CameraPosForThisScreen)
    cam->transform().SetParent(&CameraPosForThisScreen->transform(), true);
  if (controller) controller->OnShow();
}

void ShopScreen::OnHide() {
  BaseScreen::OnHide();
  // Undoes the parenting from OnShow; otherwise the camera would stay tied to the shop's point on
  // the next screen.
  if (Camera* cam = Camera::main(context())) cam->transform().SetParent(nullptr, true);
  if (controller) {
    controller->OnHide();
    controller->OnLeaveShop();
  }
}

// Does nothing when no free coins screen is registered.
void ShopScreen::OnFreeCoinsBtn() {
  ScreenManager* sm = ScreenManager::instance();
  if (sm && sm->freeMoneyScreen) sm->ShowScreen(sm->freeMoneyScreen);
}

}  // namespace roost
