#pragma once
// A whole game in a real window (under a private X server in tests): booted
// with the managers kept across scenes, its interface drawn into the window,
// stepped frame by frame, and pictures of the next frame written and read
// back. With ROOST_KEEP_SHOTS=<folder> the pictures are kept there to look at.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "boot/game_boot.h"
#include "character/character_motor.h"
#include "core/game_config.h"
#include "core/storage.h"
#include "match/game_controller.h"
#include "platform/engine/context.h"
#include "platform/net/network_service.h"
#include "platform/render/bitmap.h"
#include "platform/render/window.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_window.h"
#include "rooms/multiplayer_controller.h"

namespace roost::test {

struct WindowedGame {
  std::unique_ptr<Context> ctx;
  std::unique_ptr<Window> window;

  // False when there is no display to open a window on.
  bool Open(int width, int height, const std::string& playerName = "KoKoKo") {
    ContextOptions o;
    o.headless = false;
    o.echoLog = false;
    ctx = std::make_unique<Context>(o);
    ctx->log().SetCapture(true);
    window = Window::Create(*ctx, {.width = width, .height = height, .vsync = false, .resizable = false});
    if (!window) return false;
    DrawUiInWindow(*window, ctx->Get<UiSystem>());
    BootGame(*ctx, {});
    ctx->Instantiate("GameManagers");
    Frames(3);
    ContextScope s(*ctx);
    StorageController::SetPlayerName(playerName);
    return true;
  }
  void Close() {
    if (window) window->SetUiDrawer(nullptr);
    window.reset();
    ctx.reset();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) window->RunFrame(1.0f / 60);
  }
  // Starts an offline room of `mode` on `map` as the menus do; false when the
  // managers are missing. The map loads over the next frames.
  bool OpenOfflineRoom(GameMode mode, MapID map) {
    ContextScope s(*ctx);
    SetCurrentGameMode(mode);
    MultiplayerController* link = MultiplayerController::instance();
    if (!link) return false;
    link->selectedMapID = map;
    net::NetworkService::For(*ctx).session().SetOfflineMode(true);
    link->CreateRoom("offline", 10, std::string());
    return true;
  }
  // The local player once an offline room has had 30 frames to load.
  CharacterMotor* PlayOffline(GameMode mode, MapID map) {
    if (!OpenOfflineRoom(mode, map)) return nullptr;
    Frames(30);
    ContextScope s(*ctx);
    return dynamic_cast<CharacterMotor*>(GameController::instance()->ourPlayer());
  }
  // The next frame as a picture named `name`.
  Bitmap Shoot(const std::string& name) {
    const char* keep = std::getenv("ROOST_KEEP_SHOTS");
    const bool kept = keep && *keep;
    std::filesystem::path dir = kept ? std::filesystem::path(keep) : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(dir);
    const std::string path = (dir / (name + "_" + std::to_string(::getpid()) + ".png")).string();
    window->RequestScreenshot(path);
    window->RunFrame(1.0f / 60);
    Bitmap img;
    std::string error;
    EXPECT_TRUE(window->screenshotWritten());
    EXPECT_TRUE(LoadImageFile(path, img, error)) << error;
    if (!kept) std::filesystem::remove(path);
    return img;
  }
};

}  // namespace roost::test
