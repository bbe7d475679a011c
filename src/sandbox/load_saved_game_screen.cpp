/*
 * Builds the saved games screen in code and fills it with a clickable row for each title
 * GameSavingManager returns. Create makes the fixed parts and leaves the screen inactive; OnShow
 * and Delete both go through CreateListOfSavedGames, which drops the old rows and makes new ones.
 * Clicks come back through weak references into Load or Delete, with the title as the key.
 */
#include "sandbox/load_saved_game_screen.h"

#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "sandbox/game_saving_manager.h"
#include "sandbox/sandbox_ui.h"
#include "screens/screen_manager.h"

namespace roost {

ROOST_COMPONENT_IMPL(LoadSavedGameScreen)

using namespace sandbox_ui;

void LoadSavedGameScreen::Describe(TypeBuilder<LoadSavedGameScreen>& t) {
  t.Inherit<BaseScreen>().Field("list", &LoadSavedGameScreen::list);
  DescribeScreen(t);
  t.Method("CreateListOfSavedGames", &LoadSavedGameScreen::CreateListOfSavedGames);
}

LoadSavedGameScreen* LoadSavedGameScreen::Create(Context& ctx) {
  ScreenManager* sm = ScreenManager::instance();
  if (!sm || !sm->mainMenuScreen) return nullptr;
  // The screen becomes a sibling of the main menu when that has a parent, otherwise its child.
  GameObject* parent = sm->mainMenuScreen->transform().parent()
                           ? &sm->mainMenuScreen->transform().parent()->gameObject()
                           : &sm->mainMenuScreen->gameObject();
  GameObject* root = Element(ctx, "LoadSavedGameScreen", parent, vec2(0.5f), vec2(0.0f));
  root->GetComponent<RectTransform>()->Stretch();
  root->AddComponent<Image>()->color = Color(0.07f, 0.09f, 0.13f, 0.94f);
  auto* s = root->AddComponent<LoadSavedGameScreen>();
  Label(Element(ctx, "Title", root, vec2(0.5f, 1), vec2(800, 60), vec2(0, -60)), "SAVED GAMES", 44);
  s->list = Element(ctx, "List", root, vec2(0.5f, 1), vec2(820, 520), vec2(0, -380));
  Weak<LoadSavedGameScreen> self(s);
  MakeButton(ctx, "BackButton", root, vec2(0, 1), vec2(160, 60), vec2(110, -60), "BACK", Color(0.3f, 0.3f, 0.35f, 1),
             [self] {
               if (LoadSavedGameScreen* x = self.get()) x->OnBackButtonClick();
             });
  root->SetActive(false);
  sm->loadSavedGameScreen = s;
  return s;
}

void LoadSavedGameScreen::OnShow() {
  BaseScreen::OnShow();
  CreateListOfSavedGames();
}

void LoadSavedGameScreen::CreateListOfSavedGames() {
  Context& ctx = context();
  for (Weak<GameObject>& r : rows)
    if (GameObject* g = r.get()) {
      // Unhooks the row's load action before the row goes. The "Empty" label has no Button, hence
      // the check.
      if (Button* b = g->GetComponent<Button>()) b->onClick.Clear();
      ctx.Destroy(g);
    }
  rows.clear();
  if (!list) return;
  const std::vector<std::string> titles = GameSavingManager::GetSavedGamesList();
  if (titles.empty()) {
    GameObject* empty = Element(ctx, "Empty", list, vec2(0.5f, 1), vec2(800, 60), vec2(0, -40));
    Label(empty, "No saved games yet: save one from the pause window of a sandbox match", 24,
          Color(0.8f, 0.8f, 0.8f, 1));
    // The label is tracked like a row so that the next rebuild removes it; RowTitles skips it
    // because it has no Button.
    rows.push_back(empty);
    return;
  }
  float y = -40;
  Weak<LoadSavedGameScreen> self(this);
  for (const std::string& title : titles) {
    Button* row = MakeButton(ctx, "Row", list, vec2(0.5f, 1), vec2(800, 64), vec2(0, y), title,
                             Color(0.2f, 0.45f, 0.75f, 1), [self, title] {
                               if (LoadSavedGameScreen* s = self.get()) s->Load(title);
                             });
    // The row's first child shows the title, the second deletes it.
    MakeButton(
        ctx, "DeleteButton", &row->gameObject(), vec2(1, 0.5f), vec2(110, 48), vec2(-62, 0), "DELETE",
        Color(0.75f, 0.2f, 0.2f, 1),
        [self, title] {
          if (LoadSavedGameScreen* s = self.get()) s->Delete(title);
        },
        20);
    rows.push_back(&row->gameObject());
    // Rows are 64 high with a gap of 10, so they sit at -40, -114, -188 and so on.
    y -= 74;
  }
}

// Reads the titles back from the first Text under each row, so the title label must stay ahead of
// the DELETE label.
std::vector<std::string> LoadSavedGameScreen::RowTitles() const {
  std::vector<std::string> out;
  for (const Weak<GameObject>& r : rows)
    if (GameObject* g = r.get(); g && g->GetComponent<Button>())
      if (Text* t = g->GetComponentInChildren<Text>()) out.push_back(t->text);
  return out;
}

void LoadSavedGameScreen::Load(const std::string& title) { GameSavingManager::LoadIntoNewRoom(title); }

// The title may belong to the clicked button's own handler, which the rebuild destroys, so it is
// not used after that.
void LoadSavedGameScreen::Delete(const std::string& title) {
  GameSavingManager::RemoveGame(title);
  CreateListOfSavedGames();
}

}  // namespace roost
