#pragma once
// A whole game in one context, offline or against a relay, in a real map
// scene: what the match tests play in.

#include <memory>
#include <string>

#include "boot/game_boot.h"
#include "character/character_motor.h"
#include "core/game_config.h"
#include "core/game_settings.h"
#include "core/storage.h"
#include "match/game_controller.h"
#include "match/game_window_link.h"
#include "match/team_selection_panel.h"
#include "platform/engine/context.h"
#include "platform/engine/instance.h"
#include "platform/engine/scene_manager.h"
#include "platform/net/network_service.h"
#include "rooms/multiplayer_controller.h"

namespace roost::test {

// Stands in for the game window: keeps what the match shows on it.
struct FakeGameWindow : IGameWindow {
  std::array<std::string, 5> chat;
  bool getInButton = false, useButton = false;
  float hitPoints = -1, fuel = -1;
  std::vector<std::string> messages;
  void SetChatStrings(const std::array<std::string, 5>& lines) override { chat = lines; }
  void ShowGetInButton(bool show) override { getInButton = show; }
  void ShowUseButton(bool show) override { useButton = show; }
  void RefreshHealth(float hp, int) override { hitPoints = hp; }
  void SetJetpackFuel(float fill) override { fuel = fill; }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  bool ChatHas(const std::string& part) const {
    for (auto& l : chat)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

struct Game {
  std::unique_ptr<Context> ctx;
  FakeGameWindow window;

  explicit Game(const std::string& nick = "Tester") {
    ContextOptions o;
    o.echoLog = false;
    ctx = std::make_unique<Context>(o);
    ctx->log().SetCapture(true);
    BootGame(*ctx, {});
    ctx->Instantiate("GameManagers");
    ctx->StepFrames(3);
    ContextScope s(*ctx);
    StorageController::SetPlayerName(nick);
    GameWindowLink::Set(&window);
  }
  ~Game() {
    ContextScope s(*ctx);
    GameWindowLink::Set(nullptr);
  }
  net::NetworkService& net() { return net::NetworkService::For(*ctx); }
  GameController* gc() { return GameController::instance(*ctx); }
  CharacterMotor* me() {
    GameController* g = gc();
    return g ? dynamic_cast<CharacterMotor*>(g->ourPlayer()) : nullptr;
  }
  void Mode(GameMode m) {
    ContextScope s(*ctx);
    SetCurrentGameMode(m);
  }
  MultiplayerController* link() { return Instance<MultiplayerController>::Get(*ctx); }
  // Offline: a local room of the map, which the service link then loads.
  bool PlayOffline(GameMode m, const std::string& map, uint8_t places = 10) {
    ContextScope s(*ctx);
    SetCurrentGameMode(m);
    auto id = ParseMapID(map);
    if (!id || !link()) return false;
    link()->selectedMapID = *id;
    net().session().SetOfflineMode(true);
    link()->CreateRoom("offline", places, std::string());
    ctx->StepFrames(10);
    ChooseTeamNow();
    return me() != nullptr;
  }
  // Where the team-choice panel is open, skips its countdown: once the
  // panel has listed the players, the team its countdown would pick.
  void ChooseTeamNow() {
    ContextScope s(*ctx);
    TeamSelectionPanel* panel = TeamSelectionPanel::instance();
    if (!panel || !panel->isOpen()) return;
    ctx->StepSeconds(1.0f);
    if (panel->isOpen()) panel->JoinRandomTeam();
    ctx->StepFrames(10);
  }
  void Frames(int n) { ctx->StepFrames(n); }
};

}  // namespace roost::test
