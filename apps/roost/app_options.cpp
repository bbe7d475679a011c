/*
 * Turns the command line into the AppOptions that main() and StartGame act on, and picks the
 * folder for the game's files. Options bind to fields of the caller's struct, so a field whose
 * option is absent keeps the value it came with. Ranges and lists of names are checked during the
 * parse. The run limits, the default data folder and the clash of a screenshot with headless are
 * settled after it, once the values are known.
 */
#include "app_options.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "core/identifiers.h"

namespace roost {

// An empty variable counts as unset: with XDG_DATA_HOME empty and HOME=/home/hen the result is
// /home/hen/.local/share/roost, not /roost at the root of the disk.
std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/roost";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/roost";
  return "roost-data";
}

// Going on is -1 rather than 0 because --help ends with exit code 0; main() stops on any result of
// 0 or more.
int ParseAppOptions(int argc, char** argv, AppOptions& out) {
  CLI::App app{"Roost: a multiplayer 3D action sandbox with cartoon roosters"};
  app.add_flag("--headless", out.headless, "Run without a window, sound device or GPU");
  // Parsed into locals because 0 is a real limit: the optionals in out are filled after the parse
  // only if the option was given, so --seconds 0 differs from no --seconds.
  double seconds = 0.0;
  long frames = 0;
  CLI::Option* secondsOpt = app.add_option("--seconds", seconds, "End the run after S seconds (0: run no frames)")
                                ->check(CLI::NonNegativeNumber);
  CLI::Option* framesOpt =
      app.add_option("--frames", frames, "End the run after N frames (0: run none)")->check(CLI::NonNegativeNumber);
  app.add_option("--data-dir", out.dataDir,
                 "Where the preference store and other files live (default $XDG_DATA_HOME/roost, else "
                 "~/.local/share/roost)");
  app.add_option("--content-dir", out.contentDir, "Folder of scenes and templates (default: the built-in content)");
  app.add_option("--scene", out.scene, "Scene to start in")->capture_default_str();
  // main() maps these names to log levels and takes one it does not know as info, so a name added
  // here needs a case there too.
  app.add_option("--log-level", out.logLevel, "Console log level")
      ->check(CLI::IsMember({"debug", "info", "warning", "error", "off"}))
      ->capture_default_str();
  app.add_flag("--dev", out.dev,
               "Development build behaviour for this run (extra coins at every start, full rooms listed)");
  app.add_flag("--no-interstitials", out.noInterstitials,
               "No full-screen ads between matches and on menu presses (rewarded videos stay)");
  app.add_option("--width", out.width, "Window width in pixels")->check(CLI::Range(160, 16384))->capture_default_str();
  app.add_option("--height", out.height, "Window height in pixels")
      ->check(CLI::Range(120, 16384))
      ->capture_default_str();
  app.add_flag("--fullscreen", out.fullscreen, "Start in full screen (F11 toggles)");
  // With this set, --seconds no longer ends the run but times the picture. --frames still ends it,
  // and main() returns 1 if that comes before the picture is written.
  app.add_option("--screenshot", out.screenshot,
                 "Write the frame at --seconds (default: the first frame) to this PNG file and exit");
  std::vector<std::string> modes, maps;
  for (int i = 0; i < kGameModeCount; ++i) modes.emplace_back(Name(static_cast<GameMode>(i)));
  for (int i = 0; i < kMapCount; ++i) maps.emplace_back(Name(static_cast<MapID>(i)));
  app.add_option("--lang", out.lang, "Interface language instead of the system's (en, ru, de, ...)");
  app.add_flag("--offline", out.offline, "Go straight into an offline match of --mode on --map");
  app.add_flag("--online", out.online, "Quick play of --mode through the relay (a new room on --map when none fits)")
      ->excludes("--offline");
  app.add_option("--bots", out.bots, "Bots in the --offline match (its room holds them and you)")
      ->check(CLI::Range(0, 63))
      ->capture_default_str();
  app.add_option("--bot-level", out.botLevel, "How well the bots play")
      ->check(CLI::IsMember({"easy", "normal", "hard"}))
      ->capture_default_str();
  app.add_option("--relay,--server", out.relay, "The relay online play goes through, HOST[:PORT]")
      ->capture_default_str();
  app.add_option("--view", out.view, "The camera a match starts with")
      ->check(CLI::IsMember({"first", "third"}))
      ->capture_default_str();
  // StartGame dereferences what ParseGameMode and ParseMapID return without testing it, so it
  // relies on this check and the one on --map.
  app.add_option("--mode", out.mode, "Match mode for --offline and --online")
      ->check(CLI::IsMember(modes))
      ->capture_default_str();
  app.add_option("--map", out.map, "Map for --offline, and for a room --online creates")
      ->check(CLI::IsMember(maps))
      ->capture_default_str();
  app.add_option("--configs-url", out.configsUrl,
                 "Address of the remote configuration document (empty: none is fetched)");
  app.add_option("--directory-url", out.directoryUrl,
                 "Base address of the player directory service (empty: none is used); its key comes from "
                 "the ROOST_DIRECTORY_KEY environment variable");
  app.add_option("--trace-file", out.traceFile,
                 "Write the scene, menu screen, pointer capture, camera heading and clickable buttons to FILE, one "
                 "JSON line each time they change (for scripts that drive the window)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) { return app.exit(e); }
  if (secondsOpt->count() > 0) out.seconds = seconds;
  if (framesOpt->count() > 0) out.frames = frames;
  if (out.dataDir.empty()) out.dataDir = DefaultDataDir();
  if (!out.screenshot.empty() && out.headless) {
    std::fprintf(stderr, "--screenshot needs a window: leave out --headless (use xvfb-run without a display)\n");
    return 2;
  }
  return -1;
}

}  // namespace roost
