#pragma once
// A whole game started the way a player starts it: booted, then a scene of
// the menus loaded (the splash or the main menu), driven by taps on the real
// interface. Offline by default; point it at a relay with UseRelay.

#include <memory>
#include <string>

#include "boot/game_boot.h"
#include "core/game_settings.h"
#include "core/prefs.h"
#include "core/storage.h"
#include "platform/engine/context.h"
#include "platform/engine/instance.h"
#include "platform/engine/scene_manager.h"
#include "platform/input/input.h"
#include "platform/net/network_service.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_script.h"
#include "rooms/multiplayer_controller.h"
#include "screens/screen_manager.h"

namespace roost::test {

struct MenuGameOptions {
  std::string nick = "Tester";
  std::string scene = "MainMenu";
  bool dev = false;
  // Stored before the scene starts (the menu reads it at start).
  std::string storedName;

  static MenuGameOptions Named(std::string n) {
    return {.nick = std::move(n), .scene = "MainMenu", .dev = false, .storedName = ""};
  }
  static MenuGameOptions InScene(std::string s) {
    return {.nick = "Tester", .scene = std::move(s), .dev = false, .storedName = ""};
  }
  static MenuGameOptions Dev() { return {.nick = "Tester", .scene = "MainMenu", .dev = true, .storedName = ""}; }
  static MenuGameOptions Storing(std::string name) {
    return {.nick = "Tester", .scene = "MainMenu", .dev = false, .storedName = std::move(name)};
  }
};

struct MenuGame {
  std::unique_ptr<Context> ctx;

  explicit MenuGame(const MenuGameOptions& o = {}) {
    ContextOptions co;
    co.echoLog = false;
    ctx = std::make_unique<Context>(co);
    ctx->log().SetCapture(true);
    ctx->screen().width = 1280;
    ctx->screen().height = 720;
    BootGame(*ctx, {.dataDir = "", .dev = o.dev});
    {
      ContextScope s(*ctx);
      Prefs().SetString(prefkey::PlayerName, o.storedName.empty() ? o.nick : o.storedName);
    }
    ctx->scenes().LoadSceneNow(o.scene);
    ctx->StepFrames(3);
  }
  void UseRelay(uint16_t port) { ctx->Get<GameSettings>().relayPort = port; }

  net::NetworkService& net() { return net::NetworkService::For(*ctx); }
  net::NetSession& session() { return net().session(); }
  MultiplayerController* link() { return Instance<MultiplayerController>::Get(*ctx); }
  ScreenManager* screens() { return Instance<ScreenManager>::Get(*ctx); }
  std::string scene() const { return ctx->scenes().activeSceneName(); }

  GameObject* Find(const std::string& path) { return ui::Find(*ctx, path); }
  template <class T>
  T* Get(const std::string& path) {
    GameObject* g = Find(path);
    return g ? g->GetComponent<T>() : nullptr;
  }
  bool Shown(const std::string& path) {
    GameObject* g = Find(path);
    return g && g->activeInHierarchy();
  }
  std::string TextOf(const std::string& path) { return ui::TextOf(*ctx, path); }
  // A finger on the element, as a player taps it (false when not there).
  bool Tap(const std::string& path) {
    ContextScope s(*ctx);
    GameObject* g = Find(path);
    if (!g || !g->activeInHierarchy()) return false;
    return ui::Tap(*ctx, path);
  }
  // Types into a text box: tap it, type, press Return.
  bool Type(const std::string& path, const std::string& text) {
    InputField* f = Get<InputField>(path);
    if (!f || !Tap(path) || !f->isFocused()) return false;
    f->SetTextWithoutNotify("");
    Input& in = ctx->Get<Input>();
    in.TypeText(text + "\n");
    Frames(2);
    return !f->isFocused();
  }
  void Frames(int n) { ctx->StepFrames(n); }
};

}  // namespace roost::test
