// Relay throughput and added latency: N clients over loopback in rooms of 10,
// each streaming 2 views at 10 Hz and sending 2 remote calls a second, against
// a bare ENet echo at the same message rate as the floor.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include "platform/net/net_session.h"
#include "relay/relay.h"

namespace {

using namespace roost;
using Clock = std::chrono::steady_clock;

constexpr double kRunSeconds = 3.0;
constexpr int kRoomSize = 10;
constexpr int kClientThreads = 8;
constexpr double kStreamInterval = 0.1;  // 10 per second per view
constexpr double kCallInterval = 0.5;    // 2 per second

double Now() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

// Client i's first stream and call, spread over one interval so that the
// clients do not all send in the same instant (a thousand datagrams at once
// overflow any receive buffer, and the floor would measure that instead).
void Stagger(double start, int i, double& nextStream, double& nextCall) {
  nextStream = start + (i % 10) * 0.01;
  nextCall = start + (i % 50) * 0.01;
}

struct Latencies {
  std::vector<double> samples;
  uint64_t received = 0;
};

double Percentile(std::vector<double>& v, double p) {
  if (v.empty()) return 0;
  size_t i = std::min(v.size() - 1, static_cast<size_t>(p * v.size()));
  std::nth_element(v.begin(), v.begin() + i, v.end());
  return v[i];
}

void Report(benchmark::State& state, std::vector<Latencies>& parts, double seconds) {
  std::vector<double> all;
  uint64_t received = 0;
  for (auto& p : parts) {
    all.insert(all.end(), p.samples.begin(), p.samples.end());
    received += p.received;
  }
  state.counters["msgs_per_s"] = received / seconds;
  state.counters["p50_us"] = Percentile(all, 0.50) * 1e6;
  state.counters["p99_us"] = Percentile(all, 0.99) * 1e6;
}

struct SimClient {
  net::NetSession session;
  std::vector<int32_t> views;
  double nextStream = 0, nextCall = 0;
};

bool ServiceUntil(std::vector<std::unique_ptr<SimClient>>& clients, const std::function<bool(SimClient&)>& done,
                  double seconds) {
  double until = Now() + seconds;
  for (;;) {
    bool all = true;
    for (auto& c : clients) {
      c->session.Service();
      net::Notification n;
      while (c->session.Poll(n)) {}
      all = all && done(*c);
    }
    if (all) return true;
    if (Now() > until) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

void BM_Relay(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  relay::RelayConfig config;
  config.port = 0;
  relay::Relay server(config);
  if (!server.Start()) {
    state.SkipWithError("relay did not start");
    return;
  }
  std::atomic<bool> stop{false};
  std::thread relayThread([&] { server.Run(stop); });

  std::vector<std::unique_ptr<SimClient>> clients;
  for (int i = 0; i < n; ++i) {
    clients.push_back(std::make_unique<SimClient>());
    clients.back()->session.Connect("bench", "127.0.0.1", server.port());
  }
  bool ok = ServiceUntil(
      clients, [](SimClient& c) { return c.session.connected(); }, 20);
  for (int i = 0; ok && i < n; i += kRoomSize) clients[i]->session.CreateRoom("room" + std::to_string(i), {});
  ok = ok && ServiceUntil(
                 clients,
                 [&](SimClient& c) {
                   for (int i = 0; i < n; i += kRoomSize)
                     if (clients[i].get() == &c) return c.session.inRoom();
                   return true;
                 },
                 20);
  for (int i = 0; ok && i < n; ++i)
    if (i % kRoomSize) clients[i]->session.JoinRoom("room" + std::to_string(i - i % kRoomSize));
  ok = ok && ServiceUntil(
                 clients, [](SimClient& c) { return c.session.inRoom(); }, 20);
  if (!ok) {
    stop = true;
    relayThread.join();
    state.SkipWithError("clients did not all get into their rooms");
    return;
  }
  for (auto& c : clients)
    c->views = {c->session.Instantiate("Bench", {}, {}, {})[0], c->session.Instantiate("Bench", {}, {}, {})[0]};
  ServiceUntil(
      clients, [](SimClient&) { return false; }, 0.5);

  for (auto _ : state) {
    std::vector<Latencies> parts(kClientThreads);
    std::vector<std::thread> threads;
    double start = Now(), end = start + kRunSeconds;
    for (int t = 0; t < kClientThreads; ++t) {
      threads.emplace_back([&, t] {
        Latencies& lat = parts[t];
        for (int i = t; i < n; i += kClientThreads) Stagger(start, i, clients[i]->nextStream, clients[i]->nextCall);
        while (Now() < end) {
          for (int i = t; i < n; i += kClientThreads) {
            SimClient& c = *clients[i];
            double now = Now();
            if (now >= c.nextStream) {
              c.nextStream += kStreamInterval;
              for (int32_t v : c.views)
                c.session.SendStream(v, {wire::Value(now), wire::Value(wire::Vec3{1, 2, 3}), wire::Value(90.f),
                                         wire::Value(wire::Vec2{0, 1}), wire::Value(5.f)});
            }
            if (now >= c.nextCall) {
              c.nextCall += kCallInterval;
              c.session.RemoteCall(c.views[0], 0, "DamageRPC", {wire::Value(now), wire::Value(10)},
                                   wire::Target::Others);
            }
            c.session.Service();
            net::Notification note;
            while (c.session.Poll(note)) {
              double sent = -1;
              if (auto* s = note.stream()) sent = *s->values[0].get<double>();
              if (auto* call = note.call()) sent = *call->args[0].get<double>();
              if (sent < 0) continue;
              ++lat.received;
              lat.samples.push_back(Now() - sent);
            }
          }
        }
      });
    }
    for (auto& th : threads) th.join();
    Report(state, parts, Now() - start);
  }
  clients.clear();
  stop = true;
  relayThread.join();
}

// The floor: the same clients and message rate, echoed straight back by a
// bare ENet host.
void BM_EnetEcho(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  enet_initialize();
  ENetAddress address{};
  enet_address_set_host_ip(&address, "127.0.0.1");
  address.port = 0;
  ENetHost* server = enet_host_create(&address, n + 1, 2, 0, 0);
  server->duplicatePeers = n + 1;
  std::atomic<bool> stop{false};
  std::thread echo([&] {
    ENetEvent e;
    while (!stop) {
      int r = enet_host_service(server, &e, 5);
      while (r > 0) {
        if (e.type == ENET_EVENT_TYPE_RECEIVE) {
          ENetPacket* p = enet_packet_create(e.packet->data, e.packet->dataLength, e.packet->flags);
          enet_peer_send(e.peer, e.channelID, p);
          enet_packet_destroy(e.packet);
        }
        r = enet_host_check_events(server, &e);
      }
      enet_host_flush(server);
    }
  });
  ENetAddress to = address;
  to.port = server->address.port;
  struct EchoClient {
    ENetHost* host;
    ENetPeer* peer;
    bool up = false;
    double nextStream = 0, nextCall = 0;
  };
  std::vector<EchoClient> clients(n);
  for (auto& c : clients) {
    c.host = enet_host_create(nullptr, 1, 2, 0, 0);
    c.peer = enet_host_connect(c.host, &to, 2, 0);
  }
  double until = Now() + 20;
  size_t up = 0;
  while (up < clients.size() && Now() < until) {
    for (auto& c : clients) {
      ENetEvent e;
      while (enet_host_service(c.host, &e, 0) > 0)
        if (e.type == ENET_EVENT_TYPE_CONNECT && !c.up) c.up = true, ++up;
    }
  }
  // Runs the traffic for `seconds`; the first run only warms the links up
  // (round-trip estimates start at half a second), as the relay's clients
  // are warmed by joining their rooms.
  auto run = [&](double seconds, std::vector<Latencies>& parts) {
    std::vector<std::thread> threads;
    double start = Now(), end = start + seconds;
    for (int t = 0; t < kClientThreads; ++t) {
      threads.emplace_back([&, t] {
        Latencies& lat = parts[t];
        for (int i = t; i < n; i += kClientThreads) Stagger(start, i, clients[i].nextStream, clients[i].nextCall);
        while (Now() < end) {
          for (int i = t; i < n; i += kClientThreads) {
            EchoClient& c = clients[i];
            double now = Now();
            auto send = [&](uint8_t channel, size_t bytes) {
              std::vector<uint8_t> body(bytes);
              std::memcpy(body.data(), &now, 8);
              enet_peer_send(c.peer, channel,
                             enet_packet_create(body.data(), body.size(), channel ? 0 : ENET_PACKET_FLAG_RELIABLE));
            };
            if (now >= c.nextStream) {
              c.nextStream += kStreamInterval;
              send(1, 60), send(1, 60);
            }
            if (now >= c.nextCall) {
              c.nextCall += kCallInterval;
              send(0, 40);
            }
            ENetEvent e;
            while (enet_host_service(c.host, &e, 0) > 0) {
              if (e.type != ENET_EVENT_TYPE_RECEIVE) continue;
              double sent;
              std::memcpy(&sent, e.packet->data, 8);
              ++lat.received;
              lat.samples.push_back(Now() - sent);
              enet_packet_destroy(e.packet);
            }
          }
        }
      });
    }
    for (auto& th : threads) th.join();
    return Now() - start;
  };
  std::vector<Latencies> warm(kClientThreads);
  run(0.5, warm);
  for (auto _ : state) {
    std::vector<Latencies> parts(kClientThreads);
    double seconds = run(kRunSeconds, parts);
    Report(state, parts, seconds);
  }
  for (auto& c : clients) enet_host_destroy(c.host);
  stop = true;
  echo.join();
  enet_host_destroy(server);
}

}  // namespace

BENCHMARK(BM_EnetEcho)->Arg(100)->Arg(500)->Arg(1000)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_Relay)->Arg(100)->Arg(500)->Arg(1000)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
