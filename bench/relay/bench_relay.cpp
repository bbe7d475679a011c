// Relay throughput, loss and added latency: N clients over loopback in rooms
// of 10, each streaming 2 views at 10 Hz and sending 2 remote calls a second
// to its 9 room-mates. The floor is bare ENet forwarding each message to the
// same 9 room-mates, on as many hosts (threads) as the relay case it is
// compared with. Every message sent in the measured window is counted: those
// that arrive (delivered) and those that never do (lost), so loss is
// reported rather than hidden from the percentiles.
//
// Cases: the floor and the relay at 1,000 and 4,000 clients on 1 and 4
// relay threads (`roost-relay --threads N`: hosts sharing the in-process
// directory, rooms joined through the hand-over, each host pinned to its
// core as that command does, and the floor's forwarders likewise), and a fleet of 3 relays x
// 1,000 clients sharing a real redis-server (skipped without one) against
// one relay with 1,000. The summary after the table gives min and median
// over the rounds (`--rounds 3`, the default).
//
// Beside the latency each case tells how busy its client threads and its
// server threads (relay hosts, or the bare forwarders) were, as a fraction
// of one core each, and how many messages a datagram from the servers
// carried: with both sides well below a core, a tail well above the
// floor's median is the machine's scheduling, not the relay.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <enet/enet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "platform/net/net_session.h"
#include "relay/redis_directory.h"
#include "relay/relay.h"
#include "relay/relay_fleet.h"

namespace {

using namespace roost;
using Clock = std::chrono::steady_clock;

constexpr double kRunSeconds = 3.0;
constexpr double kGraceSeconds = 0.5;  // what was sent in the window may still arrive after it
constexpr int kRoomSize = 10;
constexpr int kMates = kRoomSize - 1;
constexpr int kClientThreads = 8;
constexpr double kStreamInterval = 0.1;  // 10 per second per view
constexpr double kCallInterval = 0.5;    // 2 per second

double Now() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

// Client i's first stream and call, spread over one interval so that the
// clients do not all send in the same instant.
void Stagger(double start, int i, double& nextStream, double& nextCall) {
  nextStream = start + (i % 97) * (kStreamInterval / 97);
  nextCall = start + (i % 89) * (kCallInterval / 89);
}

struct Tally {
  double cpuSeconds = 0;  // the client thread's own
  std::vector<double> samples;
  uint64_t sent = 0;       // messages sent in the window, each meant for kMates room-mates
  uint64_t delivered = 0;  // of those, arrivals
};

double Percentile(std::vector<double>& v, double p) {
  if (v.empty()) return 0;
  size_t i = std::min(v.size() - 1, static_cast<size_t>(p * v.size()));
  std::nth_element(v.begin(), v.begin() + i, v.end());
  return v[i];
}

double ThreadCpu() {
  timespec ts{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}
double ProcessCpu() {
  timespec ts{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// How busy the client threads and the server threads (relay hosts or
// forwarders: all the process's other work while the clients run) were,
// as a fraction of one core each: a side near 1 sets the tail itself.
struct Busy {
  double wall = 0, process = 0;
  void Start() { wall = Now(), process = ProcessCpu(); }
  void Stop() { wall = Now() - wall, process = ProcessCpu() - process; }
};
void CountBusy(benchmark::State& state, const Busy& busy, const std::vector<Tally>& parts, int servers) {
  double clients = 0;
  for (const Tally& p : parts) clients += p.cpuSeconds;
  state.counters["client_busy"] = clients / (busy.wall * static_cast<double>(parts.size()));
  state.counters["server_busy"] = std::max(0.0, busy.process - clients) / (busy.wall * servers);
}

// Every repetition's figures, for the summary.
struct Figures {
  double rate = 0, delivered = 0, p50 = 0, p99 = 0, redisPerSecond = -1;
};
std::mutex figuresMutex;
std::map<std::string, std::vector<Figures>> figures;
std::vector<std::string> caseOrder;

void Report(benchmark::State& state, const std::string& name, std::vector<Tally>& parts, double seconds,
            double redisPerSecond = -1) {
  std::vector<double> all;
  uint64_t sent = 0, delivered = 0;
  for (auto& p : parts) {
    all.insert(all.end(), p.samples.begin(), p.samples.end());
    sent += p.sent;
    delivered += p.delivered;
  }
  Figures f;
  f.rate = delivered / seconds;
  f.delivered = sent ? static_cast<double>(delivered) / (static_cast<double>(sent) * kMates) : 0;
  f.p50 = Percentile(all, 0.50) * 1e6;
  f.p99 = Percentile(all, 0.99) * 1e6;
  f.redisPerSecond = redisPerSecond;
  state.counters["msgs_per_s"] = f.rate;
  state.counters["delivered"] = f.delivered;
  state.counters["lost"] = static_cast<double>(sent * kMates - std::min(sent * kMates, delivered));
  state.counters["p50_us"] = f.p50;
  state.counters["p99_us"] = f.p99;
  if (redisPerSecond >= 0) state.counters["redis_cmds_per_s"] = redisPerSecond;
  std::lock_guard lock(figuresMutex);
  if (!figures.count(name)) caseOrder.push_back(name);
  figures[name].push_back(f);
}

// How the client threads find work. Waiting (the default): each thread
// sleeps on its clients' sockets and wakes for the clients with something
// to read, something due to send, or nothing done for a while (so that
// their links' own timers run). Sweeping (`--client-loop sweep`, the older
// form, kept for comparison): every pass services every client, sleeping
// only when a whole pass found nothing; at thousands of clients a pass
// takes milliseconds, which every message then waits on both sides.
enum class ClientLoop { Wait, Sweep };
ClientLoop clientLoop = ClientLoop::Wait;
// Several relay hosts each on its own core, as `roost-relay --threads N`
// puts them, and the floor's forwarders likewise (`--no-pin`: neither).
bool pinHosts = true;
void PinToCore(std::thread& t, size_t core) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(core % std::max(1u, std::thread::hardware_concurrency()), &set);
  pthread_setaffinity_np(t.native_handle(), sizeof set, &set);
}
constexpr double kHousekeepingSeconds = 0.1;

// Runs `step(i, tally, sending)` for the clients: `socketOf(i)` is client i's
// socket (it may change while it moves between relays), `dueAt(i)` when it
// next has something to send.
template <class Step, class SocketOf, class DueAt>
void RunClients(int n, double end, std::vector<Tally>& parts, Step step, SocketOf socketOf, DueAt dueAt) {
  std::vector<std::thread> threads;
  for (int t = 0; t < kClientThreads; ++t) {
    threads.emplace_back([&, t] {
      double cpu = ThreadCpu();
      struct Count {
        Tally& tally;
        double start;
        ~Count() { tally.cpuSeconds = ThreadCpu() - start; }
      } count{parts[t], cpu};
      if (clientLoop == ClientLoop::Sweep) {
        while (Now() < end + kGraceSeconds) {
          bool busy = false;
          for (int i = t; i < n; i += kClientThreads) busy = step(i, parts[t], Now() < end) || busy;
          if (!busy) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return;
      }
      int poller = ::epoll_create1(EPOLL_CLOEXEC);
      std::vector<int> mine;
      for (int i = t; i < n; i += kClientThreads) mine.push_back(i);
      std::vector<int> watched(static_cast<size_t>(n), -1);
      std::vector<double> lastStep(static_cast<size_t>(n), Now());
      auto watch = [&](int i) {
        int fd = socketOf(i);
        if (fd == watched[i]) return;
        if (watched[i] >= 0) ::epoll_ctl(poller, EPOLL_CTL_DEL, watched[i], nullptr);
        watched[i] = fd;
        if (fd < 0) return;
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u32 = static_cast<uint32_t>(i);
        ::epoll_ctl(poller, EPOLL_CTL_ADD, fd, &ev);
      };
      auto run = [&](int i, double now) {
        step(i, parts[t], now < end);
        lastStep[i] = Now();
        watch(i);
      };
      for (int i : mine) watch(i);
      std::vector<epoll_event> ready(256);
      for (;;) {
        double now = Now();
        if (now >= end + kGraceSeconds) break;
        double next = end + kGraceSeconds;
        for (int i : mine) {
          double due = lastStep[i] + kHousekeepingSeconds;
          if (now < end) due = std::min(due, dueAt(i));
          if (due <= now) {
            run(i, now);
            due = lastStep[i] + kHousekeepingSeconds;
            if (now < end) due = std::min(due, dueAt(i));
          }
          next = std::min(next, due);
        }
        double wait = std::max(0.0, next - Now());
        timespec ts{static_cast<time_t>(wait),
                    static_cast<long>((wait - static_cast<double>(static_cast<time_t>(wait))) * 1e9)};
        int k = ::epoll_pwait2(poller, ready.data(), static_cast<int>(ready.size()), &ts, nullptr);
        for (int e = 0; e < k; ++e) run(static_cast<int>(ready[e].data.u32), Now());
      }
      ::close(poller);
    });
  }
  for (auto& th : threads) th.join();
}

// --- the relay's clients ---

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
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
}

// Rooms of 10: room r's clients connect to port r % ports.size(); its
// first creates it (wherever the fleet puts it), the others join by name.
bool SeatClients(std::vector<std::unique_ptr<SimClient>>& clients, const std::vector<uint16_t>& ports) {
  const int n = static_cast<int>(clients.size());
  auto portOf = [&](int i) { return ports[(i / kRoomSize) % ports.size()]; };
  for (int i = 0; i < n; ++i) clients[i]->session.Connect("bench", "127.0.0.1", portOf(i));
  // Thousands of handshakes at once: a connect that timed out tries again.
  auto settled = [](SimClient& c) { return c.session.connected() || !c.session.connectedOrConnecting(); };
  for (int round = 0; round < 10 && ServiceUntil(clients, settled, 30); ++round) {
    bool all = true;
    for (int i = 0; i < n; ++i)
      if (!clients[i]->session.connected()) {
        all = false;
        clients[i]->session.Connect("bench", "127.0.0.1", portOf(i));
      }
    if (all) break;
  }
  if (!ServiceUntil(
          clients, [](SimClient& c) { return c.session.connected(); }, 30))
    return false;
  for (int i = 0; i < n; i += kRoomSize) {
    net::RoomOptions o;
    o.maxPlayers = kRoomSize;
    clients[i]->session.CreateRoom("room" + std::to_string(i), o);
  }
  auto creatorsIn = [&](SimClient& c) {
    for (int i = 0; i < n; i += kRoomSize)
      if (clients[i].get() == &c) return c.session.inRoom();
    return true;
  };
  if (!ServiceUntil(clients, creatorsIn, 60)) return false;
  for (int i = 0; i < n; ++i)
    if (i % kRoomSize) clients[i]->session.JoinRoom("room" + std::to_string(i - i % kRoomSize));
  if (!ServiceUntil(
          clients, [](SimClient& c) { return c.session.inRoom(); }, 60))
    return false;
  for (auto& c : clients)
    c->views = {c->session.Instantiate("Bench", {}, {}, {})[0], c->session.Instantiate("Bench", {}, {}, {})[0]};
  ServiceUntil(
      clients, [](SimClient&) { return false; }, 1.0);
  return true;
}

// Datagrams the servers sent and messages they handed out, so far.
struct Traffic {
  double datagrams = 0, messages = 0;
};
void CountBatching(benchmark::State& state, Traffic before, Traffic after) {
  double datagrams = after.datagrams - before.datagrams;
  state.counters["msgs_per_datagram"] = datagrams > 0 ? (after.messages - before.messages) / datagrams : 0;
}
Traffic RelayTraffic(const std::vector<relay::Relay*>& relays) {
  Traffic t;
  for (relay::Relay* r : relays) {
    t.datagrams += static_cast<double>(r->sentDatagrams());
    t.messages += static_cast<double>(r->deliveredMessages());
  }
  return t;
}

void DriveRelayClients(benchmark::State& state, const std::string& name,
                       std::vector<std::unique_ptr<SimClient>>& clients, const std::vector<relay::Relay*>& relays,
                       const std::function<double()>& redisCommands,
                       const std::function<double()>& redisWaited = nullptr) {
  const int servers = static_cast<int>(relays.size());
  const int n = static_cast<int>(clients.size());
  for (auto _ : state) {
    std::vector<Tally> parts(kClientThreads);
    double start = Now(), end = start + kRunSeconds;
    for (int i = 0; i < n; ++i) Stagger(start, i, clients[i]->nextStream, clients[i]->nextCall);
    double commandsBefore = redisCommands ? redisCommands() : 0;
    double waitedBefore = redisWaited ? redisWaited() : 0;
    Busy busy;
    busy.Start();
    Traffic before = RelayTraffic(relays);
    RunClients(
        n, end, parts,
        [&](int i, Tally& tally, bool sending) {
          SimClient& c = *clients[i];
          double now = Now();
          bool busy = false;
          if (sending && now >= c.nextStream) {
            c.nextStream += kStreamInterval;
            for (int32_t v : c.views) {
              c.session.SendStream(v, {wire::Value(now), wire::Value(wire::Vec3{1, 2, 3}), wire::Value(90.f),
                                       wire::Value(wire::Vec2{0, 1}), wire::Value(5.f)});
              ++tally.sent;
            }
            busy = true;
          }
          if (sending && now >= c.nextCall) {
            c.nextCall += kCallInterval;
            c.session.RemoteCall(c.views[0], 0, "DamageRPC", {wire::Value(now), wire::Value(10)}, wire::Target::Others);
            ++tally.sent;
            busy = true;
          }
          c.session.Service();
          net::Notification note;
          while (c.session.Poll(note)) {
            double sent = -1;
            if (auto* s = note.stream()) sent = *s->values[0].get<double>();
            if (auto* call = note.call()) sent = *call->args[0].get<double>();
            busy = true;
            if (sent < start || sent >= end) continue;
            ++tally.delivered;
            tally.samples.push_back(Now() - sent);
          }
          return busy;
        },
        [&](int i) { return clients[i]->session.waitHandle(); },
        [&](int i) { return std::min(clients[i]->nextStream, clients[i]->nextCall); });
    busy.Stop();
    CountBusy(state, busy, parts, servers);
    CountBatching(state, before, RelayTraffic(relays));
    double seconds = kRunSeconds;
    // Time each relay's thread stood waiting on Redis, in ms a second.
    if (redisWaited)
      state.counters["redis_wait_ms_per_s"] =
          (redisWaited() - waitedBefore) * 1e3 / ((Now() - start) * static_cast<double>(relays.size()));
    Report(state, name, parts, seconds, redisCommands ? (redisCommands() - commandsBefore) / (Now() - start) : -1);
  }
}

// The relay on `threads` hosts (one: a relay alone, as before the fleet).
void BM_Relay(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const size_t hosts = static_cast<size_t>(state.range(1));
  relay::RelayConfig config;
  config.port = 0;
  config.maxClients = static_cast<size_t>(n) + 64;
  relay::RelayFleet fleet(config, hosts, std::make_shared<relay::InProcessDirectory>());
  relay::Relay alone(config);
  std::vector<uint16_t> ports;
  std::atomic<bool> stop{false};
  std::thread single;
  if (hosts == 1) {
    if (!alone.Start()) return state.SkipWithError("relay did not start");
    single = std::thread([&] { alone.Run(stop); });
    ports.push_back(alone.port());
  } else {
    if (!fleet.Start()) return state.SkipWithError("relay hosts did not start");
    fleet.RunInBackground(pinHosts);
    for (size_t i = 0; i < hosts; ++i) ports.push_back(fleet.port(i));
  }
  std::vector<std::unique_ptr<SimClient>> clients;
  for (int i = 0; i < n; ++i) clients.push_back(std::make_unique<SimClient>());
  std::vector<relay::Relay*> relays;
  if (hosts == 1)
    relays.push_back(&alone);
  else
    for (size_t i = 0; i < hosts; ++i) relays.push_back(&fleet.host(i));
  if (SeatClients(clients, ports)) {
    if (hosts > 1) {
      // A host with more than its share sets the case's tail: shown with it.
      std::string spread, rooms;
      for (size_t i = 0; i < hosts; ++i) {
        spread += (i ? "/" : "") + std::to_string(fleet.host(i).connectedClients());
        rooms += (i ? "/" : "") + std::to_string(fleet.host(i).hub().roomCount());
      }
      state.SetLabel("clients per host " + spread + ", rooms " + rooms);
    }
    DriveRelayClients(state, "BM_Relay/" + std::to_string(n) + "/" + std::to_string(hosts), clients, relays, nullptr);
  } else {
    state.SkipWithError("clients did not all get into their rooms");
  }
  clients.clear();
  stop = true;
  if (single.joinable()) single.join();
  fleet.Stop();
}

// --- a fleet of relays with Redis ---

uint16_t FreeTcpPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

// Three relays, each with its own connection to one redis-server, as three
// processes would have; 1,000 clients each.
void BM_Fleet(benchmark::State& state) {
  const int perRelay = static_cast<int>(state.range(0));
  const char* server = "/usr/bin/redis-server";
  if (!std::filesystem::exists(server)) return state.SkipWithError("redis-server is not installed");
  uint16_t redisPort = FreeTcpPort();
  pid_t redis = ::fork();
  if (redis == 0) {
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    std::string port = std::to_string(redisPort);
    ::execl(server, server, "--port", port.c_str(), "--bind", "127.0.0.1", "--save", "", "--appendonly", "no",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  std::vector<std::shared_ptr<relay::RedisDirectory>> directories;
  std::vector<std::unique_ptr<relay::RelayFleet>> relays;
  std::vector<uint16_t> ports;
  bool ok = true;
  for (int i = 0; i < 3 && ok; ++i) {
    auto dir = std::make_shared<relay::RedisDirectory>("127.0.0.1", redisPort);
    for (int tries = 0; tries < 200 && !dir->Connect(); ++tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    relay::RelayConfig config;
    config.port = 0;
    config.maxClients = 3 * static_cast<size_t>(perRelay) + 64;  // a room's players gather on one relay
    relays.push_back(std::make_unique<relay::RelayFleet>(config, 1, dir));
    ok = relays.back()->Start();
    if (ok) relays.back()->RunInBackground(), ports.push_back(relays.back()->port(0));
    directories.push_back(dir);
  }
  std::vector<std::unique_ptr<SimClient>> clients;
  for (int i = 0; i < 3 * perRelay; ++i) clients.push_back(std::make_unique<SimClient>());
  std::vector<relay::Relay*> relayHosts;
  for (auto& r : relays) relayHosts.push_back(&r->host(0));
  if (!ok)
    state.SkipWithError("relays did not start");
  else if (!SeatClients(clients, ports))
    state.SkipWithError("clients did not all get into their rooms");
  else
    DriveRelayClients(
        state, "BM_Fleet/3x" + std::to_string(perRelay), clients, relayHosts,
        [&] {
          double total = 0;
          for (auto& d : directories) total += static_cast<double>(d->commands());
          return total;
        },
        [&] {
          double total = 0;
          for (auto& d : directories) total += d->waitedSeconds();
          return total;
        });
  clients.clear();
  relays.clear();
  directories.clear();
  ::kill(redis, SIGTERM);
  ::waitpid(redis, nullptr, 0);
}

// --- the floor ---

// Bare ENet on `threads` hosts: each message goes to the sender's 9
// room-mates (the room is the client's connect data), nothing else.
void BM_EnetFloor(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int hosts = static_cast<int>(state.range(1));
  // A third argument of 0: the forwarders float, as the fleet's relays do.
  const bool floating = state.range(2) == 0;
  const bool pin = pinHosts && hosts > 1 && !floating;
  enet_initialize();
  struct Forwarder {
    ENetHost* host = nullptr;
    std::map<uint32_t, std::vector<ENetPeer*>> rooms;
    std::atomic<uint64_t> datagrams{0}, messages{0};
  };
  std::vector<Forwarder> forwarders(hosts);
  for (auto& f : forwarders) {
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = 0;
    f.host = enet_host_create(&address, n / hosts + kRoomSize + 16, 2, 0, 0);
    f.host->duplicatePeers = f.host->peerCount;
    int buffer = 8 * 1024 * 1024;
    setsockopt(static_cast<int>(f.host->socket), SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    setsockopt(static_cast<int>(f.host->socket), SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
  }
  std::atomic<bool> stop{false};
  std::vector<std::thread> serving;
  for (auto& f : forwarders) {
    serving.emplace_back([&f, &stop] {
      ENetEvent e;
      while (!stop) {
        int r = enet_host_service(f.host, &e, 1);
        while (r > 0) {
          if (e.type == ENET_EVENT_TYPE_CONNECT) {
            e.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(e.data));
            f.rooms[e.data].push_back(e.peer);
          } else if (e.type == ENET_EVENT_TYPE_RECEIVE) {
            // The packet received goes on as it is, as the relay's does.
            auto room = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(e.peer->data));
            for (ENetPeer* mate : f.rooms[room])
              if (mate != e.peer && enet_peer_send(mate, e.channelID, e.packet) == 0)
                f.messages.fetch_add(1, std::memory_order_relaxed);
            if (e.packet->referenceCount == 0) enet_packet_destroy(e.packet);
          }
          r = enet_host_check_events(f.host, &e);
        }
        enet_host_flush(f.host);
        f.datagrams.fetch_add(f.host->totalSentPackets, std::memory_order_relaxed);
        f.host->totalSentPackets = 0;
      }
    });
    if (pin) PinToCore(serving.back(), serving.size() - 1);
  }
  struct FloorClient {
    ENetHost* host;
    ENetPeer* peer;
    bool up = false;
    double nextStream = 0, nextCall = 0;
  };
  std::vector<FloorClient> clients(n);
  for (int i = 0; i < n; ++i) {
    int room = i / kRoomSize;
    ENetAddress to{};
    enet_address_set_host_ip(&to, "127.0.0.1");
    to.port = forwarders[room % hosts].host->address.port;
    clients[i].host = enet_host_create(nullptr, 1, 2, 0, 0);
    clients[i].peer = enet_host_connect(clients[i].host, &to, 2, static_cast<enet_uint32>(room));
  }
  double until = Now() + 60;
  size_t up = 0;
  while (up < clients.size() && Now() < until) {
    for (auto& c : clients) {
      ENetEvent e;
      while (enet_host_service(c.host, &e, 0) > 0)
        if (e.type == ENET_EVENT_TYPE_CONNECT && !c.up) c.up = true, ++up;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  // Runs the traffic; the first run only warms the links up (round-trip
  // estimates start at half a second), as the relay's clients are warmed by
  // joining their rooms.
  auto run = [&](double seconds, std::vector<Tally>& parts) {
    double start = Now(), end = start + seconds;
    for (int i = 0; i < n; ++i) Stagger(start, i, clients[i].nextStream, clients[i].nextCall);
    RunClients(
        n, end, parts,
        [&](int i, Tally& tally, bool sending) {
          FloorClient& c = clients[i];
          double now = Now();
          bool busy = false;
          auto send = [&](uint8_t channel, size_t bytes) {
            uint8_t body[64] = {};
            std::memcpy(body, &now, 8);
            enet_peer_send(c.peer, channel, enet_packet_create(body, bytes, channel ? 0 : ENET_PACKET_FLAG_RELIABLE));
            ++tally.sent;
            busy = true;
          };
          if (sending && now >= c.nextStream) {
            c.nextStream += kStreamInterval;
            send(1, 60), send(1, 60);
          }
          if (sending && now >= c.nextCall) {
            c.nextCall += kCallInterval;
            send(0, 40);
          }
          ENetEvent e;
          while (enet_host_service(c.host, &e, 0) > 0) {
            if (e.type != ENET_EVENT_TYPE_RECEIVE) continue;
            busy = true;
            double sent;
            std::memcpy(&sent, e.packet->data, 8);
            enet_packet_destroy(e.packet);
            if (sent < start || sent >= end) continue;
            ++tally.delivered;
            tally.samples.push_back(Now() - sent);
          }
          return busy;
        },
        [&](int i) { return static_cast<int>(clients[i].host->socket); },
        [&](int i) { return std::min(clients[i].nextStream, clients[i].nextCall); });
    return seconds;
  };
  std::vector<Tally> warm(kClientThreads);
  run(0.5, warm);
  for (auto _ : state) {
    std::vector<Tally> parts(kClientThreads);
    auto traffic = [&] {
      Traffic t;
      for (auto& f : forwarders)
        t.datagrams += static_cast<double>(f.datagrams), t.messages += static_cast<double>(f.messages);
      return t;
    };
    Busy busy;
    busy.Start();
    Traffic before = traffic();
    double seconds = run(kRunSeconds, parts);
    busy.Stop();
    CountBusy(state, busy, parts, hosts);
    CountBatching(state, before, traffic());
    std::string name = "BM_EnetFloor/" + std::to_string(n) + "/" + std::to_string(hosts);
    if (floating) name += "/0";
    Report(state, name, parts, seconds);
  }
  for (auto& c : clients) enet_host_destroy(c.host);
  stop = true;
  for (auto& t : serving) t.join();
  for (auto& f : forwarders) enet_host_destroy(f.host);
}

void MinMedian(std::vector<double> v, double& min, double& median) {
  std::sort(v.begin(), v.end());
  min = v.empty() ? 0 : v.front();
  median = v.empty() ? 0 : v[v.size() / 2];
}

// Added latency over the floor of the same clients and threads, each round
// against the floor measured just before it in the same round (the
// machine's load drifts between rounds), and the fleet against one relay
// with a third of its clients.
void PrintSummary() {
  std::printf("\nsummary: min / median over the rounds; added latency is over the case's floor of the same round\n");
  std::printf("  %-28s %14s %12s %19s %19s %14s\n", "case", "msgs/s", "delivered", "added p50 us", "added p99 us",
              "redis cmds/s");
  auto floorOf = [](const std::string& name) -> std::string {
    // BM_Relay/N/T -> BM_EnetFloor/N/T
    if (name.rfind("BM_Relay/", 0) == 0) return "BM_EnetFloor/" + name.substr(9);
    // the fleet of 3 x N: the floor of as many clients on 3 forwarders
    if (name.rfind("BM_Fleet/3x", 0) == 0)
      return "BM_EnetFloor/" + std::to_string(3 * std::stoi(name.substr(11))) + "/3/0";
    return "";
  };
  // Round r of `name`, or its median when it has fewer rounds.
  auto round = [](const std::string& name, size_t r, double Figures::*field) {
    const auto& runs = figures[name];
    if (runs.empty()) return 0.0;
    if (r < runs.size()) return runs[r].*field;
    std::vector<double> v;
    for (const Figures& f : runs) v.push_back(f.*field);
    double min, median;
    MinMedian(v, min, median);
    return median;
  };
  for (const std::string& name : caseOrder) {
    const auto& runs = figures[name];
    std::vector<double> rate, delivered, p50, p99, redis;
    std::string floor = floorOf(name);
    bool hasFloor = figures.count(floor) != 0;
    for (size_t r = 0; r < runs.size(); ++r) {
      const Figures& f = runs[r];
      rate.push_back(f.rate);
      delivered.push_back(f.delivered);
      p50.push_back(f.p50 - (hasFloor ? round(floor, r, &Figures::p50) : 0));
      p99.push_back(f.p99 - (hasFloor ? round(floor, r, &Figures::p99) : 0));
      redis.push_back(f.redisPerSecond);
    }
    double a, b, c, d, e, g, h, i, j, k;
    MinMedian(rate, a, b);
    MinMedian(delivered, c, d);
    MinMedian(p50, e, g);
    MinMedian(p99, h, i);
    MinMedian(redis, j, k);
    std::printf("  %-28s %6.0f/%-7.0f %5.4f/%-6.4f %8.0f/%-10.0f %8.0f/%-10.0f", name.c_str(), a, b, c, d, e, g, h, i);
    if (k >= 0) std::printf(" %6.0f/%-7.0f", j, k);
    std::printf("%s\n", floor.empty() ? "  (floor: absolute)" : "");
  }
  // Three relays against one: the load they carry and their tail, round by
  // round; and the same for their floors, which is what three times the
  // clients on this one machine do to bare ENet.
  auto ratio = [&](const std::string& many, const std::string& one) {
    if (!figures.count(many) || !figures.count(one)) return;
    std::vector<double> load, tail;
    for (size_t r = 0; r < figures[many].size(); ++r) {
      load.push_back(figures[many][r].rate / round(one, r, &Figures::rate));
      tail.push_back(figures[many][r].p99 / round(one, r, &Figures::p99));
    }
    double a, b, c, d;
    MinMedian(load, a, b);
    MinMedian(tail, c, d);
    std::printf("  %s against %s: %.2f/%.2f times the messages, p99 %.2f/%.2f times\n", many.c_str(), one.c_str(), a, b,
                c, d);
  };
  for (const std::string& name : caseOrder) {
    if (name.rfind("BM_Fleet/3x", 0) != 0) continue;
    std::string n = name.substr(11);
    ratio(name, "BM_Relay/" + n + "/1");
    ratio(floorOf(name), "BM_EnetFloor/" + n + "/1");
  }
  std::fflush(stdout);
}

}  // namespace

// Each relay case right after its floor, so that the two see the same
// machine; the fleet after the one relay it is compared with.
#define ROOST_RELAY_CASE(fn, ...) \
  BENCHMARK(fn)->Args({__VA_ARGS__})->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond)
ROOST_RELAY_CASE(BM_EnetFloor, 1000, 1, 1);
ROOST_RELAY_CASE(BM_Relay, 1000, 1);
ROOST_RELAY_CASE(BM_EnetFloor, 3000, 3, 0);
ROOST_RELAY_CASE(BM_Fleet, 1000);
ROOST_RELAY_CASE(BM_EnetFloor, 1000, 4, 1);
ROOST_RELAY_CASE(BM_Relay, 1000, 4);
ROOST_RELAY_CASE(BM_EnetFloor, 4000, 1, 1);
ROOST_RELAY_CASE(BM_Relay, 4000, 1);
ROOST_RELAY_CASE(BM_EnetFloor, 4000, 4, 1);
ROOST_RELAY_CASE(BM_Relay, 4000, 4);

// `--rounds N` (default 3): the whole set runs N times, so that every case
// is measured N times in one run; the summary gives min and median.
int main(int argc, char** argv) {
  int rounds = 3;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::string(argv[i]) == "--help")
      std::printf(
          "bench_relay [--rounds N] [--client-loop wait|sweep] [--no-pin] [benchmark options]\n"
          "  --rounds N        every case N times in one run (default 3); the summary gives min / median\n"
          "  --client-loop     wait: client threads sleep on their sockets (default); sweep: the older loop\n"
          "                    servicing every client each pass\n"
          "  --no-pin          leave the 4 relay hosts and the floor's forwarders unpinned\n\n");
    if (std::string(argv[i]) == "--rounds" && i + 1 < argc)
      rounds = std::max(1, std::atoi(argv[++i]));
    else if (std::string(argv[i]) == "--no-pin")
      pinHosts = false;
    else if (std::string(argv[i]) == "--client-loop" && i + 1 < argc)
      clientLoop = std::string(argv[++i]) == "sweep" ? ClientLoop::Sweep : ClientLoop::Wait;
    else
      args.push_back(argv[i]);
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  for (int r = 0; r < rounds; ++r) {
    benchmark::ConsoleReporter reporter(
        benchmark::ConsoleReporter::OO_Tabular);  // the library's own does not outlive a run
    benchmark::RunSpecifiedBenchmarks(&reporter);
  }
  PrintSummary();
  benchmark::Shutdown();
  return 0;
}
