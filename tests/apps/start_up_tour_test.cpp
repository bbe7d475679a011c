// The game's own start-up, as main() runs it, through every mode and back:
// the splash, the main menu, an offline match of each mode for a few seconds,
// the pause window's way back to the menu, and the shut-down. Its worth is in
// the sanitizer build (build-asan), where any memory fault or undefined
// behaviour on this path fails it.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "boot/game_boot.h"
#include "boot/offline_match.h"
#include "game_start.h"
#include "platform/engine/context.h"
#include "platform/engine/instance.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_manager.h"
#include "platform/input/input.h"
#include "platform/ui/ui_script.h"
#include "screens/screen_manager.h"

using namespace roost;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

bool StepUntil(Context& ctx, float seconds, auto done) {
  for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
    if (done()) return true;
    ctx.Step(kFrame);
  }
  return done();
}

bool Shown(Context& ctx, const char* path) {
  GameObject* g = ui::Find(ctx, path);
  return g && g->activeInHierarchy();
}

}  // namespace

TEST(StartUp, EveryModeFromTheMenusAndBack) {
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("roost-tour-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  AppOptions opt;
  opt.headless = true;
  opt.dataDir = data.string();
  ContextOptions co;
  co.headless = true;
  co.dataDir = opt.dataDir;
  co.echoLog = false;
  Context ctx(co);
  ctx.log().SetCapture(true);
  ASSERT_TRUE(StartGame(ctx, opt));
  EXPECT_EQ(ctx.scenes().activeSceneName(), "Splash");

  auto inMenu = [&] {
    return ctx.scenes().activeSceneName() == "MainMenu" && Shown(ctx, "MenuCanvas/Screens/MainMenu/OfflineBtn");
  };
  ASSERT_TRUE(StepUntil(ctx, 10.0f, inMenu)) << "the splash moves on to the menu";

  // The modes game creation offers are picked there; the others start the
  // way --offline starts them.
  struct Case {
    GameMode mode;
    const char* button;  // under GameCreation/ModeMenu, or null
    MapID map;
  };
  const Case cases[] = {
      {GameMode::PvP, "PvPBtn", MapID::Dust},
      {GameMode::TeamFight, "TeamFightBtn", MapID::Dust},
      {GameMode::Sandbox, "SandboxBtn", MapID::Dust},
      {GameMode::ZombieSurvival, nullptr, MapID::Base01},
      {GameMode::CaptureFlag, nullptr, MapID::Dust},
      {GameMode::BattleRoyalePvP, "BattleRoyaleBtn", MapID::Dust},
      {GameMode::BattleRoyaleTeams, "BattleRoyaleTeamsBtn", MapID::Dust},
      {GameMode::Gathering, "GatheringBtn", MapID::Dust},
      {GameMode::Maze, "MazeBtn", MapID::Dust},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Name(c.mode)));
    if (c.button) {
      ASSERT_TRUE(ui::Tap(ctx, "MenuCanvas/Screens/MainMenu/OfflineBtn"));
      ASSERT_TRUE(StepUntil(ctx, 2.0f, [&] { return Shown(ctx, "GameCreation/CreateBtn"); }));
      ASSERT_TRUE(ui::Tap(ctx, std::string("GameCreation/ModeMenu/") + c.button));
      ASSERT_TRUE(ui::Tap(ctx, "GameCreation/CreateBtn"));
    } else {
      ASSERT_TRUE(StartOfflineMatch(ctx, c.mode, c.map));
    }
    ASSERT_TRUE(StepUntil(ctx, 10.0f, [&] { return ctx.scenes().activeSceneName() != "MainMenu"; }))
        << "the match scene loads (a second offline match too)";
    // Where the mode asks for a team, pick one, as a player must to play.
    if (StepUntil(ctx, 1.0f, [&] { return Shown(ctx, "TeamA/Select"); })) { ASSERT_TRUE(ui::Tap(ctx, "TeamA/Select")); }
    ctx.StepSeconds(1.5f, kFrame);
    ctx.Get<Input>().TapKey(Key::V);  // the other camera, for the rest of the match
    ctx.StepSeconds(1.5f, kFrame);

    // Esc pauses; the pause window's MENU goes back.
    ctx.Get<Input>().TapKey(Key::Escape);
    ASSERT_TRUE(StepUntil(ctx, 1.0f, [&] { return Shown(ctx, "PausePanel/Box/Menu"); })) << "Esc pauses";
    ASSERT_TRUE(ui::Tap(ctx, "PausePanel/Box/Menu"));
    ASSERT_TRUE(StepUntil(ctx, 10.0f, inMenu)) << "back in the menu";
    ctx.StepFrames(120, kFrame);  // a player's click comes a few frames in
  }
  ShutdownGame(ctx);
  std::filesystem::remove_all(data);
}
