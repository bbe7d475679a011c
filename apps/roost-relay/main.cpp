// roost-relay: the room relay of the multiplayer service.

#include <atomic>
#include <csignal>

#include <CLI/CLI.hpp>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "relay/relay.h"

namespace {
std::atomic<bool> stopRequested{false};
void OnSignal(int) { stopRequested.store(true); }
}  // namespace

int main(int argc, char** argv) {
  roost::relay::RelayConfig config;
  std::string logLevel = "info";
  CLI::App app{"roost-relay: lobby, matchmaking and rooms for Roost"};
  app.add_option("--port", config.port, "UDP port to listen on")->capture_default_str();
  app.add_option("--bind", config.bind, "address to bind")->capture_default_str();
  app.add_option("--max-clients", config.maxClients, "most clients connected at once")->capture_default_str();
  app.add_option("--peer-timeout", config.peerTimeoutSeconds, "seconds of silence after which a client has dropped")
      ->capture_default_str();
  app.add_option("--rejoin-window", config.hub.rejoinWindow,
                 "seconds a dropped player keeps its place for its client to rejoin")
      ->capture_default_str();
  app.add_option("--log-level", logLevel, "trace, debug, info, warn, error or off")
      ->capture_default_str()
      ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "critical", "off"}));
  CLI11_PARSE(app, argc, argv);

  auto log = spdlog::stdout_color_mt("relay");
  log->set_level(spdlog::level::from_str(logLevel));
  spdlog::set_default_logger(log);

  roost::relay::Relay relay(config, log);
  std::string error;
  if (!relay.Start(&error)) {
    log->error("{}", error);
    return 1;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  relay.Run(stopRequested);
  return 0;
}
