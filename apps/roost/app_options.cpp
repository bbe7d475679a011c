#include "app_options.h"

#include <cstdlib>

#include <CLI/CLI.hpp>

namespace roost {

std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/roost";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/roost";
  return "roost-data";
}

int ParseAppOptions(int argc, char** argv, AppOptions& out) {
  CLI::App app{"Roost: a multiplayer 3D action sandbox with cartoon roosters"};
  app.add_flag("--headless", out.headless, "Run without a window, sound device or GPU");
  app.add_option("--seconds", out.seconds, "End the run after S seconds")->check(CLI::NonNegativeNumber);
  app.add_option("--frames", out.frames, "End the run after N frames")->check(CLI::NonNegativeNumber);
  app.add_option("--data-dir", out.dataDir,
                 "Where the preference store and other files live (default $XDG_DATA_HOME/roost, else "
                 "~/.local/share/roost)");
  app.add_option("--content-dir", out.contentDir, "Folder of scenes and templates (default: the built-in content)");
  app.add_option("--scene", out.scene, "Scene to start in")->capture_default_str();
  app.add_option("--log-level", out.logLevel, "Console log level")
      ->check(CLI::IsMember({"debug", "info", "warning", "error", "off"}))
      ->capture_default_str();
  app.add_flag("--dev", out.dev, "Development build behaviour for this run (extra coins at every start, full rooms listed)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  if (out.dataDir.empty()) out.dataDir = DefaultDataDir();
  return -1;
}

}  // namespace roost
