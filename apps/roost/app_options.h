#pragma once
// The game's command line.

#include <optional>
#include <string>

namespace roost {

struct AppOptions {
  bool headless = false;
  // Limits of the run; without either it goes on until the player quits.
  // A limit of 0 runs no frames at all.
  std::optional<double> seconds;
  std::optional<long> frames;
  std::string dataDir;  // empty: the default below
  std::string contentDir;
  std::string scene = "Splash";
  std::string logLevel = "info";
  bool dev = false;  // the development flag for this run
  bool noInterstitials = false;
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  std::string screenshot;
  std::string lang;      // empty: the system's language
  bool offline = false;  // straight into an offline match of --mode on --map
  bool online = false;   // quick play of --mode through the relay
  std::string relay = "127.0.0.1:5055";
  std::string view = "first";  // the match's starting camera: first or third person
  std::string mode = "PvP";
  std::string map = "Dust";         // PNG written at --seconds (or the first frame), then quit
  std::string traceFile;            // one JSON line per change of screen, pointer or camera
  std::string configsUrl;           // the remote configuration document; empty: none
  std::string directoryUrl;         // the player directory service; empty: none
  int bots = 0;                     // bots in the --offline match
  std::string botLevel = "normal";  // easy, normal or hard
};

// Parses argv; returns an exit code when the program should stop now
// (--help, a bad option), otherwise -1.
int ParseAppOptions(int argc, char** argv, AppOptions& out);

// $XDG_DATA_HOME/roost, else ~/.local/share/roost, else ./roost-data.
std::string DefaultDataDir();

}  // namespace roost
