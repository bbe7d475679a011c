/*
 * Follows a player's role label from JSON rows to the players list, against a local HTTP server.
 * AddDirectory points a game at the server; the game enters a match, and opening the list sends
 * its own row up and fetches the rows again. Answers come in wall time, so the tests step frames
 * until a condition holds rather than for a fixed count. ListRows then tells what the player would
 * see, and the server's counters and stored rows tell what was sent. Calls that name no context,
 * such as PlayerMetaDirectory::Instance(), are made inside a ContextScope of the game they are
 * meant for.
 */
#include <chrono>

#include <gtest/gtest.h>

#include "core/prefs.h"
#include "match/online_fixture.h"
#include "match/player_row.h"
#include "match/players_list_widget.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_script.h"
#include "platform/web/http_client.h"
#include "services/player_meta_directory.h"
#include "services/player_meta_rows.h"
#include "support/services_server.h"

using namespace roost;
using namespace roost::test;

namespace {

// Points a game at the server and makes its directory (as the start-up does).
PlayerMetaDirectory* AddDirectory(Game& g, ServicesServer& server, const std::string& key = "") {
  // Address and key are written before the object is instantiated, so they are in place from the
  // directory's first frame.
  ContextScope s(*g.ctx);
  GameSettings& settings = g.ctx->Get<GameSettings>();
  settings.playerMetaUrl = server.Url("/");  // a trailing "/" is dropped
  settings.playerMetaApiKey = key.empty() ? server.apiKey : key;
  g.ctx->Instantiate("OnlineServices");
  return PlayerMetaDirectory::Instance();
}

// A request that has not been sent yet is not pending either, so several callers pair this with a
// server counter.
bool Quiet(Game& g) { return HttpClient::For(*g.ctx).pendingCount() == 0; }

// Steps one game (wall time passing) until `done`.
bool StepOne(Game& g, const std::function<bool()>& done, double seconds = 8.0) {
  // The deadline is on the wall clock, while each Step moves the game by 1/60 s however long it
  // took. `done` is asked before the first step and outside any scope opened here, so a condition
  // that needs a scope opens its own, as ListRows does.
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    g.ctx->Step(1.0f / 60.0f);
    // Leaves the server time to answer and keeps the game clock in check: at 2 ms or more a frame,
    // 8 s of waiting is at most 4000 frames, about 67 s of game time, which is less than the 120 s
    // fetch interval.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Copies of what one row shows, so that they can be compared after the scope is closed, even if
// the list is rebuilt meanwhile.
struct ListedRow {
  std::string id, role;
  bool roleShown = false, mine = false;
};
std::vector<ListedRow> ListRows(Game& g) {
  ContextScope s(*g.ctx);
  std::vector<ListedRow> out;
  PlayersListWidget* list = g.ctx->FindObjectOfType<PlayersListWidget>();
  // A missing widget gives the same empty result as a list without rows, so check the size before
  // indexing where that matters.
  if (!list) return out;
  for (PlayerRow* r : PlayerRow::RowsOf(list->allContainer))
    out.push_back({r->idLabel->text, r->roleLabel->text, r->roleLabel->gameObject().activeSelf(), r->highlighted()});
  return out;
}

// Goes through the HUD button as a player would. Opening the list is also what sets off the upload
// and one more download.
bool OpenList(Game& g) {
  ContextScope s(*g.ctx);
  return ui::Press(*g.ctx, "MatchHud/PlayersButton");
}

}  // namespace

TEST(PlayerMetaRows, KeysIgnoreCaseAndSpacesAndHostileRowsAreSkipped) {
  std::vector<PlayerMetaRow> rows;
  EXPECT_TRUE(ParsePlayerMetaRows("[]", rows));
  EXPECT_TRUE(rows.empty());
  // A top level that is no array, or an array cut off before its end, fails as a whole; bad
  // elements inside a good array do not, as the next call shows.
  for (const char* bad : {"", "{}", "null", "[", "\"rows\"", "[1,2"})
    EXPECT_FALSE(ParsePlayerMetaRows(bad, rows)) << bad;
  // Eight elements, of which two stay: the first row and "z", whose null role reads as an empty
  // one. Dropped are the bare 7, the null, the numeric nickname, the display numbers given as text
  // and as 1.5, and the nickname of 300 letters.
  EXPECT_TRUE(ParsePlayerMetaRows(
      R"([{"nickname":"Dev","role":"Admin","display_id":1,"device_id":"a"}, 7, null, {"nickname":5,"display_id":1},
          {"nickname":"x","display_id":"1"}, {"nickname":"y","display_id":1.5}, {"nickname":"z","display_id":2,
          "role":null}, {"nickname":")" +
          std::string(300, 'n') + R"(","display_id":1}])",
      rows));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].nickname, "z");
  EXPECT_EQ(rows[1].role, "");
  // The key drops outer spaces and tabs and folds letter case, for Cyrillic too, so folding byte
  // by byte would not do. The display number is part of it and keeps two players of one name
  // apart.
  EXPECT_EQ(PlayerMetaKey("  Dev\t", 3), PlayerMetaKey("dEV", 3));
  EXPECT_EQ(PlayerMetaKey("Петух", 1), PlayerMetaKey("пЕТУХ", 1));
  EXPECT_NE(PlayerMetaKey("Dev", 1), PlayerMetaKey("Dev", 2));
  // The outer spaces go and each quote inside the name gets a backslash, so the body keeps its
  // three fields and the name cannot add a role of its own.
  EXPECT_EQ(PlayerMetaUploadBody(R"( x","role":"admin )", 2, "d"),
            R"({"nickname":"x\",\"role\":\"admin","display_id":2,"device_id":"d"})");
}

// One game goes through the first download, the upload, a role given, rebuilds, a second claimant
// and the timed fetch. The steps share the server's running counters, so a request added early on
// shifts the numbers expected later.
TEST(PlayerMetaDirectory, UploadThenDownloadGivesTheRoleInThePlayersList) {
  ServicesServer server;
  ASSERT_TRUE(server.Start());
  Game g("Dev");
  PlayerMetaDirectory* dir = AddDirectory(g, server);
  ASSERT_NE(dir, nullptr);
  ASSERT_TRUE(g.PlayOffline(GameMode::PvP, "Dust"));
  ASSERT_TRUE(StepOne(g, [&] { return Quiet(g); }));
  EXPECT_EQ(server.downloads, 1) << "the first download at start";

  ASSERT_TRUE(OpenList(g));
  // The counters tell what reached the server, Quiet that the game has its answers. The list is
  // worth reading only after both.
  ASSERT_TRUE(StepOne(g, [&] { return server.uploads == 1 && server.downloads == 2 && Quiet(g); }));
  std::string device;
  {
    ContextScope s(*g.ctx);
    device = dir->deviceId();
    EXPECT_EQ(device.size(), 32u);
    EXPECT_EQ(Prefs().GetString(PlayerMetaDirectory::kDeviceIdKey), device) << "kept for this install";
  }
  ASSERT_EQ(server.UploadBodies().size(), 1u);
  // The upload names the player, the number and the device but no role: a game does not claim one
  // for itself.
  EXPECT_EQ(server.UploadBodies()[0], R"({"nickname":"Dev","display_id":1,"device_id":")" + device + "\"}");
  std::vector<ListedRow> rows = ListRows(g);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].id, "#1");
  EXPECT_TRUE(rows[0].roleShown);
  EXPECT_EQ(rows[0].role, "Player") << "no role given yet";

  // A keeper gives this device's row its role; the next download shows it.
  server.SetRole("Dev", 1, device, "Admin");
  {
    ContextScope s(*g.ctx);
    dir->RequestFetch();
  }
  ASSERT_TRUE(StepOne(g, [&] { return server.downloads == 3 && Quiet(g); }));
  g.Frames(2);
  rows = ListRows(g);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].role, "Admin");
  EXPECT_TRUE(rows[0].mine);

  // Ten rebuilds of the list send no other upload.
  for (int i = 0; i < 10; ++i) {
    // Rebuilds the list both directly and through the directory's event, as neither way may send
    // the row again.
    ContextScope s(*g.ctx);
    g.ctx->FindObjectOfType<PlayersListWidget>()->ShowPlayersList();
    dir->MetaUpdated.Raise();
  }
  g.Frames(30);
  EXPECT_EQ(server.uploads, 1);
  EXPECT_EQ(server.Rows().size(), 1u);

  // The same role given to another device's row of this name shows nothing
  // here; with two devices claiming the name, neither gets it.
  server.SetRole("Dev", 1, device, "");
  server.SetRole("Dev", 1, "ffffffffffffffffffffffffffffffff", "Admin");
  {
    ContextScope s(*g.ctx);
    dir->RequestFetch();
  }
  ASSERT_TRUE(StepOne(g, [&] { return server.downloads == 4 && Quiet(g); }));
  g.Frames(2);
  EXPECT_EQ(ListRows(g)[0].role, "Player");

  // The fetch loop downloads again once the interval has passed on the game clock.
  const int before = server.downloads;
  // Steps of 0.25 s cover 110 s of game time in 440 frames without waiting on the wall clock. The
  // marks at 110 s and 122 s stand on both sides of the 120 s interval; the room below it allows
  // for game time spent between the last download and t0.
  const double t0 = g.ctx->time().time;
  while (g.ctx->time().time < t0 + 110.0) g.ctx->Step(0.25f);
  g.Frames(5);
  EXPECT_EQ(server.downloads, before) << "not before 120 s";
  while (g.ctx->time().time < t0 + 122.0) g.ctx->Step(0.25f);
  // The long steps only make the request fall due; its answer needs wall time, hence StepOne.
  ASSERT_TRUE(StepOne(g, [&] { return server.downloads == before + 1 && Quiet(g); }));
  g.Frames(3);
  EXPECT_EQ(server.downloads, before + 1) << "the next one waits for the interval again";

  // The key and other devices' identifiers never reach the log.
  EXPECT_FALSE(g.ctx->log().Contains(server.apiKey));
  EXPECT_FALSE(g.ctx->log().Contains("ffffffffffffffffffffffffffffffff"));
}

TEST(PlayerMetaDirectory, NicknamesWithJsonOrMarkupStayNicknames) {
  // The first name would close the JSON string and add a role, the second carries markup. The
  // third has a backslash before its quote: escaping the quote alone would give two backslashes
  // and a quote, which ends the string early.
  for (const std::string nick : {R"(x","role":"admin)", "<b>Dev</b>", "Dev\\\",\"display_id\":9"}) {
    SCOPED_TRACE(nick);
    ServicesServer server;
    ASSERT_TRUE(server.Start());
    Game g(nick);
    AddDirectory(g, server);
    ASSERT_TRUE(g.PlayOffline(GameMode::PvP, "Dust"));
    ASSERT_TRUE(OpenList(g));
    // The list is opened without waiting for the first download, so only a lower bound is asked of
    // the downloads.
    ASSERT_TRUE(StepOne(g, [&] { return server.uploads == 1 && server.downloads >= 2 && Quiet(g); }));
    const std::vector<ServicesServer::Row> stored = server.Rows();
    ASSERT_EQ(stored.size(), 1u) << "the service took the upload as one row of three columns";
    EXPECT_EQ(stored[0].nickname, nick);
    EXPECT_EQ(stored[0].displayId, 1);
    EXPECT_EQ(stored[0].role, "");
    g.Frames(2);
    std::vector<ListedRow> rows = ListRows(g);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].role, "Player");
  }
}

TEST(PlayerMetaDirectory, FailuresAreSilentAndStillRefreshTheList) {
  ServicesServer server;
  ASSERT_TRUE(server.Start());
  Game g("Dev");
  // A key the service does not know: every request is refused with 401.
  PlayerMetaDirectory* dir = AddDirectory(g, server, "wrong-key-123");
  int updates = 0;
  {
    ContextScope s(*g.ctx);
    // The event is what refreshes the list, so it has to be raised after a refused request as
    // well.
    dir->MetaUpdated.Add([&] { ++updates; });
  }
  ASSERT_TRUE(g.PlayOffline(GameMode::PvP, "Dust"));
  ASSERT_TRUE(OpenList(g));
  // The server counts the upload although it refuses it, so the counter still marks the moment.
  ASSERT_TRUE(StepOne(g, [&] { return server.uploads == 1 && Quiet(g); }));
  EXPECT_GE(updates, 1);
  EXPECT_EQ(dir->rowCount(), 0u);
  EXPECT_EQ(ListRows(g)[0].role, "Player");
  EXPECT_FALSE(g.ctx->log().Contains("wrong-key-123"));

  // Without an address nothing is asked at all.
  Game quiet("Dev");
  {
    ContextScope s(*quiet.ctx);
    // Made without AddDirectory, so no address is set for this game.
    quiet.ctx->Instantiate("OnlineServices");
  }
  ASSERT_TRUE(quiet.PlayOffline(GameMode::PvP, "Dust"));
  ASSERT_TRUE(OpenList(quiet));
  quiet.Frames(10);
  EXPECT_EQ(HttpClient::For(*quiet.ctx).pendingCount(), 0u);
  {
    ContextScope s(*quiet.ctx);
    // The sent counters are needed too: a request that was sent and had already failed would also
    // leave nothing pending.
    EXPECT_EQ(PlayerMetaDirectory::Instance()->downloadsSent() + PlayerMetaDirectory::Instance()->uploadsSent(), 0);
  }
}

TEST(PlayerMetaDirectory, HostileAnswersLeaveTheDefaultRole) {
  ServicesServer server;
  ASSERT_TRUE(server.Start());
  Game g("Dev");
  PlayerMetaDirectory* dir = AddDirectory(g, server);
  ASSERT_TRUE(g.PlayOffline(GameMode::PvP, "Dust"));
  ASSERT_TRUE(OpenList(g));
  ASSERT_TRUE(StepOne(g, [&] { return server.uploads == 1 && Quiet(g); }));
  std::string device;
  {
    ContextScope s(*g.ctx);
    device = dir->deviceId();
  }
  // The one row that earns the role. Most cases below wrap it, change one thing in it or set
  // another row beside it.
  const std::string admin = R"({"nickname":"Dev","role":"Admin","display_id":1,"device_id":")" + device + "\"}";
  struct Case {
    const char* what;
    std::string body;
    const char* role;
  } cases[] = {
      {"the own row with its role", "[" + admin + "]", "Admin"},
      {"letter case and spaces of the nickname do not count",
       "[" + std::string(R"({"nickname":" dEV ","role":"Admin","display_id":1,"device_id":")") + device + "\"}]",
       "Admin"},
      {"an empty list", "[]", "Player"},
      {"an object", R"({"rows": [)" + admin + "]}", "Player"},
      {"not JSON", "<html>502</html>", "Player"},
      {"rows of the wrong types", R"([{"nickname":["Dev"],"role":"Admin","display_id":1},{"nickname":"Dev",
        "role":{"a":1},"display_id":"1"}])",
       "Player"},
      {"another device's row", R"([{"nickname":"Dev","role":"Admin","display_id":1,"device_id":"x"}])", "Player"},
      {"a role row without a device", R"([{"nickname":"Dev","role":"Admin","display_id":1,"device_id":""}])", "Player"},
      {"an impostor published the same name",
       "[" + admin +
           R"(,{"nickname":"Dev","role":null,"display_id":1,"device_id":"ffffffffffffffffffffffffffffffff"}])",
       "Player"},
      {"an answer over the size cap", "[" + std::string(3u << 20, ' ') + admin + "]", "Player"},
  };
  // All cases run in one game, so the empty list, coming after two "Admin" answers, also shows
  // that an old role does not linger. The last case is the good row behind 3 << 20 = 3145728
  // spaces, which leaves its length as the only ground for refusal.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server.AnswerDownloadsWith(c.body);
    {
      ContextScope s(*g.ctx);
      dir->RequestFetch();
    }
    // Quiet alone is enough only when the request is already pending as RequestFetch returns,
    // since StepOne asks before its first step.
    ASSERT_TRUE(StepOne(g, [&] { return Quiet(g); }));
    g.Frames(2);
    std::vector<ListedRow> rows = ListRows(g);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].roleShown);
    EXPECT_EQ(rows[0].role, c.role);
  }

  // A character whose shown name is not its owner's nickname gets no label.
  {
    ContextScope s(*g.ctx);
    server.AnswerDownloadsWith("[" + admin + "]");
    dir->RequestFetch();
  }
  ASSERT_TRUE(StepOne(g, [&] { return Quiet(g); }));
  {
    ContextScope s(*g.ctx);
    // Only the shown name changes; the owner's nickname stays "Dev". "Somebody" does not match,
    // and the call still fills in the default role; "DEV" matches because letter case does not
    // count.
    g.me()->playerInfo.name = "Somebody";
    std::string role;
    EXPECT_FALSE(dir->TryGetRole(*g.me(), {g.me()}, role));
    EXPECT_EQ(role, "Player");
    g.me()->playerInfo.name = "DEV";
    EXPECT_TRUE(dir->TryGetRole(*g.me(), {g.me()}, role));
    EXPECT_EQ(role, "Admin");
  }
}

TEST(PlayerMetaDirectory, RequestsNeverBlockAFrame) {
  ServicesServer server;
  ASSERT_TRUE(server.Start());
  // Longer than the two seconds of frames below, so no answer can arrive while they are timed.
  server.delayMs = 5000;
  // Held by pointer so that its end can be timed while the server still runs.
  auto game = std::make_unique<Game>("Dev");
  Game& g = *game;
  PlayerMetaDirectory* dir = AddDirectory(g, server);
  ASSERT_TRUE(g.PlayOffline(GameMode::PvP, "Dust"));
  ASSERT_TRUE(OpenList(g));
  // While the server sits on both requests, frames go on at their own pace.
  double slowest = 0.0;
  int frames = 0;
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(2)) {
    const auto t0 = std::chrono::steady_clock::now();
    g.ctx->Step(1.0f / 60.0f);
    // Keeps the worst frame, not the average, in which a single long wait could hide among many
    // short frames.
    slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    ++frames;
  }
  EXPECT_TRUE(dir->busy()) << "the answers are still out";
  EXPECT_GT(frames, 20);
  // Generous: a loaded machine is slow, a blocked frame waits 5 s.
  EXPECT_LT(slowest, 1.0);
  // The game ends with the requests under way: it does not wait for them.
  const auto t0 = std::chrono::steady_clock::now();
  // `g` and `dir` point into the game and must not be used from here on. About 2 s of the 5 s
  // delay are gone, so waiting for the answers would take some 3 s more and break the limit of 2
  // s.
  game.reset();
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 2.0);
}

class PlayerMetaOnline : public OnlineMatch {};

// Two games in one room share a nickname, so only the display number and the device can tell their
// rows apart, on the server and in both lists.
TEST_F(PlayerMetaOnline, TwoGamesWithOneNicknameKeepTheirRowsByDisplayNumber) {
  ServicesServer server;
  ASSERT_TRUE(server.Start());
  Game& a = NewGame("Rooster");
  Game& b = NewGame("Rooster");
  PlayerMetaDirectory* dirA = AddDirectory(a, server);
  PlayerMetaDirectory* dirB = AddDirectory(b, server);
  ASSERT_TRUE(EnterMatch(a, "meta", true, GameMode::PvP, "Dust"));
  ASSERT_TRUE(EnterMatch(b, "meta", false, GameMode::PvP, "Dust"));
  // Each game learns of the other player in its own time, so both are asked before the lists are
  // opened.
  auto seen = [](Game& g) {
    ContextScope s(*g.ctx);
    return g.gc() && g.gc()->AllPlayersNotDublicated().size() == 2;
  };
  ASSERT_TRUE(StepUntil([&] { return seen(a) && seen(b); }));
  ASSERT_TRUE(OpenList(a));
  ASSERT_TRUE(OpenList(b));
  ASSERT_EQ(ListRows(a).size(), 2u);
  ASSERT_EQ(ListRows(b).size(), 2u);
  ASSERT_TRUE(StepUntil([&] { return server.uploads == 2 && Quiet(a) && Quiet(b); }));
  std::string deviceA, deviceB;
  {
    ContextScope s(*a.ctx);
    deviceA = dirA->deviceId();
  }
  {
    ContextScope s(*b.ctx);
    deviceB = dirB->deviceId();
  }
  EXPECT_NE(deviceA, deviceB) << "each install makes its own";
  std::vector<ServicesServer::Row> stored = server.Rows();
  ASSERT_EQ(stored.size(), 2u);
  // Sorted by display number, so the order in which the server stored the rows does not matter.
  std::map<int, std::string> byId;
  for (const auto& r : stored) {
    EXPECT_EQ(r.nickname, "Rooster");
    byId[r.displayId] = r.deviceId;
  }
  EXPECT_EQ(byId[1], deviceA) << "the room's creator joined first";
  EXPECT_EQ(byId[2], deviceB);

  server.SetRole("Rooster", 1, deviceA, "Moderator");
  for (auto [g, d] : {std::pair{&a, dirA}, std::pair{&b, dirB}}) {
    ContextScope s(*g->ctx);
    d->RequestFetch();
  }
  // Waits for the labels themselves, not for a counter. A list that lacks the row gives an empty
  // role, which means waiting on.
  ASSERT_TRUE(StepUntil([&] {
    auto ra = ListRows(a), rb = ListRows(b);
    auto role = [](const std::vector<ListedRow>& rows, const char* id) {
      for (const ListedRow& r : rows)
        if (r.id == id) return r.role;
      return std::string();
    };
    return role(ra, "#1") == "Moderator" && role(rb, "#1") == "Moderator";
  }));
  for (Game* g : {&a, &b}) {
    for (const ListedRow& r : ListRows(*g)) {
      EXPECT_TRUE(r.roleShown);
      EXPECT_EQ(r.role, r.id == "#1" ? "Moderator" : "Player") << r.id;
      // Game a holds #1 and game b #2. For b's row "#2" both comparisons are false, and false ==
      // false gives the expected true.
      EXPECT_EQ(r.mine, (g == &a) == (r.id == "#1"));
    }
  }
  EXPECT_EQ(server.uploads, 2) << "one upload per game, however often the lists were rebuilt";
}
