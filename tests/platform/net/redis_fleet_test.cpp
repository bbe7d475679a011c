// Three roost-relay processes sharing a real redis-server on loopback as
// their room directory: one lobby, joins across relays, a relay killed, the
// directory restarted.

#include <filesystem>

#include <fcntl.h>
#include <hiredis/hiredis.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "relay_harness.h"

namespace roost::net::test {
namespace {

using wire::Value;

// Binding to port 0 lets the kernel pick a free port, which getsockname then reads back. The
// socket is closed before returning, so that a child process can bind the port itself. The type
// matters because TCP and UDP ports are separate: redis needs a stream port, the relays a datagram
// port.
uint16_t FreePort(int type) {
  int fd = ::socket(AF_INET, type, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

// Starts a program and returns its pid to the parent. The first argument must be a path, because
// execv does not search PATH. Only standard output is silenced, so what the child writes to
// standard error still shows up in the test log. If the program cannot be started, the child ends
// with code 127 and does not run on as a second copy of the test.
pid_t Spawn(std::vector<std::string> args) {
  pid_t pid = ::fork();
  if (pid == 0) {
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    // The list that execv takes has to end in a null pointer.
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

// Signals the child and waits until it has ended, which also keeps it from staying behind as a
// zombie. Setting the pid to 0 makes a second Stop do nothing, so TearDown can go over all
// processes even after a test has killed one.
void Stop(pid_t& pid, int signal) {
  if (pid <= 0) return;
  ::kill(pid, signal);
  ::waitpid(pid, nullptr, 0);
  pid = 0;
}

const char* kRedis = "/usr/bin/redis-server";

// Runs the directory and the relays as separate processes, so a test can kill one of them the way
// a crash would. The clients stay in the test process and choose their relay by port.
class RedisFleetTest : public RelayTest {
 protected:
  void SetUp() override {
    // A skip here leaves out the test body, but gtest still calls TearDown. The pids are then 0
    // and Stop passes over them.
    if (!std::filesystem::exists(kRedis)) GTEST_SKIP() << "redis-server is not installed (scripts/setup installs it)";
    redisPort_ = FreePort(SOCK_STREAM);
    StartRedis();
    // The relay program is expected in the same directory as the running test binary, whatever the
    // working directory is.
    std::filesystem::path bin = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    for (int i = 0; i < 3; ++i) {
      ports_[i] = FreePort(SOCK_DGRAM);
      relays_[i] = Spawn({(bin / "roost-relay").string(), "--port", std::to_string(ports_[i]), "--directory",
                          "redis://127.0.0.1:" + std::to_string(redisPort_), "--log-level", "warn"});
    }
  }
  void TearDown() override {
    // The directory is stopped last, so the relays still have it while they shut down.
    RelayTest::TearDown();
    for (pid_t& p : relays_) Stop(p, SIGTERM);
    Stop(redis_, SIGTERM);
  }
  void StartRedis() {
    redis_ = Spawn(
        {kRedis, "--port", std::to_string(redisPort_), "--bind", "127.0.0.1", "--save", "", "--appendonly", "no"});
    // Tries up to 200 times with 10 ms between tries, about two seconds, until the server answers.
    // A restart uses the same port, so the address given to the relays stays valid.
    for (int i = 0; i < 200 && !Ask({"PING"}); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // One command to the directory, as the test's own look into it.
  std::optional<std::string> Ask(std::vector<std::string> args) {
    // Opens a new connection for each command, so it works again after a restart, and an
    // unreachable server gives an empty result.
    redisContext* c = redisConnect("127.0.0.1", redisPort_);
    // A failed connect can return a context that carries the error, and that one still has to be
    // freed.
    if (!c || c->err) {
      if (c) redisFree(c);
      return std::nullopt;
    }
    std::vector<const char*> argv;
    for (auto& a : args) argv.push_back(a.c_str());
    // Passing the arguments as a list keeps a key with a space, such as that of "room 0", in one
    // piece. Without lengths they are measured as C strings.
    auto* r = static_cast<redisReply*>(redisCommandArgv(c, static_cast<int>(argv.size()), argv.data(), nullptr));
    std::optional<std::string> out;
    // Replies without text are turned into their number. A nil reply has no text either, so a
    // missing field comes out as "0" and not as an empty result. HomeOf then finds no relay with
    // that port and returns -1.
    if (r) out = r->str ? std::string(r->str, r->len) : std::to_string(r->integer);
    if (r) freeReplyObject(r);
    redisFree(c);
    return out;
  }
  // Which of the three relays holds the room.
  int HomeOf(const std::string& room) {
    // Goes from the room to its host and from there to the host's port, since the port is what the
    // test knows its relays by.
    std::optional<std::string> host = Ask({"HGET", "roost:room:v1:" + room, "host"});
    std::optional<std::string> port = host ? Ask({"HGET", "roost:host:" + *host, "port"}) : std::nullopt;
    for (int i = 0; i < 3; ++i)
      if (port && *port == std::to_string(ports_[i])) return i;
    return -1;
  }
  TestClient& At(int relay, const std::string& nick) {
    TestClient* c = nullptr;
    // The relay processes may still be starting.
    for (int tries = 0; tries < 3; ++tries) {
      // Each try makes a new client. The one from the last try is returned even if it did not
      // connect, so the caller's own checks have to catch that.
      c = &Client(nick, "v1", ports_[relay]);
      if (c->session.state() == ClientState::ConnectedToMaster) break;
    }
    return *c;
  }
  TestClient& MakeRoom(int relay, const std::string& room, RoomOptions o) {
    TestClient& c = At(relay, "maker of " + room);
    Settle(0.25);  // the relays tell their loads a tenth of a second after a change
    EXPECT_TRUE(c.session.CreateRoom(room, o));
    EXPECT_TRUE(PumpUntil([&] { return c.session.inRoom(); }, 5)) << room;
    return c;
  }
  // Both see a call of the other: the room plays.
  bool Plays(TestClient& a, TestClient& b) {
    std::vector<int32_t> box = a.session.Instantiate("Box", {}, {}, {});
    if (box.empty() || !PumpUntil([&] { return b.session.FindView(box.front()) != nullptr; })) return false;
    // Counting from the current number lets the same pair of clients be tested several times in
    // one test.
    int before = a.Count(NoteKind::RemoteCall);
    b.session.RemoteCall(box.front(), 0, "Say", {Value("ping")}, Target::Others);
    return PumpUntil([&] { return a.Count(NoteKind::RemoteCall) > before; });
  }

  uint16_t redisPort_ = 0;
  pid_t redis_ = 0;
  uint16_t ports_[3] = {};
  pid_t relays_[3] = {};
};

// Four places, of which the maker takes one, so three stay open. The property "mode" is what the
// random joins filter on.
RoomOptions Room4(std::string password = "") {
  RoomOptions o;
  o.maxPlayers = 4;
  o.properties = {{"mode", Value(1)}};
  o.lobbyKeys = {"mode"};
  o.password = std::move(password);
  return o;
}

TEST_F(RedisFleetTest, OneLobbyJoinsAcrossRelaysAndFiftyRacersNeverOverfillARoom) {
  std::vector<TestClient*> makers;
  for (int i = 0; i < 3; ++i) makers.push_back(&MakeRoom(i, "room " + std::to_string(i), Room4()));
  std::set<int> homes;
  // A set drops repeats, so three entries mean three different relays. A room that was not found
  // would add -1, but two rooms on one relay make the set too small.
  for (int i = 0; i < 3; ++i) homes.insert(HomeOf("room " + std::to_string(i)));
  EXPECT_EQ(homes.size(), 3u) << "each new room goes to the least loaded relay";
  for (int i = 0; i < 3; ++i) {
    TestClient& lobby = At(i, "lobby " + std::to_string(i));
    ASSERT_TRUE(lobby.session.JoinLobby());
    EXPECT_TRUE(PumpUntil([&] { return lobby.session.roomList().size() == 3; }, 5)) << "a client of relay " << i;
  }

  TestClient& locked = MakeRoom(0, "locked", Room4("secret"));
  int home = HomeOf("locked");
  // Picks a relay that does not hold the room, so the join has to cross over: from home 2 this
  // gives (2 + 1) % 3 = 0.
  TestClient& guest = At((home + 1) % 3, "guest");
  ASSERT_TRUE(guest.session.JoinRoom("locked", "wrong"));
  ASSERT_TRUE(PumpUntil([&] { return guest.Count(NoteKind::JoinRoomFailed) == 1; }, 5));
  EXPECT_EQ(guest.Last(NoteKind::JoinRoomFailed)->failure, wire::FailCode::WrongPassword);
  ASSERT_TRUE(guest.session.JoinRoom("locked", "secret"));
  ASSERT_TRUE(PumpUntil([&] { return guest.session.inRoom(); }, 5));
  // However the guest gets to the other relay, the game is told of one join only.
  EXPECT_EQ(guest.Count(NoteKind::JoinedRoom), 1);
  EXPECT_TRUE(PumpUntil([&] { return locked.Count(NoteKind::PlayerEntered) == 1; }));

  std::vector<TestClient*> racers;
  for (int i = 0; i < 50; ++i) racers.push_back(&At(i % 3, "racer " + std::to_string(i)));
  for (TestClient* r : racers) ASSERT_TRUE(r->session.JoinRandomRoom({{"mode", Value(1)}}, 4));
  ASSERT_TRUE(PumpUntil(
      [&] {
        int done = 0;
        // A racer is done once it is seated or has been refused, and the test counts it once
        // either way.
        for (TestClient* r : racers) done += r->session.inRoom() || r->Count(NoteKind::JoinRandomFailed) > 0;
        return done == 50;
      },
      20));
  int seated = 0;
  for (TestClient* r : racers) seated += r->session.inRoom();
  // The locked room has two more free places behind its password. Were they given to random joins,
  // the total would be 11.
  EXPECT_EQ(seated, 9) << "three free places in each of three open rooms";
  Settle(0.5);
  for (TestClient* m : makers) EXPECT_EQ(m->session.players().size(), 4u) << m->session.roomName();
}

TEST_F(RedisFleetTest, AKilledRelayLeavesTheLobbySoonAndTheOthersPlayOn) {
  TestClient& a = MakeRoom(0, "doomed", Room4());
  TestClient& b = MakeRoom(1, "lasting", Room4());
  int doomed = HomeOf("doomed"), lasting = HomeOf("lasting");
  ASSERT_GE(doomed, 0);
  ASSERT_NE(doomed, lasting);
  // Chooses the relay that is neither the room's home nor the one to be killed. With lasting 1 and
  // doomed 2, the next one would be doomed, so it becomes (1 + 2) % 3 = 0.
  TestClient& mate = At((lasting + 1) % 3 == doomed ? (lasting + 2) % 3 : (lasting + 1) % 3, "mate");
  ASSERT_TRUE(mate.session.JoinRoom("lasting"));
  ASSERT_TRUE(PumpUntil([&] { return mate.session.inRoom(); }, 5));
  // The indexes 0, 1 and 2 add up to 3, so taking two away leaves the third: doomed 2 and lasting
  // 0 give 1.
  int watcherAt = 3 - doomed - lasting;
  TestClient& lobby = At(watcherAt, "lobby");
  ASSERT_TRUE(lobby.session.JoinLobby());
  ASSERT_TRUE(PumpUntil([&] { return lobby.session.roomList().size() == 2; }, 5));

  Stop(relays_[doomed], SIGKILL);
  Pause(&a);  // its relay is gone
  auto killed = std::chrono::steady_clock::now();
  ASSERT_TRUE(PumpUntil([&] { return lobby.session.roomList().size() == 1; }, 8));
  // The wait above allows eight seconds, more than the limit, so a slow removal is reported as a
  // missed limit and does not end the test there.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - killed).count(), 5.0);
  EXPECT_EQ(lobby.session.roomList().front().name, "lasting");
  EXPECT_TRUE(Plays(b, mate));
  // The players in the surviving room must not even have been seen as inactive.
  EXPECT_EQ(b.Count(NoteKind::PlayerInactive) + b.Count(NoteKind::PlayerLeft), 0);
}

TEST_F(RedisFleetTest, ARestartedDirectoryDoesNotStopPlay) {
  TestClient& a = MakeRoom(0, "arena", Room4());
  // The second player comes in through a relay other than the room's home, so the room has used
  // the directory before it goes away.
  TestClient& b = At((HomeOf("arena") + 1) % 3, "b");
  ASSERT_TRUE(b.session.JoinRoom("arena"));
  ASSERT_TRUE(PumpUntil([&] { return b.session.inRoom(); }, 5));

  Stop(redis_, SIGKILL);
  EXPECT_TRUE(Plays(a, b)) << "play needs no directory";
  // Play is tested right after the kill and again after this pause, when the relays have had time
  // to run into the missing directory.
  Settle(1.5);
  EXPECT_TRUE(Plays(b, a));
  StartRedis();
  // The relays notice it back and list their rooms again.
  TestClient& lobby = At(2, "lobby");
  ASSERT_TRUE(lobby.session.JoinLobby());
  EXPECT_TRUE(PumpUntil([&] { return lobby.session.roomList().size() == 1; }, 6));
  EXPECT_TRUE(Plays(a, b));
}

}  // namespace
}  // namespace roost::net::test
