/*
 * Checks the small helpers around the menu: the model that turns under a drag, the frame rate and
 * ping labels, quitting on Escape and the pause window. Input goes through simulated drags and
 * keys, and time is stepped by hand, so speeds and rates come out the same on each run. The pause
 * window is the exception: it is assembled in a running offline match and its button handlers are
 * called directly.
 */
#include <gtest/gtest.h>

#include "menus/frame_rate_display.h"
#include "menus/pause_window.h"
#include "menus/zone_model_rotate.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/menu_game.h"

using namespace roost;
using roost::test::MenuGame;

namespace {
float Yaw(GameObject* g) { return g->transform().eulerAngles().y; }
}  // namespace

TEST(ZoneModelRotate, ADragThatBeginsInTheZoneTurnsTheModelAndTheSpinDiesDown) {
  MenuGame g;
  ZoneModelRotate* zone = g.Get<ZoneModelRotate>("MainMenu/TurnZone");
  ASSERT_TRUE(zone && zone->model);
  // The selected character from the shop stands there.
  GameObject* model = zone->model;
  const vec2 c = ui::ScreenCenter(*g.ctx, &zone->gameObject());

  const float before = Yaw(model);
  ui::Drag(*g.ctx, c, c + vec2(-50.0f, 0.0f), 5);
  // 50 pixels to the left at 0.2 degrees a pixel: +10 degrees, then a
  // little more as the last frame's speed decays.
  const float turned = Yaw(model) - before;
  // The lower bound is the drag alone, 50 x 0.2 = 10 degrees. The upper one allows the run-on 4
  // degrees, so a spin that fails to die down is caught.
  EXPECT_GT(turned, 10.0f);
  EXPECT_LT(turned, 14.0f);
  g.ctx->StepSeconds(2.0f);
  EXPECT_NEAR(zone->speed(), 0.0f, 1e-3f);
  const float settled = Yaw(model);
  // A speed near zero is not enough on its own: the angle must also hold still over ten more
  // frames.
  g.Frames(10);
  EXPECT_NEAR(Yaw(model), settled, 1e-3f);

  // Outside the zone nothing turns.
  ui::Drag(*g.ctx, vec2(5.0f, 5.0f), vec2(200.0f, 5.0f), 5);
  g.Frames(5);
  EXPECT_NEAR(Yaw(model), settled, 1e-3f);
}

TEST(FrameRateDisplay, ShowsRateAndPingOnlyInDevelopmentBuilds) {
  {
    MenuGame g;
    FrameRateDisplay* d = g.Get<FrameRateDisplay>("MenuServices");
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->enabled());
    EXPECT_EQ(g.Find("FrameRateCanvas"), nullptr);
  }
  MenuGame g(test::MenuGameOptions::Dev());
  FrameRateDisplay* d = g.Get<FrameRateDisplay>("MenuServices");
  // Steps a little over a second in frames of 1/30 s, so the label has a full second of frames to
  // work from.
  g.ctx->StepSeconds(1.1f, 1.0f / 30.0f);
  ASSERT_NE(d->rateLabel(), nullptr);
  EXPECT_EQ(d->rateLabel()->text, "F: 30");
  EXPECT_EQ(d->pingLabel()->text, "P: 0");
  EXPECT_EQ(d->rateLabel()->fontSize, 45.0f);
  // The label must read 60 and not a mean of both runs, while the lowest and highest rates still
  // remember the 30 and the 60.
  g.ctx->StepSeconds(1.1f, 1.0f / 60.0f);
  EXPECT_EQ(d->rateLabel()->text, "F: 60");
  EXPECT_NEAR(d->lowestRate(), 30.0f, 0.5f);
  EXPECT_NEAR(d->highestRate(), 60.0f, 0.5f);
  // They and the console lines of a development build cover none of the
  // main menu's buttons.
  ContextScope s(*g.ctx);
  GameObject* log = g.Find("MainMenu/LogDisplay");
  ASSERT_TRUE(log && log->activeInHierarchy());
  int buttons = 0;
  for (Button* b : g.ctx->FindObjectsOfType<Button>()) {
    if (!b->gameObject().activeInHierarchy()) continue;
    ++buttons;
    const ScreenRect r = b->gameObject().GetComponent<RectTransform>()->screenRect();
    for (GameObject* o : {&d->rateLabel()->gameObject(), &d->pingLabel()->gameObject(), log}) {
      // An overlap counts only if it is at least one pixel in both directions. A shared strip of
      // 40 x 0.5 passes, one of 40 x 3 fails.
      const vec2 common = o->GetComponent<RectTransform>()->screenRect().Intersect(r).size();
      EXPECT_TRUE(common.x < 1.0f || common.y < 1.0f) << o->name << " covers " << b->gameObject().name;
    }
  }
  // Guards the loop above, which would pass without checking anything if it found no active
  // button.
  EXPECT_GT(buttons, 5);
}

TEST(QuitOnEscape, TheBackKeyQuits) {
  MenuGame g;
  g.Frames(2);
  EXPECT_FALSE(g.ctx->quitRequested());
  g.ctx->Get<Input>().TapKey(Key::Escape);
  g.Frames(2);
  EXPECT_TRUE(g.ctx->quitRequested());
}

TEST(PauseWindow, ResumesOrGoesBackToTheMenu) {
  MenuGame g;
  ContextScope s(*g.ctx);
  // The menu button has to leave a real match, so an offline one is started first.
  g.session().SetOfflineMode(true);
  g.link()->selectedMapID = MapID::Dust;
  MultiplayerController::SetGameType(GameMode::PvP);
  g.link()->CreateRoom("pause", 2, std::string());
  g.Frames(10);
  ASSERT_EQ(g.scene(), "Dust");
  GameObject* w = g.ctx->CreateObject("PauseWindow");
  GameObject* save = g.ctx->CreateObject("SavePanel", &w->transform());
  // Hidden through its own flag, not through its parent. The later activeSelf checks therefore
  // show that saving opens this panel and resuming closes it, whatever the state of the window
  // around it.
  save->SetActive(false);
  PauseWindow* p = w->AddComponent<PauseWindow>();
  p->saveGamePanel = save;
  p->OnSaveGameBtn();
  EXPECT_TRUE(save->activeSelf());
  p->OnResumeBtn();
  EXPECT_FALSE(w->activeSelf());
  EXPECT_FALSE(save->activeSelf());
  // Resuming switched the window off, so it is shown again before its menu button is used.
  p->Show();
  p->OnMenuBtn();
  g.Frames(5);
  EXPECT_EQ(g.scene(), "MainMenu");
  EXPECT_FALSE(g.session().connectedOrConnecting());
}
