// The main menu, the room browser with rooms listed and the game-creation
// screen, drawn in a real window at a desktop and a phone size. The pictures
// must have real content: many colours, text-like detail. Set ROOST_SHOT_DIR
// to keep them.

#include <filesystem>
#include <set>

#include <gtest/gtest.h>
#include <imgui.h>

#include "boot/game_boot.h"
#include "core/prefs.h"
#include "core/storage.h"
#include "platform/engine/context.h"
#include "platform/engine/instance.h"
#include "platform/engine/scene_manager.h"
#include "platform/net/network_service.h"
#include "platform/render/bitmap.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_window.h"
#include "rooms/multiplayer_controller.h"
#include "screens/screen_manager.h"

using namespace roost;

namespace {

// A folder named in the environment wins, and an empty value counts as none. Otherwise the process
// id goes into the name, so that test processes running side by side do not share a folder, while
// repeated calls within one process give the same path.
std::string ShotDir() {
  if (const char* d = std::getenv("ROOST_SHOT_DIR"); d && *d) return d;
  return (std::filesystem::temp_directory_path() / ("roost_menus_gl_" + std::to_string(::getpid()))).string();
}

// Distinct colours, coarsely binned: a flat or empty frame has a handful.
size_t Colours(const Bitmap& img) {
  std::set<int> bins;
  // Looks at every second pixel in both directions, a quarter of the picture, which is enough for
  // counting colours.
  for (int y = 0; y < img.height; y += 2)
    for (int x = 0; x < img.width; x += 2) {
      const uint8_t* p = img.Pixel(x, y);
      // Keeps the top five bits of each channel and packs them into one number of 15 bits. The
      // pixel (255, 128, 7) gives 31, 16 and 0, which is 31744 + 512 + 0 = 32256. Small shifts in
      // shade mostly fall into the same bin, so smooth noise does not pass for detail.
      bins.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
    }
  return bins.size();
}

wire::RoomInfo Room(const std::string& name, GameMode mode, MapID map, uint8_t players, uint8_t max, bool locked) {
  wire::RoomInfo r;
  r.name = name;
  r.maxPlayers = max;
  r.playerCount = players;
  r.hasPassword = locked;
  // Mode and map travel as listed properties of the room, with the enum values stored as 32-bit
  // integers.
  r.listed = {{"mode", wire::Value(static_cast<int32_t>(mode))}, {"map", wire::Value(static_cast<int32_t>(map))}};
  return r;
}

// Opens a real window of the size given by the parameter, width first, boots the game in it and
// leaves it on the main menu. The context comes first and the window is created from it, so they
// are taken down in the opposite order.
class MenuShots : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  void SetUp() override {
    ContextOptions o;
    o.headless = false;
    o.echoLog = false;
    ctx = std::make_unique<Context>(o);
    ctx->log().SetCapture(true);
    WindowOptions w;
    w.width = GetParam().first;
    w.height = GetParam().second;
    w.vsync = false;
    w.resizable = false;
    window = Window::Create(*ctx, w);
    // Skipping here keeps the test body from running, but TearDown still runs, which is why it
    // checks the window before using it.
    if (!window) GTEST_SKIP() << "no display";
    BootGame(*ctx, {});
    UiSystem& ui = ctx->Get<UiSystem>();
    DrawUiInWindow(*window, ui);
    {
      ContextScope s(*ctx);
      // Stored before the menu scene loads, because the menu reads the name when it starts. With
      // 14 characters it is also one over the 13 that the menu keeps.
      Prefs().SetString(prefkey::PlayerName, "General KoKoKo");
    }
    ctx->scenes().LoadSceneNow("MainMenu");
    Frames(20);
    std::filesystem::create_directories(ShotDir());
  }
  void TearDown() override {
    // The drawer refers to the UI system inside the context, so it is taken off before the window
    // and the context go.
    if (window) window->SetUiDrawer(nullptr);
    window.reset();
    ctx.reset();
    if (!std::getenv("ROOST_SHOT_DIR")) std::filesystem::remove_all(ShotDir());
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) window->RunFrame(1.0f / 60);
  }
  void Shoot(const std::string& name) {
    const std::string path = ShotDir() + "/" + name + "_" + std::to_string(GetParam().first) + "x" +
                             std::to_string(GetParam().second) + ".png";
    // The request is served by the next frame drawn, so exactly one frame is run before the file
    // is checked. The picture is then read back from disk, which tests the written file and not
    // just the frame in memory.
    window->RequestScreenshot(path);
    window->RunFrame(1.0f / 60);
    ASSERT_TRUE(window->screenshotWritten()) << path;
    Bitmap img;
    std::string error;
    ASSERT_TRUE(LoadImageFile(path, img, error)) << error;
    // The binning allows up to 32768 different values, and an empty or flat frame yields only a
    // few, so 200 separates the two clearly.
    EXPECT_GT(Colours(img), 200u) << name << ": a real picture has many colours";
  }
  std::unique_ptr<Context> ctx;
  std::unique_ptr<Window> window;
};

}  // namespace

TEST_P(MenuShots, MainMenuRoomBrowserAndGameCreation) {
  ScreenManager* sm = Instance<ScreenManager>::Get(*ctx);
  ASSERT_NE(sm, nullptr);
  Shoot("main_menu");

  net::NetSession& session = net::NetworkService::For(*ctx).session();
  {
    ContextScope s(*ctx);
    // Offline mode lets the browser open without a server; its rooms are fed in by hand below.
    session.SetOfflineMode(true);
    sm->ShowScreen(sm->gameConnectionScreen);
  }
  Frames(3);
  const GameMode modes[] = {GameMode::TeamFight,         GameMode::PvP,      GameMode::Sandbox, GameMode::CaptureFlag,
                            GameMode::BattleRoyaleTeams, GameMode::Gathering};
  const char* names[] = {"KoKoKo'game", "Barnyard brawl",     "Build a coop", "Flags at dawn", "Royal rumble",
                         "Seed hunt",   "Angry Rooster'game", "Night shift",  "Chick party",   "Feather storm"};
  std::vector<wire::RoomInfo> rooms;
  // The different remainders mix the properties. Names repeat after ten with " 2" added, players
  // run from 1 to 9 so that no room is full, and rooms 1, 5, 9, 13 and 17 are locked. Room 11, for
  // example, is "Barnyard brawl 2", a Gathering on map 3 with 3 of 10 players and no password.
  for (int i = 0; i < 20; ++i)
    rooms.push_back(Room(names[i % 10] + std::string(i >= 10 ? " 2" : ""), modes[i % 6], static_cast<MapID>(i % 8),
                         static_cast<uint8_t>(1 + i % 9), 10, i % 4 == 1));
  ctx->time().unscaledTime += 10.0;  // past the browser's relisting pause
  // The list is encoded and handed in as raw bytes, so it passes through the session's own
  // decoding like a message from the network.
  session.ReceiveRaw(wire::Encode(wire::RoomList{rooms}));
  Frames(3);
  Shoot("room_browser");

  {
    ContextScope s(*ctx);
    sm->ShowScreen(sm->gameTypeSelectScreen);
  }
  Frames(3);
  Shoot("game_creation");
}

INSTANTIATE_TEST_SUITE_P(Sizes, MenuShots, ::testing::Values(std::make_pair(1280, 720), std::make_pair(800, 370)),
                         [](const auto& info) {
                           // The size becomes part of the test's name, as in 1280x720. GoogleTest
                           // accepts only letters, digits and underscores there, so an "x" joins
                           // the numbers.
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });
