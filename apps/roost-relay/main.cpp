// roost-relay: the room relay of the multiplayer service.

#include <atomic>
#include <csignal>

#include <CLI/CLI.hpp>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "relay/redis_directory.h"
#include "relay/relay.h"
#include "relay/relay_fleet.h"
#include "relay/room_directory.h"

namespace {
// Written by the signal handler and handed to the Run of the relay or the fleet. It is atomic
// because a handler can interrupt main at any point.
std::atomic<bool> stopRequested{false};
// Only stores the flag: logging or freeing memory inside a signal handler could deadlock on a lock
// the interrupted code holds.
void OnSignal(int) { stopRequested.store(true); }
}  // namespace

int main(int argc, char** argv) {
  roost::relay::RelayConfig config;
  std::string logLevel = "info";
  size_t threads = 1;
  std::string directory;
  CLI::App app{"roost-relay: lobby, matchmaking and rooms for Roost"};
  app.footer(
      "Fleet: --threads N runs N relay hosts in this process, on ports --port .. --port+N-1, one per core,\n"
      "sharing one lobby; a room lives on one host and a client of another is sent there on its own.\n"
      "--directory redis://HOST:PORT makes the relay (or its hosts) one of a fleet of relays on any machines\n"
      "sharing one Redis server as their room directory; each relay's keys expire within seconds unless it\n"
      "refreshes them, and while Redis is unreachable each relay carries on with its own rooms.\n"
      "Rejoining: a player whose link drops keeps its place for --rejoin-window seconds.");
  // Options write straight into config, so one left out keeps the default its member came with,
  // and capture_default_str shows that value in --help.
  app.add_option("--port", config.port, "UDP port to listen on (the first of them with --threads)")
      ->capture_default_str();
  app.add_option("--bind", config.bind, "address to bind")->capture_default_str();
  app.add_option("--public-address", config.publicHost,
                 "address clients of other relays of the fleet are sent to (default: the bind address)");
  app.add_option("--threads", threads, "relay hosts in this process, each on its own port and core")
      ->capture_default_str()
      ->check(CLI::Range(1, 256));
  app.add_option("--directory", directory,
                 "the room directory shared with relays of other processes and machines: redis://HOST:PORT");
  app.add_option("--max-clients", config.maxClients, "most clients connected at once (to each host)")
      ->capture_default_str();
  app.add_option("--peer-timeout", config.peerTimeoutSeconds, "seconds of silence after which a client has dropped")
      ->capture_default_str();
  app.add_option("--rejoin-window", config.hub.rejoinWindow,
                 "seconds a dropped player keeps its place for its client to rejoin")
      ->capture_default_str();
  app.add_option("--log-level", logLevel, "trace, debug, info, warn, error or off")
      ->capture_default_str()
      ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "critical", "off"}));
  // On --help or a bad option this macro returns from main with CLI11's exit code, before the
  // logger and the signal handlers are set up.
  CLI11_PARSE(app, argc, argv);

  auto log = spdlog::stdout_color_mt("relay");
  // from_str turns a name it does not know into off, so the IsMember check above keeps a misspelt
  // level from silencing the log.
  log->set_level(spdlog::level::from_str(logLevel));
  spdlog::set_default_logger(log);
  // Installed before anything starts, so a signal during start-up is not lost: Run then receives a
  // flag that is already true.
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::string error;

  // Stays null only with neither --directory nor --threads above 1, the case the lone Relay below
  // serves. --threads 4 alone gets the in-process directory.
  std::shared_ptr<roost::relay::RoomDirectory> rooms;
  if (!directory.empty()) {
    std::string host;
    uint16_t port = 0;
    if (!roost::relay::RedisDirectory::ParseUrl(directory, host, port)) {
      log->error("--directory {}: expected redis://HOST:PORT", directory);
      return 1;
    }
    auto redis = std::make_shared<roost::relay::RedisDirectory>(host, port, log);
    // Unreachable now is not fatal: the relay serves its own rooms and
    // joins the fleet when the server is back.
    redis->Connect();
    rooms = redis;
  } else if (threads > 1) {
    rooms = std::make_shared<roost::relay::InProcessDirectory>();
  }
  if (!rooms) {
    roost::relay::Relay relay(config, log);
    if (!relay.Start(&error)) {
      log->error("{}", error);
      return 1;
    }
    relay.Run(stopRequested);
    return 0;
  }
  // Reached with --directory even when threads is 1, as a fleet of one host, since the lone Relay
  // above is given no directory.
  roost::relay::RelayFleet fleet(config, threads, rooms, log);
  if (!fleet.Start(&error)) {
    log->error("{}", error);
    return 1;
  }
  fleet.Run(stopRequested);
  return 0;
}
