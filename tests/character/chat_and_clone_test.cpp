#include <gtest/gtest.h>

#include "character_fixture.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"
#include "rooms/chat_controller.h"

using namespace roost;
using namespace roost::test;

TEST(Chat, FiveLinesForThirtySecondsAndTypingKeepsWithinTheLimit) {
  Game g("TenLetters");
  ASSERT_TRUE(g.PlayOffline(GameMode::PvP, "Dust"));
  ContextScope s(*g.ctx);
  ChatController* chat = ChatController::Instance();
  ASSERT_NE(chat, nullptr);
  chat->ChatMessages.clear();
  chat->AddSimpleMessage("", true);
  chat->AddMessage("");
  g.Frames(2);
  EXPECT_TRUE(chat->ChatMessages.empty()) << "empty messages send nothing";
  for (int i = 1; i <= 6; ++i) {
    chat->AddSimpleMessage("line " + std::to_string(i), false);
    g.ctx->StepSeconds(1.0f);
  }
  ASSERT_EQ(chat->ChatMessages.size(), 5u);
  EXPECT_EQ(chat->ChatMessages.front().text, "line 2") << "the sixth pushed out the oldest";
  EXPECT_EQ(g.window.chat[4], "line 6");
  // Line 2 arrived 5 s ago: it goes 30 s after arriving, the others after it.
  g.ctx->StepSeconds(24.9f);
  EXPECT_EQ(chat->ChatMessages.size(), 5u);
  g.ctx->StepSeconds(0.2f);
  EXPECT_EQ(chat->ChatMessages.front().text, "line 3");
  g.ctx->StepSeconds(5.0f);
  EXPECT_TRUE(chat->ChatMessages.empty());
  EXPECT_EQ(g.window.chat[0], "");

  // Typing on the on-screen keyboard: 44 minus the 10-letter name.
  g.ctx->Get<Input>().SetTouchSupported(true);
  chat->OpenKeyboard();
  ScreenKeyboard& kb = g.ctx->Get<UiSystem>().keyboard();
  ASSERT_TRUE(kb.visible());
  kb.SetText(std::string(50, 'x'));
  g.Frames(1);
  EXPECT_EQ(kb.text().size(), 34u);
  kb.Submit();
  g.Frames(3);
  ASSERT_EQ(chat->ChatMessages.size(), 1u);
  // No team, no colour: the name in bold, in the chat's own white.
  EXPECT_EQ(chat->ChatMessages[0].text, "<b>TenLetters</b> : " + std::string(34, 'x'));
}

TEST(CloneInterpolation, ShowsTheOwnerTwoTenthsOfASecondAgoBlended) {
  Game g;
  ASSERT_TRUE(g.PlayOffline(GameMode::PvP, "Dust"));
  ContextScope s(*g.ctx);
  CharacterMotor* c = g.me();
  const double now = g.net().ServerTime();
  auto fill = [&](std::initializer_list<BufferRecord> records) {
    c->BufferedPositions.assign(records.begin(), records.end());
  };
  // Records every 0.1 s; 0.2 s ago lies half way between the second and third.
  fill({{vec3(0, 0, 0), now - 0.35, 0, 0},
        {vec3(1, 0, 0), now - 0.25, 350, 10},
        {vec3(2, 0, 0), now - 0.15, 10, 30},
        {vec3(3, 0, 0), now - 0.05, 20, 50}});
  c->InterpolateClone();
  EXPECT_NEAR(c->transform().position().x, 1.5f, 0.02f);
  EXPECT_NEAR(c->smt, 0.5f, 0.02f);
  EXPECT_NEAR(c->transform().eulerAngles().y, 20.0f, 0.5f);
  EXPECT_NEAR(c->cloneSpineEules, 360.0f, 0.5f) << "the spine blends the short way, 350 -> 10";
  // Nothing old enough yet: the clone stays where it is.
  fill({{vec3(9, 0, 0), now - 0.1, 0, 0}, {vec3(8, 0, 0), now - 0.05, 0, 0}});
  c->InterpolateClone();
  EXPECT_NEAR(c->transform().position().x, 1.5f, 0.02f);
  // The newest record is past: the clone stands on it, no extrapolation.
  fill({{vec3(4, 0, 0), now - 0.5, 0, 0}, {vec3(5, 0, 0), now - 0.4, 0, 90}});
  c->InterpolateClone();
  EXPECT_NEAR(c->transform().position().x, 5.0f, 1e-4f);
  EXPECT_NEAR(c->transform().eulerAngles().y, 90.0f, 0.01f);
}
