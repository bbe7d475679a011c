/*
 * Builds and runs the in-match inventory, and the pause panel's form for saving the game. Create
 * lays out the window, and Start fills the category tabs and closes it; a tab then rebuilds the
 * item buttons, and an item click passes the template to the local PlayerInventaryManager. Each
 * accepted click raises a lock that refuses further clicks until a timer lifts it. The save form
 * builds a title from the typed name and the clock, and leaves the checks and the writing to
 * GameSavingManager.
 */
#include "sandbox/inventary_widget.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "core/data_model.h"
#include "core/game_config.h"
#include "core/game_mode_util.h"
#include "core/shop_item.h"
#include "hud/game_window.h"
#include "match/arena_script.h"
#include "menus/game_message_logger.h"
#include "platform/engine/instance.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/input_field.h"
#include "sandbox/game_saving_manager.h"
#include "sandbox/inventory_input_controller.h"
#include "sandbox/inventory_object.h"
#include "sandbox/player_inventary_manager.h"
#include "sandbox/sandbox_ui.h"

namespace roost {

ROOST_COMPONENT_IMPL(InventaryWidget)
ROOST_COMPONENT_IMPL(SaveGamePanel)

using namespace sandbox_ui;

namespace {

// An arena script, when there is one, decides for every category. Without it only Food depends on
// the game mode and the rest are allowed.
bool CategoryAllowed(InventoryCategoryType type) {
  if (ArenaScript* a = ArenaScript::instance()) return a->IsCategoryAllowed(type);
  return type != InventoryCategoryType::Food || GameModeUtil::AllowsFoodCategory(CurrentGameMode());
}

// An item without a ShopItem is not for sale and so counts as unlocked.
bool Locked(GameObject& proto) {
  ShopItem* s = proto.GetComponent<ShopItem>();
  return s && !s->IsBought();
}

// Match canvases are laid out against 3000 x 1440; the panel is drawn at
// this multiple of its 1280 x 720 sizes.
constexpr float K = 2.2f;
// Scales a size or position from the 1280 x 720 layout: Kv(980, 400) gives 2156 x 880.
vec2 Kv(float x, float y) { return vec2(x * K, y * K); }

const Color kPanel(0.08f, 0.1f, 0.14f, 0.92f);
const Color kTab(0.2f, 0.45f, 0.75f, 1.0f);
const Color kItem(0.93f, 0.9f, 0.82f, 1.0f);

}  // namespace

void InventaryWidget::Describe(TypeBuilder<InventaryWidget>& t) {
  t.Field("window", &InventaryWidget::window)
      .Field("categoriesTabsContainer", &InventaryWidget::categoriesTabsContainer)
      .Field("itemsContainer", &InventaryWidget::itemsContainer)
      .Field("loadingLockPanel", &InventaryWidget::loadingLockPanel)
      .Method("Show", &InventaryWidget::Show)
      .Method("CloseWidget", &InventaryWidget::CloseWidget)
      .Method("HideLoadingLock", &InventaryWidget::HideLoadingLock);
}

InventaryWidget* InventaryWidget::instance() { return Instance<InventaryWidget>::Get(); }

InventaryWidget* InventaryWidget::Create(Context& ctx) {
  GameObject* root = ui::CreateCanvas(ctx, "InventaryWidget", vec2(3000, 1440), 0.5f, 50);
  root->GetComponent<RectTransform>()->Stretch();
  auto* w = root->AddComponent<InventaryWidget>();
  GameObject* win = Element(ctx, "Window", root, vec2(0.5f, 0.5f), Kv(980, 400), Kv(0, 20));
  win->AddComponent<Image>()->color = kPanel;
  GameObject* title = Element(ctx, "Title", win, vec2(0.5f, 1), Kv(900, 44), Kv(0, -8));
  Label(title, "INVENTORY", 30 * K);
  // The button's handler may outlive the widget, so it holds a weak reference and does nothing
  // once the widget is gone.
  Weak<InventaryWidget> self(w);
  MakeButton(
      ctx, "CloseButton", win, vec2(1, 1), Kv(44, 44), Kv(-8, -8), "X", Color(0.75f, 0.2f, 0.2f, 1),
      [self] {
        if (InventaryWidget* x = self.get()) x->CloseWidget();
      },
      26 * K);
  w->categoriesTabsContainer = Element(ctx, "Tabs", win, vec2(0.5f, 1), Kv(940, 44), Kv(0, -60));
  w->itemsContainer = Element(ctx, "Items", win, vec2(0.5f, 1), Kv(940, 320), Kv(0, -114));
  // The lock covers the whole canvas with an almost clear image and starts switched off. It hangs
  // from the root, not the window, so it stays up when a pet click closes the window.
  GameObject* lock = Element(ctx, "LoadingLock", root, vec2(0.5f), vec2(0.0f));
  lock->GetComponent<RectTransform>()->Stretch();
  lock->AddComponent<Image>()->color = Color(0, 0, 0, 0.01f);
  lock->SetActive(false);
  w->loadingLockPanel = lock;
  InventoryInputController::Create(ctx, *root);
  w->window = win;
  // The game window gets the same panel to switch on and off; OnDestroy takes it back.
  if (GameWindow* gw = GameWindow::instance()) gw->inventaryWidget = win;
  return w;
}

void InventaryWidget::Awake() { Instance<InventaryWidget>::Set(this); }

void InventaryWidget::Start() {
  // The tabs and the first items are built while the window is still open, and only then is it
  // hidden.
  CreateCategories();
  CloseWidget();
}

void InventaryWidget::OnDestroy() {
  Instance<InventaryWidget>::Clear(this);
  // Cleared only while it still points at this widget's panel, so a newer widget's panel is left
  // in place.
  if (GameWindow* gw = GameWindow::instance(); gw && gw->inventaryWidget == window) gw->inventaryWidget = nullptr;
}

void InventaryWidget::Show() {
  // Works as a toggle: calling it with the window open closes it.
  if (window) window->SetActive(!window->activeSelf());
}

void InventaryWidget::CloseWidget() {
  if (window) window->SetActive(false);
}

// Looks at the whole hierarchy, so a window under a hidden parent counts as closed.
bool InventaryWidget::isOpen() const { return window && window->activeInHierarchy(); }

void InventaryWidget::HideLoadingLock() {
  if (loadingLockPanel) loadingLockPanel->SetActive(false);
}

bool InventaryWidget::locked() const { return loadingLockPanel && loadingLockPanel->activeSelf(); }

void InventaryWidget::CreateCategories() {
  const DataModel* dm = DataModel::instance();
  if (!dm || !categoriesTabsContainer) return;
  Context& ctx = context();
  // Old tabs go first, so calling this again does not stack a second row on top.
  for (Transform* c : categoriesTabsContainer->transform().children()) ctx.Destroy(&c->gameObject());
  float x = 2;
  const InventoryCategory* first = nullptr;
  for (const InventoryCategory& c : dm->InventoryCategories) {
    if (!CategoryAllowed(c.categoryType)) continue;
    if (!first) first = &c;
    Weak<InventaryWidget> self(this);
    // The tab keeps a pointer into the DataModel's list, so that list must not be rebuilt while
    // the tabs are alive.
    const InventoryCategory* cat = &c;
    MakeButton(
        ctx, "Tab", categoriesTabsContainer, vec2(0, 0.5f), Kv(112, 44), Kv(x, 0), c.name, kTab,
        [self, cat] {
          if (InventaryWidget* w = self.get()) w->CreateItems(*cat);
        },
        17 * K);
    // A tab is 112 wide with a gap of 6, so tabs start at 2, 120, 238 and so on. Categories that
    // are not allowed take no place.
    x += 118;
  }
  if (!dm->InventoryCategories.empty()) CreateItems(dm->InventoryCategories.front());
}

void InventaryWidget::CreateItems(const InventoryCategory& category) {
  Context& ctx = context();
  // The references are weak, so a button that is already gone is passed over.
  for (Weak<GameObject>& g : items)
    if (GameObject* o = g.get()) ctx.Destroy(o);
  items.clear();
  if (!itemsContainer) return;
  int n = 0;
  for (const TemplateRef& ref : category.items) {
    GameObject* proto = ref.prototype();
    // Templates another part of the game has not made yet are left out.
    InventoryObject* item = proto ? proto->GetComponent<InventoryObject>() : nullptr;
    if (!item || !CategoryAllowed(item->category)) continue;
    // Six to a row, counting only the items shown. With n = 7 the column is 1 and the row is 1,
    // which puts the button at x = 4 + 156 = 160, y = -104 before scaling.
    const int col = n % 6, row = n / 6;
    Weak<InventaryWidget> self(this);
    Weak<InventoryObject> what(item);
    Button* b = MakeButton(
        ctx, "Item", itemsContainer, vec2(0, 1), Kv(150, 96), Kv(4 + col * 156.0f, -row * 104.0f), proto->name, kItem,
        [self, what] {
          if (InventaryWidget* w = self.get()) w->OnItemClick(what.get());
        },
        20 * K);
    b->gameObject().GetComponentInChildren<Text>()->color = Color(0.1f, 0.1f, 0.1f, 1);
    // Items not yet bought are still listed, with a badge in the corner; OnItemClick refuses them.
    if (Locked(*proto)) {
      GameObject* lock = Element(ctx, "Lock", &b->gameObject(), vec2(1, 1), Kv(30, 30), Kv(-4, -4));
      lock->AddComponent<Image>()->color = Color(0.2f, 0.2f, 0.2f, 0.9f);
      Label(Element(ctx, "Text", lock, vec2(0.5f), Kv(30, 30)), "L", 18 * K);
    }
    items.push_back(&b->gameObject());
    ++n;
  }
}

// Reads the captions back from the live buttons, so the result is what the player sees, in display
// order.
std::vector<std::string> InventaryWidget::ItemTitles() const {
  std::vector<std::string> out;
  for (const Weak<GameObject>& g : items)
    if (GameObject* o = g.get())
      if (Text* t = o->GetComponentInChildren<Text>()) out.push_back(t->text);
  return out;
}

void InventaryWidget::OnItemClick(InventoryObject* item) {
  // The purchase is checked again at the click, so an item bought since the list was built works
  // at once, even with its badge still showing.
  if (!item || locked() || Locked(item->gameObject())) return;
  if (PlayerInventaryManager* m = PlayerInventaryManager::Local(context())) m->CreateItem(item);
  if (loadingLockPanel) loadingLockPanel->SetActive(true);
  // A timer left from an earlier click would lift the new lock too soon.
  CancelInvoke("HideLoadingLock");
  if (item->category == InventoryCategoryType::Pets) {
    // Pets have a lock time of their own and also close the window; other items leave it open for
    // the next pick.
    Invoke("HideLoadingLock", kPetBlockSeconds);
    CloseWidget();
  } else {
    Invoke("HideLoadingLock", kBlockSeconds);
  }
}

// ---- saving from the match ---------------------------------------------------------------------

void SaveGamePanel::Describe(TypeBuilder<SaveGamePanel>& t) {
  t.Field("input", &SaveGamePanel::input)
      .Field("status", &SaveGamePanel::status)
      .Method("OnSaveBtnClick", &SaveGamePanel::OnSaveBtnClick);
}

// Adds a 12-hour clock time to the typed name, so saves with the same name at different times get
// different titles. Hour 0 becomes 12 and hour 15 becomes 3: "Fort" at 15:04:09 gives "Fort
// game_03:04:09".
std::string SaveGamePanel::TitleFor(const std::string& typed, int hour24, int minute, int second) {
  int h = hour24 % 12;
  if (h == 0) h = 12;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, minute, second);
  return typed + " game_" + buf;
}

SaveGamePanel* SaveGamePanel::Create(Context& ctx, GameObject& pausePanel) {
  GameObject* parent = &pausePanel;
  for (Transform* c : pausePanel.transform().children())
    if (c->gameObject().name == "Box") parent = &c->gameObject();
  // The pause panel is laid out against 3000 x 1440; the box sits in the
  // right column under the gamepad's keys, clear of the keyboard's list.
  // Elements are placed by their anchor corner, so positions are margins.
  GameObject* root = Element(ctx, "SaveGamePanel", parent, vec2(1, 1), vec2(740, 110), vec2(-40, -700));
  root->AddComponent<Image>()->color = Color(0, 0, 0, 0.35f);
  auto* panel = root->AddComponent<SaveGamePanel>();
  GameObject* field = Element(ctx, "InputField", root, vec2(0, 0.5f), vec2(440, 84), vec2(16, 0));
  field->AddComponent<Image>()->color = Color(1, 1, 1, 1);
  GameObject* hint = Element(ctx, "Placeholder", field, vec2(0.5f), vec2(410, 84));
  Text* hintText = Label(hint, "Name of the game", 34, Color(0, 0, 0, 0.45f), TextAnchor::MiddleLeft);
  GameObject* value = Element(ctx, "Text", field, vec2(0.5f), vec2(410, 84));
  Text* valueText = Label(value, "", 34, Color(0, 0, 0, 1), TextAnchor::MiddleLeft);
  panel->input = field->AddComponent<InputField>();
  panel->input->textComponent = valueText;
  panel->input->placeholder = hintText;
  // Limits only what is typed; the time is added afterwards and CheckTitle measures the full
  // title.
  panel->input->characterLimit = static_cast<int>(GameSavingManager::kMaxTitleChars);
  Weak<SaveGamePanel> self(panel);
  MakeButton(
      ctx, "SaveButton", root, vec2(1, 0.5f), vec2(250, 84), vec2(-16, 0), "SAVE", Color(0.2f, 0.6f, 0.3f, 1),
      [self] {
        if (SaveGamePanel* p = self.get()) p->OnSaveBtnClick();
      },
      40);
  GameObject* status = Element(ctx, "Status", root, vec2(0.5f, 0), vec2(740, 50), vec2(0, -56));
  panel->status = Label(status, "", 28, Color(1, 0.9f, 0.6f, 1));
  return panel;
}

void SaveGamePanel::OnSaveBtnClick() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's own struct and not a shared one, so another thread's call
  // cannot change it.
  localtime_r(&now, &local);
  const std::string title = TitleFor(input ? input->text : std::string(), local.tm_hour, local.tm_min, local.tm_sec);
  std::string error;
  const bool ok = GameSavingManager::SaveCurrentGameWithName(title, &error);
  // The same line goes to the form and to the message log: the full title on success, otherwise
  // the reason GameSavingManager gave.
  const std::string line = ok ? "Saved \"" + title + "\"" : error;
  if (status) status->SetText(line);
  GameMessageLogger::Log(line);
  // The field is emptied only after a successful save, so a refused name stays there to be
  // corrected.
  if (ok && input) input->SetText("");
}

}  // namespace roost
