// The relay under attack, beside 1,000 ordinary clients in 500 rooms of two.
// The relay is the real roost-relay process; its resident memory is read
// from /proc. One probe per ordinary room sends itself a via-server call
// every 100 ms: its round trip is the latency other rooms see. Each case
// reports the relay's resident memory before and at its peak during the
// attack, and the probes' p50 and p99 beside it; "none" is the baseline of
// the same run. The probes' times include the bench's own servicing of a
// thousand ENet hosts, which sets the baseline's floor.
//
//   buffered_cache  100 connections, each in its own room, sending 15 KB
//                   buffered calls at the byte rate; then a late joiner
//   properties      100 rooms with 8 KB of properties, each updated 300
//                   times a second, one small key at a time
//   flood16k        4 members of one room sending 16 KB messages flat out
//   handshakes      500 handshakes never finished and 100 connections that
//                   never greet, then one real client (real_connect_ms)
//   fragments       100 connections sending 30 KB messages whose last
//                   fragment never leaves
//   passwords       one connection guessing a room's password at 900/s
//   lobby500        a browser reading the lobby of the 500 ordinary rooms

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <enet/enet.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/net/wire/message.h"

namespace {

using namespace roost;
using namespace roost::wire;
using Clock = std::chrono::steady_clock;

constexpr int kOrdinary = 1000;  // in rooms of two
constexpr int kServiceThreads = 8;
constexpr double kAttackSeconds = 5;

double Now() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }
void Sleep(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

std::string Dir() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string path(buf, n > 0 ? size_t(n) : 0);
  return path.substr(0, path.rfind('/'));
}

double RssMb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

struct Client {
  ENetHost* host = nullptr;
  ENetPeer* peer = nullptr;
  bool up = false, down = false, welcomed = false, joined = false;
  int32_t actor = 0;
  size_t received = 0, receivedBytes = 0;
  int failures = 0;
  DisconnectCause cause = DisconnectCause::None;
  std::vector<RoomList> pages;
  std::vector<double>* latencies = nullptr;  // probes only

  explicit Client(uint16_t port) {
    host = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
    ENetAddress to{};
    enet_address_set_host_ip(&to, "127.0.0.1");
    to.port = port;
    peer = enet_host_connect(host, &to, kChannelCount, kProtocolVersion);
    enet_host_flush(host);
  }
  ~Client() { enet_host_destroy(host); }
  void Send(const Message& m, bool flush = true) {
    std::vector<uint8_t> b = Encode(m);
    uint8_t ch = std::holds_alternative<Stream>(m) ? kStreamChannel : kReliableChannel;
    enet_peer_send(peer, ch, enet_packet_create(b.data(), b.size(), ch ? 0 : ENET_PACKET_FLAG_RELIABLE));
    if (flush) enet_host_flush(host);
  }
  void Service() {
    ENetEvent e;
    while (enet_host_service(host, &e, 0) > 0) {
      if (e.type == ENET_EVENT_TYPE_CONNECT) up = true;
      if (e.type == ENET_EVENT_TYPE_DISCONNECT) down = true, cause = DisconnectCause(e.data);
      if (e.type != ENET_EVENT_TYPE_RECEIVE) continue;
      ++received;
      receivedBytes += e.packet->dataLength;
      DecodeResult r = Decode({e.packet->data, e.packet->dataLength});
      enet_packet_destroy(e.packet);
      if (!r.ok()) continue;
      if (std::holds_alternative<Welcome>(r.message)) welcomed = true;
      if (auto* j = std::get_if<RoomJoined>(&r.message)) joined = true, actor = j->actor;
      if (std::holds_alternative<OpFailed>(r.message)) ++failures;
      if (auto* l = std::get_if<RoomList>(&r.message)) pages.push_back(std::move(*l));
      if (auto* c = std::get_if<RemoteCall>(&r.message))
        if (latencies && c->method == "Echo" && c->sender == actor)
          latencies->push_back(Now() - *c->args[0].get<double>());
    }
  }
};

using Clients = std::vector<std::unique_ptr<Client>>;

bool PumpUntil(Clients& cs, const std::function<bool(Client&)>& done, double seconds) {
  double until = Now() + seconds;
  for (;;) {
    bool all = true;
    for (auto& c : cs) c->Service(), all = all && done(*c);
    if (all) return true;
    if (Now() > until) return false;
    Sleep(0.0005);
  }
}

// Clients of `cs` connected and greeted, `batch` at a time.
bool Connect(Clients& cs, uint16_t port, int n, const std::string& prefix) {
  for (int i = 0; i < n; i += 100) {
    Clients batch;
    for (int j = i; j < std::min(n, i + 100); ++j) batch.push_back(std::make_unique<Client>(port));
    if (!PumpUntil(
            batch, [](Client& c) { return c.up; }, 10))
      return false;
    int k = i;
    for (auto& c : batch) c->Send(Hello{"bench", prefix + std::to_string(k++)});
    if (!PumpUntil(
            batch, [](Client& c) { return c.welcomed; }, 10))
      return false;
    for (auto& c : batch) cs.push_back(std::move(c));
  }
  return true;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  size_t i = std::min(v.size() - 1, static_cast<size_t>(p * v.size()));
  std::nth_element(v.begin(), v.begin() + i, v.end());
  return v[i];
}

enum Attack { kNone, kBufferedCache, kProperties, kFlood, kHandshakes, kFragments, kPasswords, kLobby };
const char* kAttackNames[] = {"none",       "buffered_cache", "properties", "flood16k",
                              "handshakes", "fragments",      "passwords",  "lobby500"};

// Sends a reliable packet whose last fragment never leaves: the relay holds
// the rest waiting for it.
void SendUnfinished(Client& c, size_t bytes) {
  std::vector<uint8_t> body(bytes, 0x5A);
  ENetPacket* p = enet_packet_create(body.data(), body.size(), ENET_PACKET_FLAG_RELIABLE);
  enet_peer_send(c.peer, kReliableChannel, p);
  for (ENetListIterator it = enet_list_previous(enet_list_end(&c.peer->outgoingCommands));
       it != enet_list_end(&c.peer->outgoingCommands); it = enet_list_previous(it)) {
    auto* cmd = reinterpret_cast<ENetOutgoingCommand*>(it);
    if (cmd->packet == p && cmd->fragmentOffset + cmd->fragmentLength == p->dataLength && cmd->fragmentOffset > 0) {
      enet_list_remove(&cmd->outgoingCommandList);
      --p->referenceCount;
      enet_free(cmd);
      break;
    }
  }
  enet_host_flush(c.host);
}

Value Blob(size_t bytes) {
  Array parts;
  for (size_t left = bytes; left > 0; left -= std::min<size_t>(left, 4000))
    parts.push_back(Value(std::string(std::min<size_t>(left, 4000), 'x')));
  return Value(parts);
}

void BM_RelayUnderAttack(benchmark::State& state) {
  const auto attack = static_cast<Attack>(state.range(0));
  state.SetLabel(kAttackNames[attack]);
  enet_initialize();
  // A free port: bind, read, release.
  ENetAddress any{};
  enet_address_set_host_ip(&any, "127.0.0.1");
  ENetHost* probe = enet_host_create(&any, 1, 1, 0, 0);
  uint16_t port = probe->address.port;
  enet_host_destroy(probe);
  std::string relayPath = Dir() + "/roost-relay";
  pid_t pid = fork();
  if (pid == 0) {
    std::string p = std::to_string(port);
    execl(relayPath.c_str(), "roost-relay", "--port", p.c_str(), "--max-clients", "1400", "--log-level", "off",
          nullptr);
    _exit(127);
  }
  auto finish = [&](const char* error) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    if (error) state.SkipWithError(error);
  };
  Sleep(0.3);

  Clients ordinary;
  if (!Connect(ordinary, port, kOrdinary, "player")) return finish("ordinary clients did not connect");
  for (int i = 0; i < kOrdinary; i += 2) {
    CreateRoom m;
    m.name = "room" + std::to_string(i / 2);
    m.maxPlayers = 2;
    m.lobbyKeys = {"mode", "map"};
    m.properties = {{"mode", Value(1)}, {"map", Value(3)}};
    ordinary[i]->Send(m);
  }
  if (!PumpUntil(
          ordinary,
          [&](Client& c) {
            for (int i = 0; i < kOrdinary; i += 2)
              if (ordinary[i].get() == &c) return c.joined;
            return true;
          },
          20))
    return finish("rooms were not created");
  for (int i = 1; i < kOrdinary; i += 2) ordinary[i]->Send(JoinRoom{"room" + std::to_string(i / 2), ""});
  if (!PumpUntil(
          ordinary, [](Client& c) { return c.joined; }, 20))
    return finish("joins failed");

  // Probes and the service threads for the ordinary clients.
  std::vector<std::vector<double>> lat(kServiceThreads);
  std::atomic<bool> measuring{false}, stop{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kServiceThreads; ++t)
    threads.emplace_back([&, t] {
      std::vector<double> next(kOrdinary, 0);
      std::vector<double> mine;
      for (int i = t; i < kOrdinary; i += kServiceThreads)
        if (i % 2 == 1) ordinary[i]->latencies = &mine;
      while (!stop) {
        double now = Now();
        for (int i = t; i < kOrdinary; i += kServiceThreads) {
          Client& c = *ordinary[i];
          if (i % 2 == 1 && now >= next[i]) {
            next[i] = now + 0.1;
            c.Send(RemoteCall{0, 5, 0, "Echo", {Value(now)}, Target::AllViaServer, 0});
          }
          size_t before = mine.size();
          c.Service();
          if (!measuring) mine.resize(before);
        }
        Sleep(0.0002);
      }
      lat[t] = std::move(mine);
    });
  Sleep(1.0);  // round-trip estimates settle
  double rssBase = RssMb(pid);
  double rssPeak = rssBase;

  Clients attackers;
  std::atomic<bool> attacking{true};
  double connectMs = -1, listMs = -1;
  size_t replayBytes = 0, roomsSeen = 0, pages = 0, answered = 0;
  int attackersCut = 0;
  std::thread attackThread;
  auto room = [](int i) { return "attack" + std::to_string(i); };
  switch (attack) {
    case kBufferedCache:
    case kProperties:
    case kFragments:
      if (!Connect(attackers, port, 100, "hostile")) return finish("attackers did not connect");
      break;
    case kFlood:
      if (!Connect(attackers, port, 5, "flooder")) return finish("attackers did not connect");
      break;
    case kPasswords:
      if (!Connect(attackers, port, 2, "guesser")) return finish("attackers did not connect");
      break;
    default: break;
  }
  if (attack == kBufferedCache || attack == kProperties) {
    // Each in a room of its own, where its buffered calls or properties pile up.
    for (size_t i = 0; i < attackers.size(); ++i) {
      CreateRoom m;
      m.name = room(int(i));
      // A large room: every update used to copy all of this.
      if (attack == kProperties)
        for (int k = 0; k < 4; ++k) m.properties["big" + std::to_string(k)] = Blob(1900);
      attackers[i]->Send(m);
    }
    PumpUntil(
        attackers, [](Client& c) { return c.joined; }, 10);
  }
  if (attack == kFlood || attack == kPasswords) {
    CreateRoom m;
    m.name = room(0);
    if (attack == kPasswords) m.password = "correct horse";
    attackers[0]->Send(m);
    PumpUntil(
        attackers, [&](Client& c) { return &c != attackers[0].get() || c.joined; }, 10);
    if (attack == kFlood)
      for (size_t i = 1; i < attackers.size(); ++i) attackers[i]->Send(JoinRoom{room(0), ""});
    PumpUntil(
        attackers, [&](Client& c) { return attack == kPasswords || c.joined; }, 10);
  }

  measuring = true;
  double start = Now();
  attackThread = std::thread([&] {
    double next = Now();
    Clients halfOpen;
    int i = 0;
    while (attacking) {
      double now = Now();
      switch (attack) {
        case kBufferedCache:
          // 15 KB buffered calls, paced just under the byte rate so that
          // the senders stay and fill their share of the cache.
          if (now < next) break;
          next = now + 0.15;
          for (auto& c : attackers)
            c->Send(RemoteCall{0, 5, 0, "Buffer", {Blob(15000)}, Target::OthersBuffered, 0}, false);
          break;
        case kProperties:
          if (now < next) break;
          next = now + 1.0 / 300;
          // 300 one-key updates a second into each large room.
          for (auto& c : attackers) c->Send(SetProperties{0, {{"k" + std::to_string(i % 4), Value(i)}}}, false);
          ++i;
          break;
        case kFlood:
          for (size_t k = 1; k < attackers.size(); ++k)
            attackers[k]->Send(RemoteCall{0, 5, 0, "Flood", {Blob(16000)}, Target::Others, 0}, false);
          break;
        case kHandshakes:
          if (i < 1) {
            // 500 handshakes never finished, 100 connections that never greet.
            for (int k = 0; k < 600; ++k) halfOpen.push_back(std::make_unique<Client>(port));
            ++i;
          }
          for (size_t k = 500; k < halfOpen.size(); ++k) halfOpen[k]->Service();
          break;
        case kFragments:
          for (auto& c : attackers) SendUnfinished(*c, 30000);
          break;
        case kPasswords:
          if (now < next) break;
          next = now + 1.0 / 900;
          attackers[1]->Send(JoinRoom{room(0), "guess" + std::to_string(i++)});
          break;
        default: break;
      }
      for (auto& c : attackers) enet_host_flush(c->host), c->Service();
      Sleep(0.001);
    }
    for (auto& c : attackers) c->Service();
  });

  if (attack == kHandshakes) {
    // A real client right after the burst.
    Sleep(0.2);
    double t0 = Now();
    Clients real;
    if (Connect(real, port, 1, "real")) connectMs = (Now() - t0) * 1000;
  }
  if (attack == kLobby) {
    // The lobby of 500 rooms, read page by page.
    Clients lobby;
    Connect(lobby, port, 1, "browser");
    double t0 = Now();
    lobby[0]->Send(JoinLobby{});
    PumpUntil(
        lobby,
        [&](Client& c) {
          std::set<std::string> names;
          for (auto& p : c.pages) {
            if (p.page == 0) names.clear();
            for (auto& r : p.rooms) names.insert(r.name);
            if (p.page + 1 == p.pageCount && names.size() >= 500) {
              roomsSeen = names.size();
              pages = size_t(p.pageCount);
              return true;
            }
          }
          return false;
        },
        10);
    listMs = (Now() - t0) * 1000;
  }
  while (Now() - start < kAttackSeconds) {
    rssPeak = std::max(rssPeak, RssMb(pid));
    Sleep(0.1);
  }
  attacking = false;
  attackThread.join();
  measuring = false;
  rssPeak = std::max(rssPeak, RssMb(pid));
  if (attack == kBufferedCache) {
    // A late joiner of the fullest room takes only what its cache holds.
    Clients late;
    Connect(late, port, 1, "late");
    size_t alive = 0;
    while (alive + 1 < attackers.size() && attackers[alive]->down) ++alive;
    late[0]->Send(JoinRoom{room(int(alive)), ""});
    double idle = Now();
    size_t last = 0;
    PumpUntil(
        late,
        [&](Client& c) {
          if (c.receivedBytes != last) last = c.receivedBytes, idle = Now();
          return c.joined && Now() - idle > 0.5;
        },
        10);
    replayBytes = late[0]->receivedBytes;
  }
  for (auto& c : attackers) attackersCut += c->down;
  if (attack == kPasswords) answered = size_t(attackers[1]->failures);

  stop = true;
  for (auto& th : threads) th.join();
  std::vector<double> all;
  for (auto& l : lat) all.insert(all.end(), l.begin(), l.end());
  for (auto _ : state) {}
  state.counters["rss_base_mb"] = rssBase;
  state.counters["rss_peak_mb"] = rssPeak;
  state.counters["others_p50_ms"] = Percentile(all, 0.5) * 1000;
  state.counters["others_p99_ms"] = Percentile(all, 0.99) * 1000;
  state.counters["samples"] = double(all.size());
  state.counters["attackers_cut"] = attackersCut;
  if (connectMs >= 0) state.counters["real_connect_ms"] = connectMs;
  if (listMs >= 0)
    state.counters["list_ms"] = listMs, state.counters["rooms_seen"] = double(roomsSeen),
    state.counters["pages"] = double(pages);
  if (attack == kBufferedCache) state.counters["replay_kb"] = replayBytes / 1024.0;
  if (attack == kPasswords) state.counters["answered"] = double(answered);
  attackers.clear();
  ordinary.clear();
  finish(nullptr);
}

}  // namespace

BENCHMARK(BM_RelayUnderAttack)->DenseRange(0, 7)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
