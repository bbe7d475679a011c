/*
 * Checks the path of a saved scene: capture into a SavedGameInfo, writing as text, storing under a
 * title, reading back, and rebuilding in a new room. The document tests need no running game and
 * cover exact output, tolerated variations and refused input. The store tests run in a sandbox
 * match and rely on two separate pieces of stored state, the list of titles and one document per
 * title. Reading gives either a complete saved game or an empty one, so a partly valid document
 * yields no objects.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "core/prefs.h"
#include "menus/main_menu_screen.h"
#include "platform/store/preference_store.h"
#include "sandbox/game_saving_manager.h"
#include "sandbox/inventary_widget.h"
#include "sandbox/load_saved_game_screen.h"
#include "sandbox/saved_game_document.h"
#include "sandbox_fixture.h"
#include "screens/screen_manager.h"

using namespace roost;
using namespace roost::test;

namespace {

// Builds one saved object for the tables below. The first two numbers are its category and its
// place in it, and an empty prefab name is allowed, which leaves those two to identify the object.
SavedObjectData Obj(uint8_t cat, uint8_t id, const char* prefab, vec3 p, vec3 r) {
  SavedObjectData o;
  o.categoryId = cat;
  o.id = id;
  o.templateName = prefab;
  o.position = p;
  o.eulerAngles = r;
  return o;
}

// ---- the document ------------------------------------------------------------------------------

TEST(SavedGameDocument, AFixtureSceneIsWrittenByteForByteAndReadsBack) {
  // Whole numbers are expected without a decimal part, as with -4 and 270, and the order of the
  // keys is part of the comparison.
  SavedGameInfo game{"My base game_07:15:42", "Plains", {Obj(0, 3, "Crate", {12.5f, 0.75f, -4}, {0, 270, 0})}};
  EXPECT_EQ(SavedGameDocument::Write(game),
            R"({"scene_name":"Plains","custom_game_title":"My base game_07:15:42","objects":[{"catId":0,"id":3,)"
            R"("prefab":"Crate","px":12.5,"py":0.75,"pz":-4,"rx":0,"ry":270,"rz":0}]})");
  // Covers the harder values: quotes that need escaping in a title, and floats whose text takes an
  // exponent, so 1e-05 is written as 1E-05 and 1.5e20 as 1.5E+20, while 123456.7 stays plain.
  SavedGameInfo two{"He said \"build\"",
                    "Village",
                    {Obj(2, 1, "Tower", {0.1f, 1e-05f, 123456.7f}, {359.5f, 0.25f, 90}),
                     Obj(7, 0, "Watermelon", {-3, 2, 1.5e20f}, {0, 0, 0})}};
  const std::string text = SavedGameDocument::Write(two);
  EXPECT_EQ(text,
            R"({"scene_name":"Village","custom_game_title":"He said \"build\"","objects":[)"
            R"({"catId":2,"id":1,"prefab":"Tower","px":0.1,"py":1E-05,"pz":123456.7,"rx":359.5,"ry":0.25,"rz":90},)"
            R"({"catId":7,"id":0,"prefab":"Watermelon","px":-3,"py":2,"pz":1.5E+20,"rx":0,"ry":0,"rz":0}]})");
  std::string error;
  SavedGameInfo back = SavedGameDocument::Read(text, &error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(back.gameTitle, two.gameTitle);
  EXPECT_EQ(back.sceneName, "Village");
  ASSERT_EQ(back.items.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(back.items[i].templateName, two.items[i].templateName);
    EXPECT_EQ(back.items[i].categoryId, two.items[i].categoryId);
    EXPECT_EQ(back.items[i].id, two.items[i].id);
    // Compared for exact equality, so the writer must give enough digits for each float to be read
    // back as the same value.
    EXPECT_EQ(back.items[i].position, two.items[i].position) << "floats come back exactly";
    EXPECT_EQ(back.items[i].eulerAngles, two.items[i].eulerAngles);
  }
  EXPECT_TRUE(SavedGameDocument::Read(SavedGameDocument::Write({"t", "Plains", {}}), &error).items.empty());
  EXPECT_EQ(error, "") << "an empty scene is a valid saved game";
}

TEST(SavedGameDocument, TolerantOfOldCommasAndNumbersAsText) {
  // The first row has commas before a closing bracket and brace, the second an exponent, the third
  // a number given as text with spaces round it and a prefab name with spaces and a "(Clone)"
  // suffix. All three must read as the same crate at 12.5.
  struct {
    const char* text;
    float px;
  } cases[] = {
      {R"({"scene_name":"Plains","custom_game_title":"a","objects":[{"catId":0,"id":0,"prefab":"Crate","px":12.5,"py":0,"pz":0,"rx":0,"ry":0,"rz":0,},]})",
       12.5f},
      {R"({"scene_name":"Plains","custom_game_title":"a","objects":[{"catId":0,"id":0,"prefab":"Crate","px":1.25E+01,"py":0,"pz":0,"rx":0,"ry":0,"rz":0}]})",
       12.5f},
      {R"J({"scene_name":"Plains","custom_game_title":"a","objects":[{"catId":0,"id":0,"prefab":" Crate (Clone)","px":" 12.5 ","py":0,"pz":0,"rx":0,"ry":0,"rz":0}]})J",
       12.5f},
  };
  for (auto& c : cases) {
    std::string error;
    SavedGameInfo g = SavedGameDocument::Read(c.text, &error);
    EXPECT_EQ(error, "") << c.text;
    ASSERT_EQ(g.items.size(), 1u) << c.text;
    EXPECT_EQ(g.items[0].position.x, c.px);
    EXPECT_EQ(g.items[0].templateName, "Crate");
  }
  // A ",]" inside a title is the title's, not a comma to drop.
  SavedGameInfo g = SavedGameDocument::Read(SavedGameDocument::Write({"odd ,] name ,}", "Plains", {}}));
  EXPECT_EQ(g.gameTitle, "odd ,] name ,}");
}

TEST(SavedGameDocument, MalformedDocumentsGiveTheEmptyResultWithAReason) {
  // A valid document that most rows below damage in one place, so a refusal can be put down to
  // that change.
  const std::string good = SavedGameDocument::Write({"t", "Plains", {Obj(0, 1, "Crate", {1, 2, 3}, {0, 90, 0})}});
  std::string huge = R"({"scene_name":"Plains","custom_game_title":"t","objects":[)";
  // Each of the 2500 entries is well formed by itself, so it is their number that has to be
  // refused.
  for (int i = 0; i < 2500; ++i)
    huge +=
        std::string(i ? "," : "") + R"({"catId":0,"id":0,"prefab":"Crate","px":0,"py":0,"pz":0,"rx":0,"ry":0,"rz":0})";
  huge += "]}";
  // Changes the first occurrence in a copy of the good document. The text searched for has to be
  // present, because std::string::replace throws when given the position of a failed search.
  auto replace = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  struct {
    const char* what;
    // A std::string and not a C string, as one row has a NUL in the middle and would otherwise end
    // there.
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"truncated", good.substr(0, good.size() / 2)},
      {"trailing garbage", good + "xyz"},
      {"two documents", good + good},
      {"not an object", "[1,2,3]"},
      {"scene name a number", replace("\"Plains\"", "7")},
      {"objects not a list", replace("[{", "{\"a\":[{").substr(0)},
      {"missing title", replace("\"custom_game_title\":\"t\",", "")},
      {"missing position", replace("\"py\":2,", "")},
      {"category a text", replace("\"catId\":0", "\"catId\":\"zero\"")},
      {"category out of range", replace("\"catId\":0", "\"catId\":300")},
      {"fractional id", replace("\"id\":1", "\"id\":1.5")},
      {"position not a number", replace("\"px\":1", "\"px\":\"far\"")},
      {"position true", replace("\"px\":1", "\"px\":true")},
      {"object a number", replace("[{", "[5,{")},
      {"too many objects", huge},
      {"NUL inside", good.substr(0, 10) + std::string(1, '\0') + good.substr(10)},
      {"deep nesting", std::string(300, '[') + std::string(300, ']')},
  };
  for (auto& c : cases) {
    std::string error;
    SavedGameInfo g = SavedGameDocument::Read(c.text, &error);
    EXPECT_NE(error, "") << c.what;
    // A reason alone is not enough: nothing read before the fault may be left in the result, even
    // where the title and scene came first and were valid.
    EXPECT_TRUE(g.gameTitle.empty() && g.sceneName.empty() && g.items.empty()) << c.what;
  }
}

// ---- titles and the store ----------------------------------------------------------------------

class SavedGamesStore : public SandboxMatch {};

TEST_F(SavedGamesStore, TitlesAreListedInOrderRefusedWhenUnsafeAndDeletedExactly) {
  ContextScope s(*game.ctx);
  // Saved in this order, with the list checked afterwards. "Farm" comes twice and must stay a
  // single entry in its first place, and "Big Farm" must not be taken for it. Refused are an empty
  // title, one containing the three bars, and names that are keys of other stored values.
  struct {
    const char* title;
    bool ok;
  } titles[] = {
      {"Farm", true},
      {"Big Farm", true},  // ends with another title: still its own entry
      {"He said \"go\"", true},
      {"Farm", true},  // again: one entry, the newer document
      {"", false},
      {"a|||b", false},
      {GameSavingManager::kTitlesKey, false},
      {"PlayerName", false},  // a key the game keeps a setting under
  };
  // Set before the loop so that there is a value to lose: documents share the store with the
  // settings, and a save under this title would overwrite it.
  Prefs().SetString("PlayerName", "Builder");
  for (auto& t : titles) {
    std::string error;
    EXPECT_EQ(GameSavingManager::SaveCurrentGameWithName(t.title, &error), t.ok) << t.title << ": " << error;
    if (!t.ok) { EXPECT_NE(error, "") << t.title; }
  }
  EXPECT_EQ(Prefs().GetString("PlayerName"), "Builder") << "a refused title loses no setting";
  EXPECT_EQ(GameSavingManager::GetSavedGamesList(), (std::vector<std::string>{"Farm", "Big Farm", "He said \"go\""}));
  EXPECT_EQ(GameSavingManager::GetSavedGame("He said \"go\"").gameTitle, "He said \"go\"");
  // Both the list entry and the stored document must go, while "Big Farm", which ends in the same
  // word, stays.
  GameSavingManager::RemoveGame("Farm");
  EXPECT_EQ(GameSavingManager::GetSavedGamesList(), (std::vector<std::string>{"Big Farm", "He said \"go\""}));
  EXPECT_FALSE(Prefs().HasKey("Farm"));
  // The name is a key in the store but not a listed title, so the removal must leave it alone.
  GameSavingManager::RemoveGame("PlayerName");
  EXPECT_EQ(Prefs().GetString("PlayerName"), "Builder") << "removing an unlisted title deletes no setting";
}

TEST_F(SavedGamesStore, ACorruptedOrUnknownSaveIsRefusedAndLosesNothing) {
  ContextScope s(*game.ctx);
  ASSERT_TRUE(GameSavingManager::SaveCurrentGameWithName("Good"));
  const std::string before = Prefs().GetString("Good");
  GameSavingManager::AddNewGameTitle("Broken");
  // Cutting the last three characters leaves the document unclosed. It is written straight to the
  // store under a listed title, since the normal save would write a complete one.
  Prefs().SetString("Broken", before.substr(0, before.size() - 3));
  // One known and one unknown template share this save. The known crate must not come through
  // alone, as the result below has to be empty.
  GameSavingManager::AddNewGameTitle("Alien");
  Prefs().SetString("Alien", SavedGameDocument::Write(
                                 {"Alien", "Plains", {Obj(0, 0, "Crate", {}, {}), Obj(0, 0, "UfoFromSpace", {}, {})}}));
  for (const char* t : {"Broken", "Alien", "NeverSaved"}) {
    // Cleared for each title, so that the message found belongs to this one and not to the one
    // before.
    game.ctx->log().ClearCaptured();
    SavedGameInfo g = GameSavingManager::GetSavedGame(t);
    EXPECT_TRUE(g.items.empty() && g.sceneName.empty()) << t;
    EXPECT_TRUE(LogHas(*game.ctx, "Saved game")) << t;
    EXPECT_FALSE(GameSavingManager::LoadIntoNewRoom(t)) << t;
  }
  EXPECT_EQ(Prefs().GetString("Good"), before);
  // The refused titles stay in the list: a failed read or load deletes nothing.
  EXPECT_EQ(GameSavingManager::GetSavedGamesList(), (std::vector<std::string>{"Good", "Broken", "Alien"}));
  // An empty prefab is found by its catalogue place; a place past the list is unknown.
  EXPECT_EQ(GameSavingManager::ResolveSpawnPrefabName(Obj(0, 0, "", {}, {})), "Crate");
  EXPECT_EQ(GameSavingManager::ResolveSpawnPrefabName(Obj(0, 200, "", {}, {})), "");
}

TEST(SavedGamesRestart, TheTitleListSurvivesARestartOfTheStore) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // directory.
  const auto dir = std::filesystem::temp_directory_path() / ("roost_saved_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  // The first pass writes and the second reads. The Context is created inside the loop and
  // destroyed at the end of each pass, so the second one can know the titles only from the files
  // in the directory.
  for (int run = 0; run < 2; ++run) {
    ContextOptions o;
    o.echoLog = false;
    Context ctx(o);
    BootGame(ctx, {.dataDir = dir, .dev = false});
    ContextScope s(ctx);
    if (run == 0) {
      GameSavingManager::AddNewGameTitle("One");
      GameSavingManager::SaveGameInPrefs("One", SavedGameDocument::Write({"One", "Plains", {}}));
      // Listed without a document, which shows that the list is stored on its own and does not
      // depend on the documents.
      GameSavingManager::AddNewGameTitle("Two");
    } else {
      EXPECT_EQ(GameSavingManager::GetSavedGamesList(), (std::vector<std::string>{"One", "Two"}));
      EXPECT_EQ(GameSavingManager::GetSavedGame("One").sceneName, "Plains");
    }
  }
  std::filesystem::remove_all(dir);
}

// ---- capture and restore -----------------------------------------------------------------------

TEST_F(SavedGamesStore, FiveObjectsSavedComeBackFromTheSavedGamesScreenInANewRoom) {
  const char* names[] = {"Crate", "Fence", "Sign", "Wall", "Barrel"};
  for (const char* n : names) {
    InventoryObject* o = CreateAndDrop(n);
    ASSERT_NE(o, nullptr) << n;
    ContextScope s(*game.ctx);
    // The player turns by 37 degrees after each object, so the five are set down in different
    // directions instead of on one spot.
    manager()->transform().Rotate(vec3(0, 37, 0));
  }
  // The objects get time to come to rest, so that the captured positions still hold when they are
  // compared after loading.
  game.Frames(60);
  std::vector<SavedObjectData> saved;
  {
    ContextScope s(*game.ctx);
    SavedGameInfo now = GameSavingManager::Capture("Five");
    ASSERT_EQ(now.items.size(), 5u);
    for (const SavedObjectData& d : now.items)
      for (int a = 0; a < 3; ++a) {
        // Angles are kept in one range, from 0 up to but not including 360, so a turn of -90 would
        // have to be stored as 270.
        EXPECT_GE(d.eulerAngles[a], 0.0f);
        EXPECT_LT(d.eulerAngles[a], 360.0f);
      }
    ASSERT_TRUE(GameSavingManager::SaveCurrentGameWithName("Five"));
    // Taken from the store and not from the capture, so the comparison at the end uses values that
    // have been through the written text.
    saved = GameSavingManager::GetSavedGame("Five").items;
    ASSERT_EQ(saved.size(), 5u);
    game.gc()->GoToMainMenu();
  }
  // Leaving takes several frames. The wait is bounded, and the check after it reports a menu that
  // did not come up instead of hanging.
  for (int i = 0; i < 300 && game.ctx->scenes().activeSceneName() != "MainMenu"; ++i) game.Frames(1);
  ASSERT_EQ(game.ctx->scenes().activeSceneName(), "MainMenu");
  game.Frames(5);
  {
    ContextScope s(*game.ctx);
    ScreenManager* sm = ScreenManager::instance();
    ASSERT_TRUE(sm && sm->loadSavedGameScreen) << "the menu has its saved games";
    // The main menu's button opens it, no longer "coming soon".
    MainMenuScreen* menu = game.ctx->FindObjectOfType<MainMenuScreen>();
    ASSERT_NE(menu, nullptr);
    menu->OnSavedGamesBtn();
    // The manager keeps the screen under a more general type, and the cast also proves that it is
    // the saved games screen.
    auto* screen = dynamic_cast<LoadSavedGameScreen*>(sm->loadSavedGameScreen);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->gameObject().activeInHierarchy());
    EXPECT_EQ(screen->RowTitles(), (std::vector<std::string>{"Five"}));
    screen->Load("Five");
  }
  // Waits for the character as well as the objects, since the room and the scene are rebuilt over
  // many frames.
  for (int i = 0; i < 600 && !(game.me() && CountObjects(*game.ctx) >= 5); ++i) game.Frames(1);
  EXPECT_EQ(game.ctx->scenes().activeSceneName(), "Plains");
  // Exactly five: more would mean that the saved objects were made twice.
  ASSERT_EQ(CountObjects(*game.ctx), 5);
  ContextScope s(*game.ctx);
  std::vector<InventoryObject*> now = game.ctx->FindObjectsOfType<InventoryObject>();
  for (const SavedObjectData& d : saved) {
    // The order of the rebuilt objects is not fixed, so each saved one is looked for by name and
    // place. The margin of 0.3 units leaves room for objects settling again.
    bool found = false;
    for (InventoryObject* o : now)
      if (o->prefabName() == d.templateName && glm::length(o->transform().position() - d.position) < 0.3f) found = true;
    EXPECT_TRUE(found) << d.templateName;
  }
  EXPECT_TRUE(GameConfigData::instance().savedGame.items.empty()) << "the pending objects are cleared once made";
}

}  // namespace

namespace {

TEST(SaveGamePanel, TheTitleIsTheNameAndTheTimeOnTheTwelveHourClock) {
  struct {
    int h, m, s;
    const char* title;
  } cases[] = {
      {19, 15, 42, "My base game_07:15:42"}, {0, 5, 9, "My base game_12:05:09"}, {12, 0, 0, "My base game_12:00:00"}};
  // Hour 19 becomes 07, while 0 and 12 both become 12, as the twelve-hour clock has no zero. Each
  // part has two digits, so 0:05:09 gives 12:05:09.
  for (auto& c : cases) EXPECT_EQ(SaveGamePanel::TitleFor("My base", c.h, c.m, c.s), c.title);
}

}  // namespace
