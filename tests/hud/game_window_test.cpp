// The game window in a real match: which controls each mode shows, the
// clock, the counters and the chat rows.

#include "hud/game_window.h"

#include <set>

#include <gtest/gtest.h>

#include "core/prefs.h"
#include "hud/scale_manager.h"
#include "match/match_fixture.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_script.h"

namespace roost::test {
namespace {

struct Windowed {
  Game g;
  bool ok = false;
  // Starts the match with the real window, as in the controls tests: the old link is cleared
  // first, then the match runs five frames so the HUD is filled in. The result is kept in `ok`
  // because a constructor cannot use a fatal assertion.
  explicit Windowed(GameMode mode) {
    {
      ContextScope s(*g.ctx);
      GameWindowLink::Set(nullptr);
    }
    ok = g.PlayOffline(mode, "Dust");
    g.Frames(5);
  }
  GameWindow* w() { return Instance<GameWindow>::Get(*g.ctx); }
};

TEST(GameWindowTest, TheJetpackButtonExistsOnlyInSandbox) {
  for (GameMode mode : {GameMode::Sandbox, GameMode::PvP, GameMode::TeamFight}) {
    Windowed t(mode);
    ASSERT_TRUE(t.ok) << static_cast<int>(mode);
    ContextScope s(*t.g.ctx);
    // The button object is expected in every mode; outside the sandbox it is merely inactive.
    GameObject* jet = ui::Find(*t.g.ctx, "MainUI/PlayerControls/Jetpack");
    ASSERT_NE(jet, nullptr);
    EXPECT_EQ(jet->activeInHierarchy(), mode == GameMode::Sandbox) << static_cast<int>(mode);
    // The tap does nothing outside the sandbox.
    t.w()->OnJetpackBtnTap();
    // Flying shows as `isNoclipMode`, and it is read straight after the tap. The handler is called
    // directly, so it has to check the mode itself and cannot rely on the button being hidden.
    EXPECT_EQ(t.g.me()->isNoclipMode, mode == GameMode::Sandbox) << static_cast<int>(mode);
  }
}

TEST(GameWindowTest, TheClockCountsUpInSandboxAndDownFrom220InPvP) {
  {
    Windowed t(GameMode::Sandbox);
    ASSERT_TRUE(t.ok);
    ContextScope s(*t.g.ctx);
    const std::string a = ui::TextOf(*t.g.ctx, "MainUI/Clock/Time");
    t.g.ctx->StepSeconds(3.0f);
    const std::string b = ui::TextOf(*t.g.ctx, "MainUI/Clock/Time");
    // The texts can be compared as strings because both parts are padded to two digits: "00:09"
    // sorts before "00:10".
    EXPECT_LT(a, b);
    EXPECT_EQ(b, GameWindow::ClockText(t.g.ctx->time().timeSinceLevelLoad()));
  }
  {
    Windowed t(GameMode::PvP);
    ASSERT_TRUE(t.ok);
    ContextScope s(*t.g.ctx);
    const std::string a = ui::TextOf(*t.g.ctx, "MainUI/Clock/Time");
    // 220 seconds is 03:40. The lower bound allows for up to five seconds that may have run off
    // while the match was starting.
    EXPECT_LE(a, "03:40");
    EXPECT_GE(a, "03:35");
    t.g.ctx->StepSeconds(3.0f);
    EXPECT_LT(ui::TextOf(*t.g.ctx, "MainUI/Clock/Time"), a);
  }
}

TEST(GameWindowTest, ModesWithoutAMatchClockHideTheClock) {
  const std::pair<GameMode, bool> cases[] = {{GameMode::BattleRoyalePvP, false},
                                             {GameMode::BattleRoyaleTeams, false},
                                             {GameMode::ZombieSurvival, false},
                                             {GameMode::TeamFight, true},
                                             {GameMode::Sandbox, true}};
  for (const auto& [mode, shown] : cases) {
    Windowed t(mode);
    ASSERT_TRUE(t.ok) << Name(mode);
    ContextScope s(*t.g.ctx);
    GameObject* clock = ui::Find(*t.g.ctx, "MainUI/Clock");
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->activeSelf(), shown) << Name(mode);
  }
}

TEST(GameWindowTest, ClockTextDropsTheHours) {
  const struct {
    double seconds;
    // 65 * 60 + 7 seconds is one hour, five minutes and seven seconds, and the hour is dropped:
    // 05:07. Negative time stops at zero, and fractions are cut off, so 59.9 is still 00:59.
    const char* text;
  } cases[] = {{0, "00:00"}, {220, "03:40"}, {65 * 60 + 7, "05:07"}, {-3, "00:00"}, {59.9, "00:59"}};
  for (auto& c : cases) EXPECT_EQ(GameWindow::ClockText(c.seconds), c.text) << c.seconds;
}

TEST(GameWindowTest, CountersAndChatRowsShowWhatTheyAreGiven) {
  Windowed t(GameMode::PvP);
  ASSERT_TRUE(t.ok);
  ContextScope s(*t.g.ctx);
  GameWindow* w = t.w();
  // The order is grenades, smokes, molotovs. A count of zero hides its whole row instead of
  // showing a 0.
  w->SetGrenades(0, 2, 0);
  EXPECT_FALSE(ui::Find(*t.g.ctx, "MainUI/PlayerControls/Grenades")->activeSelf());
  EXPECT_TRUE(ui::Find(*t.g.ctx, "MainUI/PlayerControls/Smokes")->activeSelf());
  EXPECT_FALSE(ui::Find(*t.g.ctx, "MainUI/PlayerControls/Molotovs")->activeSelf());
  EXPECT_EQ(ui::TextOf(*t.g.ctx, "MainUI/PlayerControls/Smokes/Value"), "2");
  w->SetAmmo(17);
  EXPECT_EQ(ui::TextOf(*t.g.ctx, "MainUI/PlayerControls/AmmoRow/Value"), "17");

  const struct {
    std::vector<std::string> lines;
    // One flag for each of the five rows, so lines that were not given must hide theirs. An empty
    // line keeps its place: "c" stays in the third row and does not move up.
    std::vector<bool> shown;
  } cases[] = {{{"a", "b", "c"}, {true, true, true, false, false}},
               {{"a", "", "c"}, {true, false, true, false, false}}};
  // Both cases run on the same window, so the second also checks that a row shown before is hidden
  // again.
  for (auto& c : cases) {
    w->SetChatText(c.lines);
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(ui::Find(*t.g.ctx, "MainUI/ChatLines/Line" + std::to_string(i))->activeSelf(), c.shown[i]) << i;
  }
}

TEST(GameWindowTest, VehicleModeSwapsThePanelsAndBackOnFoot) {
  // The sandbox is needed because the jetpack button is active on foot only there, and the last
  // check expects it back.
  Windowed t(GameMode::Sandbox);
  ASSERT_TRUE(t.ok);
  ContextScope s(*t.g.ctx);
  GameWindow* w = t.w();
  w->OnEnterVehicleMode(VehicleType::Heli);
  EXPECT_TRUE(w->HeliControlsPanel->activeSelf());
  EXPECT_FALSE(w->PlayerControlsPanel->activeSelf());
  EXPECT_FALSE(w->jetpackBtn->activeSelf());
  EXPECT_FALSE(w->cameraModeBtn->activeSelf());
  w->OnEnterPlayerMode();
  EXPECT_FALSE(w->HeliControlsPanel->activeSelf());
  EXPECT_TRUE(w->PlayerControlsPanel->activeSelf());
  EXPECT_TRUE(w->jetpackBtn->activeSelf());
}

TEST(GameWindowTest, ThePauseWindowListsTheBindings) {
  Windowed t(GameMode::PvP);
  ASSERT_TRUE(t.ok);
  ContextScope s(*t.g.ctx);
  ASSERT_TRUE(ui::Press(*t.g.ctx, "MainUI/PauseButton"));
  t.g.Frames(1);
  EXPECT_TRUE(t.w()->IsPaused());
  const std::string keys = ui::TextOf(*t.g.ctx, "PausePanel/Box/Bindings");
  // Looks for parts of the text, so the wording and order of the list may change as long as these
  // keys are named.
  for (const char* key : {"W A S D", "Space", "Esc", "Tab", "right mouse"})
    EXPECT_NE(keys.find(key), std::string::npos) << key;
  const std::string pad = ui::TextOf(*t.g.ctx, "PausePanel/Box/GamepadBindings");
  for (const char* key : {"left stick", "right trigger", "d-pad up", "Start"})
    EXPECT_NE(pad.find(key), std::string::npos) << key;
  ASSERT_TRUE(ui::Press(*t.g.ctx, "PausePanel/Box/Resume"));
  // The pause must end within the press itself; no frame runs in between.
  EXPECT_FALSE(t.w()->IsPaused());
}

TEST(GameWindowTest, TheScalerSetsTheReferenceOutsideTheMenus) {
  Windowed t(GameMode::PvP);
  ASSERT_TRUE(t.ok);
  ContextScope s(*t.g.ctx);
  // The managers brought one along: a second would go at once as a duplicate.
  ScaleManager* sm = ScaleManager::instance();
  ASSERT_NE(sm, nullptr);
  // The large interface is chosen before both calls, so the scene name is the only thing that
  // differs between them.
  Prefs().SetInt(prefkey::UIScale_Large, 1);
  sm->ApplyInterfaceScale("MainMenu");
  auto* scaler = t.g.ctx->FindObjectOfType<CanvasScaler>();
  ASSERT_NE(scaler, nullptr);
  EXPECT_EQ(scaler->referenceResolution, vec2(3000, 1440)) << "the menu keeps its own";
  // A smaller reference width on the same screen makes everything larger: 2600 instead of 3000
  // units across.
  sm->ApplyInterfaceScale("Dust");
  EXPECT_EQ(scaler->referenceResolution, vec2(2600, 1440));
}

}  // namespace
}  // namespace roost::test

namespace roost::test {
namespace {

TEST(GameWindowTest, PanelsFadeAndMoveLinearlyThenSettleAtTheEnd) {
  Windowed t(GameMode::PvP);
  ASSERT_TRUE(t.ok);
  ContextScope s(*t.g.ctx);
  GameObject* panel = ui::Find(*t.g.ctx, "MainUI/Clock");
  ASSERT_NE(panel, nullptr);
  const struct {
    // Halfway is the middle of both ends: from 1 to 0 it is 0.5, and from the remembered 0 to 0.2
    // it is 0.1. The order of the rows matters, because the second continues from the first.
    float startAlpha, endAlpha, halfway;
    // -1 starts where the last fade ended (0).
  } fades[] = {{1.0f, 0.0f, 0.5f}, {-1.0f, 0.2f, 0.1f}, {0.0f, 1.0f, 0.5f}};
  for (const auto& f : fades) {
    SCOPED_TRACE(f.startAlpha);
    t.w()->ShowPanel(panel, 1.0f, f.startAlpha, f.endAlpha);
    t.g.ctx->StepSeconds(0.5f);
    EXPECT_NEAR(panel->GetComponent<CanvasGroup>()->alpha, f.halfway, 0.05f);
    // Together with the first half second this makes 1.1, just past the one-second fade. The end
    // value must then be exact, not merely close.
    t.g.ctx->StepSeconds(0.6f);
    EXPECT_EQ(panel->GetComponent<CanvasGroup>()->alpha, f.endAlpha);
  }
  t.w()->AnimatePanel(panel, vec3(0, 0, 0), vec3(200, -100, 0), 1.0f);
  t.g.ctx->StepSeconds(0.5f);
  const vec2 mid = panel->GetComponent<RectTransform>()->anchoredPosition;
  // Half of the way to (200, -100). The tolerances are 2.5 percent of each distance, enough for a
  // frame more or less.
  EXPECT_NEAR(mid.x, 100.0f, 5.0f);
  EXPECT_NEAR(mid.y, -50.0f, 2.5f);
  t.g.ctx->StepSeconds(0.6f);
  EXPECT_EQ(panel->GetComponent<RectTransform>()->anchoredPosition, vec2(200, -100));
}

}  // namespace
}  // namespace roost::test

namespace roost::test {
namespace {

// Every button of the controls, shown together as on a touch screen, has a
// place of its own: the grenade rows once hid half of GET IN.
TEST(GameWindowTest, NoTwoControlsCoverEachOther) {
  Windowed t(GameMode::Sandbox);
  ASSERT_TRUE(t.ok);
  ContextScope s(*t.g.ctx);
  GameObject* controls = ui::Find(*t.g.ctx, "MainUI/PlayerControls");
  ASSERT_NE(controls, nullptr);
  // The areas lie under the buttons; the charge button stands in for FIRE.
  const std::set<std::string> skipped = {"LookArea", "JoystickArea", "FireCharge"};
  std::vector<RectTransform*> shown;
  for (Transform* c : controls->transform().children()) {
    if (skipped.count(c->gameObject().name)) continue;
    // Controls that are normally hidden are switched on too, so that pairs which seldom appear
    // together are compared as well.
    c->gameObject().SetActive(true);
    if (auto* r = c->gameObject().GetComponent<RectTransform>()) shown.push_back(r);
  }
  // Gives the layout time to place the newly shown controls before their rectangles are read.
  t.g.Frames(2);
  // Without this, an empty or nearly empty list would pass the loops below without comparing
  // anything.
  ASSERT_GT(shown.size(), 10u);
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j) {
      // Two controls collide only if the shared area is at least one unit in both directions. A
      // strip of 40 by 0.5 along a common edge is let through. Starting `j` after `i` compares
      // each pair once and no control with itself.
      const vec2 common = shown[i]->screenRect().Intersect(shown[j]->screenRect()).size();
      EXPECT_TRUE(common.x < 1.0f || common.y < 1.0f)
          << shown[i]->gameObject().name << " and " << shown[j]->gameObject().name << " overlap";
    }
}

}  // namespace
}  // namespace roost::test
