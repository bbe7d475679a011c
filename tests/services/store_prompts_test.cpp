/*
 * Checks what the main menu makes of a configuration document fetched over HTTP: the update
 * prompt, the ads pause, the banner and the list of other games. The rate prompt, which depends on
 * counted menu starts instead, is tested at the end. Documents are put together as text and placed
 * on a local server before the menu exists, because the menu sends its request in its first
 * frames. The tests then wait for the requests to end, look windows up by their path and press
 * their buttons. Choices that must outlast a visit are checked by leaving the menu and loading it
 * again.
 */
#include "services/store_prompts.h"

#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "services/network_manager.h"
#include "services/remote_config.h"
#include "services_fixture.h"

using namespace roost;
using namespace roost::test;

namespace {

// Object paths in the menu scene. Shown() gives false for a path that finds nothing, so after a
// rename the checks for hidden windows would still pass.
const char* kPrompt = "MenuCanvas/UpdateChecker/Prompt";
const char* kBanner = "MenuCanvas/NewGameBanner/Window";
const char* kOthers = "MenuCanvas/OtherGames/Window";
const char* kRate = "MenuCanvas/RatePrompt/Window";

// The document a test serves: this game at version `v`, another game, and
// a banner for it.
std::string Document(const std::string& apps, const std::string& extra = "") {
  // Both parts go in as raw JSON text, unescaped and unchecked, which lets a case write wrong
  // types. `apps` is the inside of the array: "7" with "\"Pad\": 1" gives {"Apps": [7], "Pad": 1}.
  return R"({"Apps": [)" + apps + "]" + (extra.empty() ? "" : ", " + extra) + "}";
}

// A server with the pictures, the document `make` writes for it, and a
// main menu that has fetched it.
struct Loaded {
  // Declared before the menu, so it is destroyed after it and stands as long as the menu can send
  // requests.
  std::unique_ptr<ServicesServer> server = std::make_unique<ServicesServer>();
  std::unique_ptr<ServicesMenu> menu;
  explicit Loaded(const std::function<std::string(ServicesServer&)>& make,
                  const std::function<void(ServicesServer&)>& files = {}) {
    EXPECT_TRUE(server->Start());
    server->SetFile("other.png", PngBytes(32, 32), "image/png");
    server->SetFile("banner.png", PngBytes(64, 40), "image/png");
    // Runs after the two standard pictures, so it can add to them or replace them. `make` gets the
    // started server because the document needs the addresses of its files.
    if (files) files(*server);
    server->SetFile("config.json", make(*server));
    menu = std::make_unique<ServicesMenu>(server->FileUrl("config.json"));
    // This says that a text has arrived, not that it can be parsed: the "not JSON" case passes
    // here as well.
    EXPECT_TRUE(StepGameUntil(*menu->ctx, [] { return NetworkManager::LoadedDocument() != nullptr; }));
    // The pictures can be asked for only once the document has named them, so a second wait is
    // needed, then two frames to show them.
    StepUntilQuiet(*menu->ctx);
    menu->ctx->StepFrames(2);
  }
  Context& ctx() { return *menu->ctx; }
};

// The document with ICON and IMAGE standing for the server's two pictures.
std::string WithPictures(std::string doc, ServicesServer& server) {
  // Replaces only the first match of each word, and the keys "Icon" and "Image" differ in case and
  // stay. In the list of 1000 apps just one entry gets a real address, which is why the test finds
  // one icon beside many buttons.
  for (auto [from, to] : {std::pair<std::string, std::string>{"ICON", server.FileUrl("other.png")},
                          {"IMAGE", server.FileUrl("banner.png")}})
    if (size_t at = doc.find(from); at != std::string::npos) doc.replace(at, from.size(), to);
  return doc;
}

}  // namespace

TEST(RemoteConfiguration, EachKeyHasItsEffect) {
  const std::string other = R"({"Id": "games.other", "Name": "Other game", "Icon": "ICON",
                                "UrlAndroid": "https://example.org/other", "UrlIOS": "https://example.org/ios"})";
  const std::string banner =
      R"("NewGameBanner": {"IsActive": true, "Id": "games.other", "gameTitle": "Hen Racer",
                           "AndroidUrl": "https://example.org/hen", "Image": "IMAGE"})";
  // One document and the state it must lead to. `pauseSet` is apart from `pause` because a pause
  // of 0 s can be set, as in the case without AdsPauseTime.
  struct Case {
    const char* what;
    std::string document;
    bool prompt;
    bool pauseSet;
    int pause;
    bool banner;
    int otherButtons;
  };
  std::string many;
  // A thousand copies with one Id: equal entries are not merged, so the buttons run up to the cap.
  for (int i = 0; i < 1000; ++i) many += (i ? ", " : "") + other;
  // The prompt needs a numeric v_and above this game's 1: 2 brings it up; 1, 0 and the text "99"
  // do not, and v_ios does not count here. A pause of 1e40 is cut to the maximum. Invalid UTF-8
  // spoils the whole document, or its v_and of 5 would bring up the prompt.
  Case cases[] = {
      {"a list longer than any real one", Document(many), false, false, 0, false, static_cast<int>(kMaxRemoteApps)},
      {"newer version", Document(R"({"Id": "games.roost", "v_and": 2})", R"("AdsPeriod": 1, "AdsPauseTime": 90)"), true,
       true, 90, false, 0},
      {"equal version", Document(R"({"Id": "games.roost", "v_and": 1})"), false, false, 0, false, 0},
      {"older version", Document(R"({"Id": "games.roost", "v_and": 0, "v_ios": 9})"), false, false, 0, false, 0},
      {"pause without its key", Document(R"({"Id": "games.roost", "v_and": 1})", R"("AdsPeriod": true)"), false, true,
       0, false, 0},
      {"no entry for this game", Document(other, R"("AdsPeriod": 1, "AdsPauseTime": 30)"), false, false, 0, false, 1},
      {"banner and another game", Document(R"({"Id": "games.roost", "v_and": 1}, )" + other, banner), false, false, 0,
       true, 1},
      {"banner for this very game",
       Document("", R"("NewGameBanner": {"IsActive": true, "Id": "games.roost", "AndroidUrl": "https://e.org/x"})"),
       false, false, 0, false, 0},
      {"banner switched off",
       Document("", R"("NewGameBanner": {"IsActive": false, "Id": "games.x", "AndroidUrl": "https://e.org/x"})"), false,
       false, 0, false, 0},
      {"banner opening a script",
       Document("", R"~("NewGameBanner": {"IsActive": true, "Id": "games.x", "AndroidUrl": "javascript:alert(1)"})~"),
       false, false, 0, false, 0},
      {"wrong types everywhere",
       R"({"Apps": {"Id": "games.roost"}, "AdsPeriod": 1, "AdsPauseTime": "ninety", "NewGameBanner": [true]})", false,
       false, 0, false, 0},
      {"wrong types inside the apps",
       Document(R"(7, "x", {"Id": 5, "v_and": 99}, {"Id": "games.roost", "v_and": "99"})",
                R"("AdsPeriod": 1, "AdsPauseTime": 1e40)"),
       false, true, kMaxAdsPauseSeconds, false, 0},
      {"invalid UTF-8", "{\"Apps\": [{\"Id\": \"games.roost\", \"v_and\": 5, \"Name\": \"\xff\xfe\"}]}", false, false,
       0, false, 0},
      {"not an object", "[1, 2, 3]", false, false, 0, false, 0},
      {"not JSON", "<html>Service unavailable</html>", false, false, 0, false, 0},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    Loaded l([&](ServicesServer& server) { return WithPictures(c.document, server); });
    ContextScope s(l.ctx());
    EXPECT_EQ(l.menu->Shown(kPrompt), c.prompt);
    EXPECT_EQ(RemoteAdsPause::Current().set, c.pauseSet);
    EXPECT_EQ(RemoteAdsPause::Current().seconds, c.pause);
    EXPECT_EQ(l.menu->Shown(kBanner), c.banner);
    GameObject* list = ui::Find(l.ctx(), "MenuCanvas/OtherGames/Window/List");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->transform().childCount(), c.otherButtons);
    // The window shows exactly when it has a button, so an empty list leaves no empty frame
    // behind.
    EXPECT_EQ(l.menu->Shown(kOthers), c.otherButtons > 0);
    if (c.banner) {
      EXPECT_EQ(ui::TextOf(l.ctx(), "MenuCanvas/NewGameBanner/Window/Title"), "Hen Racer");
      auto* b = l.ctx().FindObjectOfType<NewGameBanner>();
      EXPECT_TRUE(b->preview().loaded()) << "the preview picture is fetched and shown";
    }
    if (c.otherButtons > 0) {
      auto* w = l.ctx().FindObjectOfType<AdsWidget>();
      ASSERT_EQ(w->icons().size(), 1u);
      EXPECT_TRUE(w->icons()[0]->loaded());
    }
  }
}

TEST(RemoteConfiguration, ButtonsOpenOnlyTheDocumentsWebAddresses) {
  Loaded l([](ServicesServer&) {
    return Document(
        R"({"Id": "games.roost", "v_and": 3}, {"Id": "games.a", "Name": "A", "UrlAndroid": "https://example.org/a"},
           {"Id": "games.b", "Name": "B", "UrlAndroid": "file:///etc/passwd"})",
        R"("NewGameBanner": {"IsActive": true, "Id": "games.a", "gameTitle": "A",
                             "AndroidUrl": "https://example.org/a"})");
  });
  Context& ctx = l.ctx();
  ContextScope s(ctx);

  ASSERT_TRUE(l.menu->Shown(kPrompt));
  ASSERT_TRUE(ui::Press(ctx, "MenuCanvas/UpdateChecker/Prompt/Box/UpdateBtn"));
  ASSERT_FALSE(l.menu->opened().empty());
  // The address comes from the game's own settings; the document's entry for this game names none.
  EXPECT_EQ(l.menu->opened().back(), ctx.Get<GameSettings>().gameUrlAndroid);
  ASSERT_TRUE(ui::Press(ctx, "MenuCanvas/UpdateChecker/Prompt/Box/NoThanksBtn"));
  EXPECT_FALSE(l.menu->Shown(kPrompt));

  GameObject* list = ui::Find(ctx, "MenuCanvas/OtherGames/Window/List");
  // Three entries but two buttons: the game does not list itself. The one with the file address
  // still gets its button, which then opens nothing.
  ASSERT_EQ(list->transform().childCount(), 2);
  const size_t before = l.menu->opened().size();
  ASSERT_TRUE(ui::Press(ctx, "MenuCanvas/OtherGames/Window/List/OtherGameButton(Clone)"));
  ASSERT_EQ(l.menu->opened().size(), before + 1);
  EXPECT_EQ(l.menu->opened().back(), "https://example.org/a");
  // Both buttons carry the same object name, so a path finds the first one. The second is reached
  // by its index and clicked through its event.
  list->transform().GetChild(1)->gameObject().GetComponent<Button>()->onClick.Raise();
  EXPECT_EQ(l.menu->opened().size(), before + 1) << "a file address from the document is never opened";
  EXPECT_EQ(ui::TextOf(ctx, "MenuCanvas/OtherGames/Window/List/OtherGameButton(Clone)/Label"), "A");
  ASSERT_TRUE(ui::Press(ctx, "MenuCanvas/OtherGames/Window/CloseBtn"));
  EXPECT_FALSE(l.menu->Shown(kOthers));
  EXPECT_TRUE(AdsWidget::dontShowOnThisSession());

  // The banner's try button opens the game and the banner stays away, also
  // when the menu starts again.
  ASSERT_TRUE(l.menu->Shown(kBanner));
  ASSERT_TRUE(ui::Press(ctx, "MenuCanvas/NewGameBanner/Window/TryBtn"));
  EXPECT_EQ(l.menu->opened().back(), "https://example.org/a");
  // The key is "HasTried" followed by the Id of the banner's game, so trying one game does not
  // hide a banner for another.
  EXPECT_EQ(Prefs().GetInt("HasTriedgames.a"), 1);
  EXPECT_FALSE(l.menu->Shown(kBanner));
  // The reload tells three kinds of dismissal apart: the banner is gone by its stored key, the
  // list by a flag for the session, and the prompt's "no thanks" holds only until the next start.
  l.menu->ReloadMenu();
  EXPECT_FALSE(l.menu->Shown(kBanner));
  EXPECT_FALSE(l.menu->Shown(kOthers)) << "closed for the rest of the session";
  EXPECT_TRUE(l.menu->Shown(kPrompt)) << "the update prompt comes back at each start of the menu";
}

TEST(RemoteConfiguration, PicturesAreCappedAndMustBePictures) {
  struct Case {
    const char* file;
    bool loaded;
  } cases[] = {
      {"banner.png", true}, {"huge.png", false}, {"wide.png", false}, {"text.png", false}, {"none.png", false}};
  for (const Case& c : cases) {
    Loaded l(
        [&](ServicesServer& server) {
          return Document("", R"("NewGameBanner": {"IsActive": true, "Id": "games.a", "gameTitle": "A",
                                 "AndroidUrl": "https://e.org/a", "Image": ")" +
                                  server.FileUrl(c.file) + "\"}");
        },
        [](ServicesServer& server) {
          // The noise keeps this file big, as its 700 x 700 x 4 = 1960000 bytes hardly shrink. The
          // next one is 2000 pixels wide but at most 32000 bytes unpacked, so it is the width that
          // must stop it. The text has a picture's content type only, and "none.png" is never
          // placed on the server.
          server.SetFile("huge.png", PngBytes(700, 700, true), "image/png");
          server.SetFile("wide.png", PngBytes(2000, 4), "image/png");
          server.SetFile("text.png", "not a picture at all", "image/png");
        });
    ContextScope s(l.ctx());
    auto* b = l.ctx().FindObjectOfType<NewGameBanner>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->preview().loaded(), c.loaded) << c.file;
    // Both flags are checked, since a fetch still under way would be neither loaded nor failed.
    EXPECT_EQ(b->preview().failed(), !c.loaded) << c.file;
    EXPECT_EQ(b->previewImage->sprite.empty(), !c.loaded) << c.file;
    EXPECT_TRUE(l.menu->Shown(kBanner)) << "the banner stands without its picture: " << c.file;
  }
}

TEST(RemoteConfiguration, FailedFetchesLeaveEveryDefault) {
  ServicesServer server;
  ASSERT_TRUE(server.Start());
  // Each document asks for version 9, so taking any of them would bring up the update prompt. Its
  // absence below is therefore a real sign.
  server.SetFile("broken.json", Document(R"({"Id": "games.roost", "v_and": 9})"), "application/json", 500);
  server.SetFile("slow.json", Document(R"({"Id": "games.roost", "v_and": 9})"));
  // The padding alone is as long as the cap, so the JSON around it carries the document over.
  server.SetFile("long.json", Document(R"({"Id": "games.roost", "v_and": 9})",
                                       R"("Pad": ")" + std::string(NetworkManager::kMaxDocumentBytes, 'x') + "\""));
  // Started only to get an address, then stopped before the cases run, so a connection to it is
  // refused.
  HttpTestServer closed;
  ASSERT_TRUE(closed.Start());
  const std::string refused = closed.Url("/config.json");
  closed.Stop();
  struct Case {
    const char* what;
    std::string url;
    int delayMs;
  } cases[] = {{"no address", "", 0},
               {"refused", refused, 0},
               {"500 answer", server.FileUrl("broken.json"), 0},
               {"time-out", server.FileUrl("slow.json"), 1500},
               {"longer than the cap", server.FileUrl("long.json"), 0},
               {"not a web address", "file:///etc/passwd", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set before the menu is made, because its constructor already runs frames that send the
    // request. 1500 ms against the time-out of 0.5 s makes that answer too late; the other cases
    // put the delay back to 0.
    server.delayMs = c.delayMs;
    ServicesMenu menu(c.url, "", "", 0.5f);
    EXPECT_TRUE(StepUntilQuiet(*menu.ctx));
    ContextScope s(*menu.ctx);
    EXPECT_EQ(NetworkManager::LoadedDocument(), nullptr);
    EXPECT_FALSE(menu.Shown(kPrompt));
    EXPECT_FALSE(menu.Shown(kBanner));
    EXPECT_FALSE(menu.Shown(kOthers));
    EXPECT_FALSE(RemoteAdsPause::Current().set);
  }
  server.delayMs = 0;
}

TEST(RatePrompt, EveryFifthStartOfTheMenuUntilNever) {
  ServicesMenu menu("");
  Context& ctx = *menu.ctx;
  ContextScope s(ctx);
  std::vector<int> shownAt;
  // The constructor has already loaded the menu once, which is start 1, so only the passes from 2
  // on reload it.
  for (int start = 1; start <= 15; ++start) {
    if (start > 1) menu.ReloadMenu();
    EXPECT_EQ(Prefs().GetInt("MenuLaunchesCount"), start);
    if (menu.Shown(kRate)) {
      shownAt.push_back(start);
      ASSERT_TRUE(ui::Press(ctx, std::string(kRate) + "/Box/LaterBtn"));
      EXPECT_FALSE(menu.Shown(kRate));
    }
  }
  EXPECT_EQ(shownAt, (std::vector<int>{5, 10, 15}));

  // From start 15, five reloads reach 20 and, after "yes", five more reach 25. So "yes" does not
  // end the asking; only "never" does.
  for (int i = 0; i < 5; ++i) menu.ReloadMenu();
  ASSERT_TRUE(menu.Shown(kRate));
  ASSERT_TRUE(ui::Press(ctx, std::string(kRate) + "/Box/YesBtn"));
  EXPECT_EQ(menu.opened().back(), ctx.Get<GameSettings>().gameUrlAndroid);
  for (int i = 0; i < 5; ++i) menu.ReloadMenu();
  ASSERT_TRUE(menu.Shown(kRate));
  ASSERT_TRUE(ui::Press(ctx, std::string(kRate) + "/Box/NeverBtn"));
  EXPECT_EQ(Prefs().GetInt("NeverAskRate"), 1);
  // The count stands at 25. Ten more starts would pass 30 and 35, so the loop would catch a prompt
  // that still came up.
  const int count = Prefs().GetInt("MenuLaunchesCount");
  for (int i = 0; i < 10; ++i) {
    menu.ReloadMenu();
    EXPECT_FALSE(menu.Shown(kRate));
  }
  EXPECT_EQ(Prefs().GetInt("MenuLaunchesCount"), count) << "no longer counted";
}

// Loading the menu over itself adds nothing to the count, so the constructor's load and these
// three make one start. ReloadMenu passes through the "Start" scene, and that makes the second.
TEST(RatePrompt, TheMenuLoadedTwiceInARowIsOneStart) {
  ServicesMenu menu("");
  ContextScope s(*menu.ctx);
  for (int i = 0; i < 3; ++i) {
    menu.ctx->scenes().LoadSceneNow("MainMenu");
    menu.ctx->StepFrames(2);
  }
  EXPECT_EQ(Prefs().GetInt("MenuLaunchesCount"), 1);
  menu.ReloadMenu();
  EXPECT_EQ(Prefs().GetInt("MenuLaunchesCount"), 2);
}
