#pragma once
// The main menu of a whole game pointed at the loopback services server.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "boot/game_boot.h"
#include "core/game_settings.h"
#include "core/prefs.h"
#include "core/storage.h"
#include "platform/engine/context.h"
#include "platform/engine/scene_manager.h"
#include "platform/render/bitmap.h"
#include "platform/ui/ui_script.h"
#include "platform/web/app_services.h"
#include "platform/web/http_client.h"
#include "services/network_manager.h"
#include "support/services_server.h"

namespace roost::test {

// Steps until `done` (wall time passes, so answers come in), at most `seconds`.
inline bool StepGameUntil(Context& ctx, const std::function<bool()>& done, double seconds = 8.0) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    ctx.Step(1.0f / 60.0f);
    {
      ContextScope s(ctx);
      if (done()) return true;
    }
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// Until every web request of the game has answered.
inline bool StepUntilQuiet(Context& ctx, double seconds = 8.0) {
  return StepGameUntil(
      ctx, [&ctx] { return HttpClient::For(ctx).pendingCount() == 0; }, seconds);
}

struct ServicesMenu {
  std::unique_ptr<Context> ctx;

  // `timeout` > 0 shortens the configuration fetch's time-out.
  explicit ServicesMenu(const std::string& configsUrl, const std::string& directoryUrl = "",
                        const std::string& key = "", float timeout = 0.0f) {
    ContextOptions o;
    o.echoLog = false;
    ctx = std::make_unique<Context>(o);
    ctx->log().SetCapture(true);
    ctx->screen().width = 1280;
    ctx->screen().height = 720;
    BootGame(*ctx, {});
    GameSettings& s = ctx->Get<GameSettings>();
    s.configsUrl = configsUrl;
    s.playerMetaUrl = directoryUrl;
    s.playerMetaApiKey = key;
    {
      ContextScope scope(*ctx);
      Prefs().SetString(prefkey::PlayerName, "Tester");
    }
    ctx->scenes().LoadSceneNow("MainMenu");
    if (timeout > 0.0f) {
      ContextScope scope(*ctx);
      // Before its first frame, when it sends the request.
      if (NetworkManager* nm = NetworkManager::instance()) nm->requestTimeoutSeconds = timeout;
    }
    ctx->StepFrames(3);
  }
  bool Shown(const std::string& path) {
    GameObject* g = ui::Find(*ctx, path);
    return g && g->activeInHierarchy();
  }
  // Leaves the main menu and comes back (a new start of the menu).
  void ReloadMenu() {
    ctx->scenes().LoadSceneNow("Start");
    ctx->StepFrames(1);
    ctx->scenes().LoadSceneNow("MainMenu");
    ctx->StepFrames(3);
  }
  const std::vector<std::string>& opened() { return AppServices::For(*ctx).openedUrls(); }
};

// PNG bytes of a picture of `w` x `h`, noise when `noisy` (which no
// compression shrinks much).
inline std::string PngBytes(int w, int h, bool noisy = false) {
  Bitmap b;
  b.width = w;
  b.height = h;
  b.rgba.resize(static_cast<size_t>(w) * h * 4);
  uint32_t seed = 12345;
  for (size_t i = 0; i < b.rgba.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    b.rgba[i] = noisy ? static_cast<uint8_t>(seed >> 24) : static_cast<uint8_t>(i % 4 == 3 ? 255 : (i * 7) % 256);
  }
  const auto path = std::filesystem::temp_directory_path() /
                    ("roost_png_" + std::to_string(::getpid()) + "_" + std::to_string(w) + ".png");
  std::string error;
  EXPECT_TRUE(WritePngFile(path.string(), b, error)) << error;
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  return bytes;
}

}  // namespace roost::test
