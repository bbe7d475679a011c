#pragma once
// Coins besides those of matches: rewarded videos on the free-coins screen,
// the goal of the maze, and the jumping coin button.

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/sequence.h"
#include "screens/base_screen.h"

namespace roost {

class Button;
class Context;
class RectTransform;
class Text;

class FreeMoneyScreen : public BaseScreen {
  ROOST_COMPONENT(FreeMoneyScreen)

 public:
  static void Describe(TypeBuilder<FreeMoneyScreen>& t);

  int rewardCoins = 5;
  GameObject* mainWindow = nullptr;
  GameObject* RewardWindow = nullptr;
  GameObject* FailedLoadWindow = nullptr;
  Text* balanceLabel = nullptr;
  Text* rewardLabel = nullptr;
  Text* rewardLabelSuccess = nullptr;
  float windowSeconds = 1.2f;

  // Builds the screen into the menu scene (nothing without a screen manager
  // or when it has one).
  static FreeMoneyScreen* Create(Context& ctx);

  void OnWatchVideoBtnClick();
  void HandleRewardBasedVideoRewarded();
  void HandleRewardBasedVideoFailedToLoad();
  void ShowMainWindow();

  void Start() override;
  void OnDestroy() override;

 private:
  Sequence Subscribe();
  Sequence VideoSuccess();
  Sequence VideoFail();
  std::vector<Subscription> subs_;
};

// The maze's goal: the local player's character reaching it earns
// mazeMoneyAmount coins, once for this maze.
class FreeMoney : public Component {
  ROOST_COMPONENT(FreeMoney)

 public:
  static void Describe(TypeBuilder<FreeMoney>& t);

  GameObject* winUI = nullptr;
  bool isMazeCompleted = false;
  int mazeMoneyAmount = 200;
  float winPanelSeconds = 3.0f;

  bool paid() const { return paid_; }
  void GetMazeReward();

  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  void OnDestroy() override;

 private:
  bool OnThisClient() const;
  Sequence HideWinPanel();
  bool paid_ = false;
  bool ownPanel_ = false;
};

// A coin button that pays and jumps to somewhere else on the screen.
class FreeMoney1 : public Component {
  ROOST_COMPONENT(FreeMoney1)

 public:
  static void Describe(TypeBuilder<FreeMoney1>& t);

  int amount = 1;
  Button* btn = nullptr;
  RectTransform* rect = nullptr;

  void Get(int mod);
  void Start() override;

 private:
  Sequence Jump();
};

}  // namespace roost
