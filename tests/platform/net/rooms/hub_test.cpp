// The hub's defences, fed raw bytes without a socket.

#include "platform/net/rooms/hub.h"

#include <map>
#include <set>

#include <gtest/gtest.h>

namespace roost::relay {
namespace {

using namespace wire;

// Takes the place of the sending side. Each message is decoded once and a copy is filed under
// every recipient, so tests can ask by type. An id listed in full goes into failed instead, which
// is how the hub learns that a link takes nothing more.
struct Recorder : Outbox {
  std::map<ClientId, std::vector<Message>> got;
  std::map<ClientId, DisconnectCause> kicked;
  std::set<ClientId> full;  // clients whose queue takes nothing more
  void Send(std::span<const ClientId> to, uint8_t, std::span<const uint8_t> bytes,
            std::vector<ClientId>& failed) override {
    // Decoding here also checks the hub's own output: a message that a client with default limits
    // could not read fails the test at this point.
    DecodeResult r = Decode(bytes);
    EXPECT_TRUE(r.ok()) << r.error;
    for (ClientId id : to) {
      if (full.count(id))
        failed.push_back(id);
      else
        got[id].push_back(r.message);
    }
  }
  // Notes the cause without calling back into the hub. A second kick of the same client would
  // overwrite the first.
  void Disconnect(ClientId client, DisconnectCause cause) override { kicked[client] = cause; }
  template <class T>
  std::vector<T> Of(ClientId id) {
    // Copies come out in the order they were sent. A client that got nothing yields an empty
    // vector, since got[id] makes an empty entry.
    std::vector<T> out;
    for (auto& m : got[id])
      if (auto* t = std::get_if<T>(&m)) out.push_back(*t);
    return out;
  }
};

class HubTest : public ::testing::Test {
 protected:
  HubConfig config;
  Recorder out;
  double now = 0;
  // Declared last so that it is destroyed first, while the Recorder and the clock it was given
  // still exist.
  std::unique_ptr<Hub> hub;

  void Make() {
    // The lambda reads now at each call, so a test moves the hub's time by assigning to it. Tests
    // set their config before this runs.
    hub = std::make_unique<Hub>(config, out, [this] { return now; });
  }
  void Send(ClientId id, const Message& m, uint8_t channel = kReliableChannel) {
    std::vector<uint8_t> bytes = Encode(m);
    hub->OnReceive(id, channel, bytes);
  }
  // The hello passes through the same OnReceive as everything else, so it also counts against the
  // client's message rate.
  void Greet(ClientId id) {
    hub->OnConnect(id);
    Send(id, Hello{"v1", "player" + std::to_string(id)});
  }
};

TEST_F(HubTest, ClientThatKeepsSendingGarbageIsDisconnected) {
  config.strikesToDisconnect = 10;
  Make();
  Greet(1);
  // The first byte is the right version, so these bytes are judged as bad messages and not as a
  // protocol mismatch. The clock stands still, so no strike drains between them.
  std::vector<uint8_t> garbage = {kProtocolVersion, 200, 1, 2, 3};
  for (int i = 0; i < 10; ++i) hub->OnReceive(1, kReliableChannel, garbage);
  EXPECT_FALSE(out.kicked.count(1)) << "ten strikes are tolerated";
  // The limit has to be passed, not just reached: ten strikes against a limit of 10 are kept, the
  // eleventh disconnects.
  hub->OnReceive(1, kReliableChannel, garbage);
  ASSERT_TRUE(out.kicked.count(1));
  EXPECT_EQ(out.kicked[1], DisconnectCause::TooManyBadMessages);
  EXPECT_EQ(hub->clientCount(), 0u);
}

TEST_F(HubTest, StrikesDrainOverTime) {
  config.strikesToDisconnect = 3;
  config.strikeDrainPerSecond = 1;
  Make();
  Greet(1);
  std::vector<uint8_t> garbage = {kProtocolVersion};
  // One strike is added and one drained per simulated second, so the count stays low. Without
  // draining, twenty strikes would pass the limit of 3 early in the loop.
  for (int i = 0; i < 20; ++i) {
    hub->OnReceive(1, kReliableChannel, garbage);
    now += 1.0;
  }
  EXPECT_FALSE(out.kicked.count(1));
}

TEST_F(HubTest, FloodOverTheRateIsDroppedThenDisconnected) {
  config.messagesPerSecond = 10;
  config.messageBurst = 5;
  config.strikesToDisconnect = 20;
  Make();
  Greet(1);  // the hello takes one token
  // The burst is 5: the hello took one token and these four pings take the rest. With the clock
  // still, none come back.
  for (int i = 0; i < 4; ++i) Send(1, Ping{double(i)});
  EXPECT_EQ(out.Of<Pong>(1).size(), 4u);
  // These pings get no Pong, as the count of 4 below shows, and they add up to a disconnect. The
  // loop ends at the kick, and 30 is just a bound above the 20 strikes allowed.
  for (int i = 0; i < 30 && !out.kicked.count(1); ++i) Send(1, Ping{0});
  EXPECT_EQ(out.Of<Pong>(1).size(), 4u);
  EXPECT_EQ(out.kicked[1], DisconnectCause::TooMuchTraffic);
}

TEST_F(HubTest, OtherProtocolVersionIsTurnedAway) {
  Make();
  hub->OnConnect(1);
  std::vector<uint8_t> bytes = Encode(Hello{"v1", "old"});
  // The version is the first byte of an encoded message. The rest stays a valid hello, so only the
  // version can be the reason for the refusal.
  bytes[0] = kProtocolVersion + 1;
  hub->OnReceive(1, kReliableChannel, bytes);
  EXPECT_EQ(out.kicked[1], DisconnectCause::ProtocolMismatch);
}

TEST_F(HubTest, RelayOnlyMessagesAndWrongChannelsAreStrikes) {
  // At one strike each, two stay under 2.5 and the third passes it. If one of the three messages
  // below went uncounted, the client would still be connected at the end.
  config.strikesToDisconnect = 2.5;
  config.strikeDrainPerSecond = 0;
  Make();
  Greet(1);
  Send(1, MasterChanged{1});                       // only the relay says who is master
  Send(1, Stream{0, 5, {}, 0}, kReliableChannel);  // streams travel on their own channel
  EXPECT_FALSE(out.kicked.count(1));
  Send(1, RoomJoined{});
  EXPECT_TRUE(out.kicked.count(1));
}

TEST_F(HubTest, InstantiationOnlyWithinTheSendersOwnViewBlock) {
  Make();
  Greet(1);
  Greet(2);
  Send(1, CreateRoom{"r", 0, true, true, {}, {}, ""});
  Send(2, JoinRoom{"r", ""});
  // The rows run in one room and build on each other: 2001 counts as used in the second row
  // because the first row created it.
  struct Case {
    const char* what;
    std::vector<int32_t> views;
    bool roomObject;
    bool accepted;
  };
  // Actor 2 sends each; its block is 2001..2999.
  for (const Case& c :
       {Case{"its own block", {2001, 2002}, false, true}, Case{"a view already used", {2001}, false, false},
        Case{"another actor's block", {1001}, false, false}, Case{"the scene block", {5}, false, false},
        Case{"the block's zero id", {2000}, false, false}, Case{"the same id twice", {2005, 2005}, false, false},
        Case{"no views", {}, false, false}, Case{"a room object while not master", {2010}, true, false}}) {
    // The Recorder keeps everything since the start, so each row compares counts before and after
    // its own message.
    size_t before = out.Of<Instantiate>(1).size();
    Instantiate m;
    m.templateName = "Crate";
    m.viewIds = c.views;
    // The last row uses 2010, a free id in the sender's own block, so the room object flag is the
    // only thing left to refuse.
    m.roomObject = c.roomObject;
    Send(2, m);
    EXPECT_EQ(out.Of<Instantiate>(1).size() - before, c.accepted ? 1u : 0u) << c.what;
  }
}

TEST_F(HubTest, ForwardedMessagesCarryTheRealSenderAndRelayTime) {
  Make();
  Greet(1);
  Greet(2);
  Send(1, CreateRoom{"r", 0, true, true, {}, {}, ""});
  Send(2, JoinRoom{"r", ""});
  now = 5;
  // The sender 1 and the time -3 are both false, since client 2 is actor 2. View 7 was not created
  // by this test, and the call is forwarded all the same.
  Send(2, RemoteCall{1, 7, 0, "DamageRPC", {Value(10)}, Target::Others, -3});
  Send(2, SetProperties{1, {{"k", Value(1)}}});
  auto calls = out.Of<RemoteCall>(1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].sender, 2);
  // Hub time starts at clockStart when now is 0, so a call sent at now = 5 is stamped clockStart +
  // 5.
  EXPECT_DOUBLE_EQ(calls[0].serverTime, config.clockStart + 5);
  EXPECT_EQ(calls[0].args, Array{Value(10)});
  ASSERT_EQ(out.Of<SetProperties>(1).size(), 1u);
  EXPECT_EQ(out.Of<SetProperties>(1)[0].sender, 2);
}

TEST_F(HubTest, RoomPropertyCountIsCapped) {
  config.limits.maxTableEntries = 3;
  Make();
  Greet(1);
  Send(1, CreateRoom{"r", 0, true, true, {{"a", Value(1)}, {"b", Value(2)}}, {}, ""});
  // The room already holds a and b, so c and d are refused together; neither is let in alone to
  // fill the third place.
  Send(1, SetProperties{0, {{"c", Value(3)}, {"d", Value(4)}}});  // would make four
  Send(1, SetProperties{0, {{"a", Value()}, {"c", Value(3)}}});   // replaces one: still three
  // The refused change is answered and undone on the sender; the other goes through.
  auto changes = out.Of<SetProperties>(1);
  ASSERT_EQ(changes.size(), 2u);
  // The undo names the refused keys with empty values, because the room had no earlier value for c
  // or d to give back.
  EXPECT_EQ(changes[0].properties, (Table{{"c", Value()}, {"d", Value()}}));
  EXPECT_EQ(changes[1].properties, (Table{{"a", Value()}, {"c", Value(3)}}));
  ASSERT_EQ(out.Of<OpFailed>(1).size(), 1u);
  EXPECT_EQ(out.Of<OpFailed>(1)[0].code, FailCode::TooLarge);
}

TEST_F(HubTest, TheFullestRoomsWelcomeFitsTheClientDecoder) {
  Make();
  const HubConfig& c = config;
  // Every cap at once: the longest name, the most lobby keys, properties up
  // to the room's bytes, the most players with the longest nicknames.
  CreateRoom create{std::string(c.maxRoomNameBytes, 'r'), 0, true, true, {}, {}, ""};
  // A differing last letter keeps the keys distinct while they stay close to the longest length
  // allowed.
  for (size_t i = 0; i < c.maxLobbyKeys; ++i)
    create.lobbyKeys.push_back(std::string(c.maxKeyBytes - 2, 'k') + char('a' + i));
  size_t bytes = 0;
  // Another property is added only while a full maxPropertyBytes still fits, and each is charged
  // at that size, so the room's cap is approached and not passed.
  for (int i = 0; bytes + c.maxPropertyBytes <= c.maxRoomPropertyBytes; ++i) {
    std::string key = "p" + std::to_string(i);
    // The key's length is taken off the value so that entries keep one size: going from "p9" to
    // "p10" makes the value one byte shorter.
    create.properties[key] = Value(std::string(c.maxPropertyBytes - key.size() - 1 - 3 - 2, 'v'));
    bytes += c.maxPropertyBytes;
  }
  ClientId id = 1;
  hub->OnConnect(id);
  Send(id, Hello{"v1", std::string(4000, 'n')});
  Send(id, create);
  ASSERT_EQ(out.Of<RoomJoined>(id).size(), 1u) << out.Of<OpFailed>(id).size();
  // The creator is player 1, so joining starts at 2. After the loop id is maxRoomPlayers + 1,
  // which the refused latecomer below uses.
  for (id = 2; id <= c.maxRoomPlayers; ++id) {
    hub->OnConnect(id);
    Send(id, Hello{"v1", std::string(4000, 'a')});
    Send(id, JoinRoom{create.name, ""});
  }
  // The last player to join gets the largest welcome, because it lists everyone who came before.
  auto last = out.Of<RoomJoined>(c.maxRoomPlayers);
  ASSERT_EQ(last.size(), 1u) << "the recorder decodes with the client's limits";
  EXPECT_EQ(last[0].players.size(), c.maxRoomPlayers);
  EXPECT_EQ(last[0].properties.size(), create.properties.size());
  // One more is refused: a room asking for no limit has the relay's.
  hub->OnConnect(id);
  Send(id, Hello{"v1", "late"});
  Send(id, JoinRoom{create.name, ""});
  // at() throws if no failure was recorded, where an index would read past the end of an empty
  // vector.
  EXPECT_EQ(out.Of<OpFailed>(id).at(0).code, FailCode::RoomFull);
}

TEST_F(HubTest, MessageThatCannotBeSentFailsItsOperation) {
  struct Case {
    const char* what;
    bool joinerQueueFull;    // the joiner's link takes nothing more
    bool memberQueueFull;    // a member's link takes nothing more
    size_t roomPropertyCap;  // above what fits a message: a welcome too large
  };
  // The first two rows hold one 4000-byte property under a cap of 8192. The third row's cap of
  // 40000 admits all five, about 20000 bytes, which is more than one welcome can carry.
  for (const Case& k : {Case{"the joiner cannot take its welcome", true, false, 8192},
                        Case{"a member cannot take the news", false, true, 8192},
                        Case{"the welcome is over the message size", false, false, 40000}}) {
    // Clears the messages, kicks and full queues of the row before. Client ids repeat in every
    // row, so old entries would spoil the counts.
    out = Recorder{};
    config.maxRoomPropertyBytes = k.roomPropertyCap;
    config.maxPropertyBytes = 5000;
    Make();
    Greet(1), Greet(2), Greet(3);
    Table props, more;
    // Only p0 goes into props for the creation; p1 to p4 go into more and are added later, in the
    // large-cap row.
    for (int i = 0; i < 5; ++i) (i < 1 ? props : more)["p" + std::to_string(i)] = Value(std::string(4000, 'x'));
    Send(1, CreateRoom{"r", 0, true, true, props, {}, ""});
    ASSERT_EQ(hub->roomCount(), 1u) << k.what;
    Send(2, JoinRoom{"r", ""});
    // Within a too generous room cap, the room grows past what a welcome can carry.
    if (k.roomPropertyCap > 16384) Send(1, SetProperties{0, more});
    // The queue is closed only around the third client's join, so the greetings and the second
    // client's join have already arrived.
    if (k.joinerQueueFull) out.full.insert(3);
    if (k.memberQueueFull) out.full.insert(2);
    Send(3, JoinRoom{"r", ""});
    // Queues open again before client 4 arrives, so its welcome reports what the hub kept after
    // the failed send.
    out.full.clear();
    if (k.roomPropertyCap > 16384) {
      ASSERT_EQ(out.Of<OpFailed>(3).size(), 1u) << k.what;
      EXPECT_EQ(out.Of<OpFailed>(3)[0].code, FailCode::TooLarge) << k.what;
      EXPECT_FALSE(out.kicked.count(3)) << k.what;
      // The one arrival is client 2. Client 3 was refused before anyone was told of it.
      EXPECT_EQ(out.Of<PlayerEntered>(1).size(), 1u) << k.what;
      continue;
    }
    // The room counts only those who got everything.
    Greet(4);
    Send(4, JoinRoom{"r", ""});
    auto joined = out.Of<RoomJoined>(4);
    ASSERT_EQ(joined.size(), 1u) << k.what;
    // The 3 stands for clients 1, 2 and 4. If the joiner's queue was full, client 3 stays out: 3 +
    // 0 - 0 = 3. If the member's was full, client 3 is in and client 2 is gone: 3 + 1 - 1 = 3.
    size_t expected = 3 + (k.joinerQueueFull ? 0 : 1) - (k.memberQueueFull ? 1 : 0);
    EXPECT_EQ(joined[0].players.size(), expected) << k.what;
    if (k.joinerQueueFull) { EXPECT_EQ(out.kicked[3], DisconnectCause::CannotKeepUp) << k.what; }
    if (k.memberQueueFull) { EXPECT_EQ(out.kicked[2], DisconnectCause::CannotKeepUp) << k.what; }
    // Nobody heard of a joiner that never got in: the creator heard of 2 and 4 only.
    if (k.joinerQueueFull) { EXPECT_EQ(out.Of<PlayerEntered>(1).size(), 2u) << k.what; }
  }
}

}  // namespace
}  // namespace roost::relay

namespace roost::relay {
namespace {

// What an inactive player missed is kept for its return, within the cap;
// past it the player cannot be restored and leaves at once, its place freed.
TEST_F(HubTest, AnInactivePlayerWhoseMissedMessagesPassTheCapLeaves) {
  config.maxBacklogBytes = 4096;
  Make();
  Greet(1);
  Greet(2);
  // The room takes two players, so whether a third can join shows whether the inactive player
  // still holds its place.
  Send(1, CreateRoom{"r", 2, true, true, {}, {}, ""});
  Send(2, JoinRoom{"r", ""});
  // Creates view 1001, from actor 1's block, as the target of the buffered calls below.
  Send(1, Instantiate{0, "t", {}, {}, {1001}, {}, false, OwnershipOption::Fixed, 0});
  hub->OnDisconnect(2, false);
  ASSERT_EQ(out.Of<PlayerInactive>(1).size(), 1u);
  Greet(3);
  Send(3, JoinRoom{"r", ""});
  EXPECT_EQ(out.Of<OpFailed>(3).back().code, FailCode::RoomFull) << "the inactive player keeps its place";

  // The text alone comes to 100 × 60 = 6000 bytes, past the 4096 allowed for the backlog.
  for (int i = 0; i < 100; ++i)
    Send(1, RemoteCall{0, 1001, 0, "Say", {Value(std::string(60, 'x'))}, Target::OthersBuffered, 0});
  hub->Tick();
  ASSERT_EQ(out.Of<PlayerLeft>(1).size(), 1u);
  // The same join that failed with RoomFull now succeeds, which shows that the place was freed
  // along with the PlayerLeft.
  Send(3, JoinRoom{"r", ""});
  EXPECT_EQ(out.Of<RoomJoined>(3).size(), 1u);
}

}  // namespace
}  // namespace roost::relay
