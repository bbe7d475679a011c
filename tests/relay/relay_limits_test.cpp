// What one hostile client can do to the relay and to the others: each limit
// answers the offender and loses nothing for anyone else.

#include "raw_client.h"

namespace roost::relay::test {
namespace {

using namespace wire;

// About `bytes` of payload, in strings within the decoder's string limit.
Value Blob(size_t bytes) {
  // Blob(14000) becomes four strings of 3000 bytes and one of 2000, and Blob(0) an empty array.
  // The encoded value is somewhat larger than bytes, so the tests keep a margin to each cap.
  Array parts;
  for (size_t left = bytes; left > 0; left -= std::min<size_t>(left, 3000))
    parts.push_back(Value(std::string(std::min<size_t>(left, 3000), 'x')));
  return Value(parts);
}

RemoteCall Buffered(size_t argBytes) {
  // OthersBuffered sends the call to the other members and also keeps it for those who join later,
  // which is what fills the cache.
  return RemoteCall{0, 5, 0, "Note", {Blob(argBytes)}, Target::OthersBuffered, 0};
}

TEST_F(RelayLimitsTest, BufferedCacheIsCappedPerSenderAndPerRoom) {
  // The four caps are set so that each can be reached while the others still have room, otherwise
  // CacheFull would not show which one refused the call.
  config.hub.maxCacheEntriesPerSender = 3;
  config.hub.maxCacheBytesPerSender = 30000;
  config.hub.maxCacheEntriesPerRoom = 6;
  config.hub.maxCacheBytesPerRoom = 45000;
  StartRelay();
  RawClient& a = Creator("a", "r");
  RawClient& b = Joiner("b", "r");
  RawClient& c = Joiner("c", "r");
  struct Step {
    const char* what;
    RawClient* from;
    size_t bytes;
    bool cached;
  };
  auto run = [&](const Step& s) {
    size_t refusals = s.from->Failures(TypeOf<RemoteCall>()).size();
    // A call for the others does not come back to its sender, so acceptance is seen at another
    // member: c watches for a, and a watches for b and c.
    RawClient& watcher = s.from == &a ? c : a;
    size_t calls = watcher.Count<RemoteCall>();
    s.from->Send(Buffered(s.bytes));
    // Either outcome ends the wait, so a wrong one is reported at once by the check below and not
    // after the timeout.
    ASSERT_TRUE(PumpUntil([&] {
      return watcher.Count<RemoteCall>() > calls || s.from->Failures(TypeOf<RemoteCall>()).size() > refusals;
    })) << s.what;
    EXPECT_EQ(watcher.Count<RemoteCall>() > calls, s.cached) << s.what;
    if (!s.cached) { EXPECT_EQ(s.from->Failures(TypeOf<RemoteCall>()).back(), FailCode::CacheFull) << s.what; }
  };
  // The 3 small calls of b use up its count. Two large calls of c hold 28000 bytes, and a third
  // would pass 30000. The large call of a is the sixth in the room and brings it to about 42300
  // bytes, under 45000, so the next small call fails on the room's count alone.
  for (const Step& s :
       {Step{"first small", &b, 100, true}, Step{"second small", &b, 100, true}, Step{"third small", &b, 100, true},
        Step{"over the sender's count", &b, 100, false}, Step{"first large", &c, 14000, true},
        Step{"second large", &c, 14000, true}, Step{"over the sender's bytes", &c, 14000, false},
        Step{"a third sender", &a, 14000, true}, Step{"over the room's count", &a, 100, false}})
    run(s);
  // A leaver's buffered calls go: there is room again, but not for bytes
  // over the room's cap.
  b.Send(LeaveRoom{});
  ASSERT_TRUE(PumpUntil([&] { return b.Count<RoomLeft>() == 1; }));
  // With b's calls gone, three calls of about 42000 bytes remain. Another 14000 would leave a
  // under its own 30000 but take the room to 56000, over its 45000, while 100 bytes more still
  // fit.
  for (const Step& s : {Step{"over the room's bytes", &a, 14000, false}, Step{"within them", &a, 100, true}}) run(s);

  // The late joiner is sent exactly what is cached, every message within its decoder's limit.
  RawClient& late = Joiner("late", "r");
  // Two large calls from c plus a large and a small one from a. The refused calls and those of the
  // departed b must not be among them.
  ASSERT_TRUE(PumpUntil([&] { return late.Count<RemoteCall>() == 4; }));
  // The wait above ends on the fourth call, so this leaves time for a fifth that should not exist.
  Settle();
  EXPECT_EQ(late.Count<RemoteCall>(), 4u);
  EXPECT_EQ(late.undecodable, 0);
  EXPECT_FALSE(c.down);
}

TEST_F(RelayLimitsTest, RoomPropertiesAreBoundedPerKeyPerRoomAndInTheLobby) {
  StartRelay();
  CreateRoom create;
  create.lobbyKeys = {"mode", "map"};
  create.properties = {{"mode", Value(1)}};
  RawClient& a = Creator("a", "r", create);
  struct Step {
    const char* what;
    Table changes;
    bool accepted;
  };
  Table four, five;
  // p0 to p3 go into four and p4 into five, so that the same values can be sent together or as a
  // later addition.
  for (int i = 0; i < 5; ++i) (i < 4 ? four : five)["p" + std::to_string(i)] = Blob(1900);
  Table all = four;
  all.insert(five.begin(), five.end());
  // What the room should hold. Only accepted steps change it, and it is the reference for both the
  // corrections and the late joiner.
  Table model = {{"mode", Value(1)}};
  // The default limits apply in this test. Four values make 7600 bytes and fit, while five make
  // 9500 and are refused, whether they arrive in one message or the fifth comes after the others.
  // The limit is thus on the room's total and not on a single message.
  for (const Step& s : {
           Step{"a 15 KB value", {{"big", Blob(15000)}}, false},
           Step{"a key of 100 bytes", {{std::string(100, 'k'), Value(1)}}, false},
           Step{"five 1.9 KB values at once", all, false},
           Step{"four of them", four, true},
           Step{"the fifth after them", five, false},
           Step{"a listed value over the lobby's share", {{"map", Value(std::string(600, 'm'))}}, false},
           Step{"a small listed value", {{"map", Value(3)}}, true},
           Step{"a removal", {{"p0", Value()}}, true},
       }) {
    size_t changes = a.Count<SetProperties>(), refusals = a.Failures(TypeOf<SetProperties>()).size();
    a.Send(SetProperties{0, s.changes});
    // The sender gets a SetProperties either way, its own change when accepted or the room's
    // values when refused, so this wait serves both. The count of failures tells them apart.
    ASSERT_TRUE(PumpUntil([&] { return a.Count<SetProperties>() > changes; })) << s.what;
    EXPECT_EQ(a.Failures(TypeOf<SetProperties>()).size() > refusals, !s.accepted) << s.what;
    SetProperties echo = a.Of<SetProperties>().back();
    if (s.accepted) {
      EXPECT_EQ(echo.properties, s.changes) << s.what;
      MergeTable(model, s.changes);
    } else {
      EXPECT_EQ(a.Failures(TypeOf<SetProperties>()).back(), FailCode::TooLarge) << s.what;
      // The sender's copy is put back to the room's.
      for (const auto& [key, value] : echo.properties) {
        auto it = model.find(key);
        // A key the room does not have comes back as a null Value, the same thing the removal step
        // sends, so the sender drops a key it had set too early.
        EXPECT_EQ(value, it == model.end() ? Value() : it->second) << s.what << ": " << key;
      }
    }
  }
  RawClient& b = Joiner("b", "r");
  // The joiner was not there for any of the steps, so its snapshot comes from the relay's own
  // state: no refused value may be in it, and p0 has to be gone.
  EXPECT_EQ(b.Of<RoomJoined>()[0].properties, model);
  EXPECT_LE(b.sizes[b.sizes.size() - 1], Limits{}.maxMessageBytes);
  EXPECT_EQ(b.undecodable, 0);
}

TEST_F(RelayLimitsTest, WelcomesAndRoomListsFitTheClientDecoder) {
  // Small messages make a few dozen rooms need several pages.
  config.hub.limits.maxMessageBytes = 2048;
  config.hub.maxRoomPropertyBytes = 1024;
  StartRelay();
  CreateRoom listed;
  listed.lobbyKeys = {"mode", "map"};
  listed.properties = {{"mode", Value(2)}, {"map", Value(std::string(300, 'm'))}};
  RawClient& first = Creator(std::string(1500, 'n'), "r0", listed);
  // Long nicknames are cut to the cap, so the welcome of a full room fits.
  for (int i = 1; i < 5; ++i) {
    // With the creator, r0 ends up with five players whose nicknames were sent as 1500 bytes each.
    // Uncut they would need 7500 bytes in one message against the limit of 2048; at 64 bytes each
    // they take 320.
    RawClient& j = Joiner(std::string(1500, 'a' + i), "r0");
    EXPECT_EQ(j.undecodable, 0);
    for (const PlayerInfo& p : j.Of<RoomJoined>()[0].players) EXPECT_EQ(p.nickname.size(), 64u);
  }
  // Names and listed values beyond the caps are refused at creation.
  struct Refused {
    const char* what;
    CreateRoom m;
  };
  CreateRoom longName, bigListed;
  longName.name = std::string(1500, 'r');
  bigListed.name = "big";
  bigListed.lobbyKeys = {"map"};
  // The same key with 300 bytes was accepted for r0, so it is the length that is refused here.
  bigListed.properties = {{"map", Value(std::string(900, 'm'))}};
  RawClient& creator = Greeted("creator");
  for (const Refused& r : {Refused{"a 1500-byte name", longName}, Refused{"a 900-byte listed value", bigListed}}) {
    size_t before = creator.Failures(TypeOf<CreateRoom>()).size();
    creator.Send(r.m);
    ASSERT_TRUE(PumpUntil([&] { return creator.Failures(TypeOf<CreateRoom>()).size() > before; })) << r.what;
    EXPECT_EQ(creator.Failures(TypeOf<CreateRoom>()).back(), FailCode::TooLarge) << r.what;
  }
  const int rooms = 60;
  // r0 exists already and the refused creations made no room, so the loop adds r1 to r59 for sixty
  // in all. Their map values alone come to about 18000 bytes, which needs at least nine pages of
  // 2048.
  for (int i = 1; i < rooms; ++i) Creator("c" + std::to_string(i), "r" + std::to_string(i), listed);
  RawClient& lobby = Greeted("lobby");
  lobby.Send(JoinLobby{});
  // The first list after joining the lobby is every room, across pages in order.
  auto whole = [&] {
    // Returns the names once pages 0 to pageCount - 1 have come in sequence, and an empty set
    // while pages are missing or out of order. It stops at the last page, so lists sent afterwards
    // do not disturb the result.
    std::set<std::string> names;
    int expect = 0;
    for (const RoomList& page : lobby.Of<RoomList>()) {
      if (page.page != expect) return names.clear(), names;
      for (auto& r : page.rooms) names.insert(r.name);
      if (++expect == page.pageCount) return names;
    }
    return std::set<std::string>{};
  };
  ASSERT_TRUE(PumpUntil([&] { return whole().size() == rooms; }));
  EXPECT_GT(lobby.Of<RoomList>()[0].pageCount, 1);
  for (size_t s : lobby.sizes) EXPECT_LE(s, 2048u);
  EXPECT_EQ(lobby.undecodable, 0);
  EXPECT_FALSE(first.down);
}

TEST_F(RelayLimitsTest, FloodOfLargeMessagesIsCutOffByBytes) {
  // The burst equals one second of allowance, so a client that has been quiet can send 65536 bytes
  // at once before it is limited.
  config.hub.bytesPerSecond = 64 * 1024;
  config.hub.byteBurst = 64 * 1024;
  StartRelay();
  RawClient& a = Creator("a", "flooded");
  RawClient& flooder = Joiner("flooder", "flooded");
  RawClient& other = Creator("other", "quiet");
  // Four strings of 3000 bytes, so each call carries about 12000 bytes of payload.
  RemoteCall big{0,
                 5,
                 0,
                 "Spam",
                 {Value(Array{Value(std::string(3000, 's')), Value(std::string(3000, 's')),
                              Value(std::string(3000, 's')), Value(std::string(3000, 's'))})},
                 Target::Others,
                 0};
  // Well under the message rate: only the bytes are too many.
  for (int i = 0; i < 200; ++i) flooder.Send(big);
  ASSERT_TRUE(PumpUntil([&] { return flooder.down; }, 30));
  EXPECT_EQ(flooder.cause, DisconnectCause::TooMuchTraffic);
  // The integer division 65536 / 12000 gives 5 calls from the burst, and one more is allowed for
  // what refills meanwhile. At most 6 of the 200 may therefore reach the room.
  EXPECT_LE(a.Count<RemoteCall>(), 64u * 1024 / 12000 + 1);
  // A client in another room still gets its answer, and the flooder's own room is told that it has
  // left.
  other.Send(Ping{1});
  EXPECT_TRUE(PumpUntil([&] { return other.Count<Pong>() == 1; }));
  EXPECT_TRUE(PumpUntil([&] { return a.Count<PlayerLeft>() == 1; }));
}

TEST_F(RelayLimitsTest, MemberThatStopsReadingIsTurnedAwayOthersCarryOn) {
  config.maxQueuedBytesPerPeer = 96 * 1024;
  StartRelay();
  RawClient& a = Creator("a", "r");
  RawClient& b = Joiner("b", "r");
  // Connected like the others, then never serviced: it acknowledges nothing.
  auto stuck = std::make_unique<RawClient>(port());
  ASSERT_TRUE(PumpUntil([&] {
    stuck->Service();
    return stuck->up;
  }));
  stuck->Send(Hello{"v1", "stuck"});
  stuck->Send(JoinRoom{"r", ""});
  ASSERT_TRUE(PumpUntil([&] {
    stuck->Service();
    return stuck->Count<RoomJoined>() == 1;
  }));
  RemoteCall call{0, 5, 0, "Chat", {Value(std::string(3000, 'c'))}, Target::Others, 0};
  int sent = 0;
  ASSERT_TRUE(PumpUntil(
      [&] {
        // The next call goes out only after b has received all earlier ones, so the queues of a
        // and b stay short and only the one for the stuck client grows. At 3000 bytes a call,
        // about 33 calls fill the 96 KB, well before the 200 allowed here.
        if (sent < 200 && b.Count<RemoteCall>() == static_cast<size_t>(sent)) a.Send(call), ++sent;
        return b.Count<PlayerLeft>() == 1;
      },
      20))
      << sent << " sent, " << b.Count<RemoteCall>() << " received";
  EXPECT_FALSE(a.down);
  EXPECT_FALSE(b.down);
  a.Send(call);
  ++sent;
  // The room still has to deliver after the removal, and b must have each call sent so far, with
  // none lost or doubled.
  EXPECT_TRUE(PumpUntil([&] { return b.Count<RemoteCall>() == static_cast<size_t>(sent); }));
}

TEST_F(RelayLimitsTest, HalfOpenHandshakesAndSilentPeersLeaveRoomForRealClients) {
  config.maxClients = 3;
  config.hub.helloTimeout = 0.3;
  config.handshakeTimeout = 0.5;
  StartRelay();
  EXPECT_GT(relay().receiveBufferBytes(), 256 * 1024);
  // Connections that never acknowledge the relay's answer.
  std::vector<std::unique_ptr<RawClient>> halfOpen;
  // Never serviced, so each sends its connect request and nothing more. Forty are far more than
  // the three places, and they stay alive to the end of the test.
  for (int i = 0; i < 40; ++i) halfOpen.push_back(std::make_unique<RawClient>(port()));
  // Connections that finish the handshake and never greet.
  std::vector<RawClient*> silent = {&Raw(), &Raw(), &Raw()};
  ASSERT_TRUE(PumpUntil([&] {
    for (RawClient* s : silent)
      if (!s->down) return false;
    return true;
  }));
  for (RawClient* s : silent) EXPECT_EQ(s->cause, DisconnectCause::NoHello);
  // Every place is free for real clients again.
  for (int i = 0; i < 3; ++i) Greeted("real" + std::to_string(i));
  // The three real clients now fill the relay, so a fourth has to be turned away, and with a cause
  // that tells it why.
  RawClient& extra = Raw();
  ASSERT_TRUE(PumpUntil([&] { return extra.down; }));
  EXPECT_EQ(extra.cause, DisconnectCause::ServerFull);
}

TEST_F(RelayLimitsTest, WrongPasswordsAreThrottledPerConnectionAndPerRoom) {
  // At 0.001 per second one try comes back after 1000 seconds, so during the test the bursts of 3
  // per connection and 5 per room act as fixed budgets.
  config.hub.passwordTriesPerSecond = 0.001;
  config.hub.passwordTryBurst = 3;
  config.hub.roomPasswordTriesPerSecond = 0.001;
  config.hub.roomPasswordTryBurst = 5;
  StartRelay();
  CreateRoom locked;
  locked.password = "secret";
  Creator("owner", "locked", locked);
  RawClient& x = Greeted("x");
  RawClient& y = Greeted("y");
  RawClient& z = Greeted("z");
  struct Try {
    const char* what;
    RawClient* who;
    const char* password;
    FailCode expect;
  };
  // Three wrong guesses use up x's own budget, and its fourth try fails even with the right
  // password. That try must not count against the room, because y still gets two answers, the
  // room's fourth and fifth. z has its own budget untouched but finds the room's empty.
  for (const Try& t :
       {Try{"a first wrong guess", &x, "a", FailCode::WrongPassword}, Try{"a second", &x, "b", FailCode::WrongPassword},
        Try{"a third", &x, "c", FailCode::WrongPassword},
        Try{"the right one, too fast", &x, "secret", FailCode::TooManyAttempts},
        Try{"another connection", &y, "d", FailCode::WrongPassword},
        Try{"its second, the room's last", &y, "e", FailCode::WrongPassword},
        Try{"a fresh connection, room exhausted", &z, "secret", FailCode::TooManyAttempts}}) {
    size_t before = t.who->Failures(TypeOf<JoinRoom>()).size();
    t.who->Send(JoinRoom{"locked", t.password});
    ASSERT_TRUE(PumpUntil([&] { return t.who->Failures(TypeOf<JoinRoom>()).size() > before; })) << t.what;
    EXPECT_EQ(t.who->Failures(TypeOf<JoinRoom>()).back(), t.expect) << t.what;
  }
  // Hammering on is answered a few more times, then the connection goes.
  for (int i = 0; i < 100; ++i) x.Send(JoinRoom{"locked", "guess"});
  ASSERT_TRUE(PumpUntil([&] { return x.down; }));
  EXPECT_EQ(x.cause, DisconnectCause::TooManyBadMessages);
  // The count includes the four failures from the table. Of the hundred extra tries only a part is
  // answered before the connection is closed, which bounds the work one client can cause.
  EXPECT_LT(x.Failures(TypeOf<JoinRoom>()).size(), 60u);
  EXPECT_FALSE(y.down);
}

TEST_F(RelayLimitsTest, TakeoverGivesTheViewToTheRequesterOnly) {
  StartRelay();
  RawClient& a = Creator("a", "r");
  RawClient& b = Joiner("b", "r");
  RawClient& c = Joiner("c", "r");
  // Creates the view 1001 owned by a. Takeover lets another member take it without asking the
  // owner first.
  a.Send(Instantiate{0, "Car", {}, {}, {1001}, {}, false, OwnershipOption::Takeover, 0});
  ASSERT_TRUE(PumpUntil([&] { return b.Count<Instantiate>() == 1 && c.Count<Instantiate>() == 1; }));
  struct Case {
    const char* what;
    RawClient* from;
    int32_t to;
    int32_t owner;  // afterwards
  };
  // Each row starts from the owner the previous one left. b may not give away what a owns, but it
  // may take it for itself, and as the owner it may then pass it to c.
  for (const Case& k : {Case{"a non-owner handing it to a third", &b, c.actor(), a.actor()},
                        Case{"a non-owner taking it", &b, b.actor(), b.actor()},
                        Case{"the new owner handing it on", &b, c.actor(), c.actor()}}) {
    k.from->Send(TransferOwnership{0, 1001, k.to});
    a.Send(Ping{0});  // a marker: everything before it has been handled
    size_t pongs = a.Count<Pong>();
    ASSERT_TRUE(PumpUntil([&] { return a.Count<Pong>() > pongs; })) << k.what;
    Settle(0.05);
    // Works out the owner as a sees it: the creator until a transfer arrives, then the target of
    // the latest one. A refused transfer leaves no message and so no change.
    int32_t owner = a.actor();
    for (auto& t : a.Of<TransferOwnership>()) owner = t.newOwner;
    EXPECT_EQ(owner, k.owner) << k.what;
  }
}

TEST_F(RelayLimitsTest, ListedKeysAndStartTimeOnlyFromTheMasterClient) {
  StartRelay();
  CreateRoom create;
  create.lobbyKeys = {"starttime", "mode", "map", "pass", "sandboxcompablity", "nokills"};
  create.properties = {{"mode", Value(1)}};
  RawClient& master = Creator("master", "r", create);
  RawClient& guest = Joiner("guest", "r");
  struct Case {
    const char* what;
    RawClient* from;
    Table changes;
    bool accepted;
  };
  // In the third row one listed key is enough to refuse the whole change, so the free key next to
  // it is not applied either. The fourth row shows that a guest may write a key that is not
  // listed.
  for (const Case& k : {Case{"a guest changing the listed mode", &guest, {{"mode", Value(5)}}, false},
                        Case{"a guest writing the start time", &guest, {{"starttime", Value("1.5")}}, false},
                        Case{"a guest mixing a free key in", &guest, {{"free", Value(1)}, {"map", Value(2)}}, false},
                        Case{"a guest writing a free key", &guest, {{"free", Value(2)}}, true},
                        Case{"the master changing the mode", &master, {{"mode", Value(3)}}, true},
                        Case{"the master writing the start time", &master, {{"starttime", Value("1002.5")}}, true}}) {
    size_t seen = master.Count<SetProperties>(), answers = k.from->Count<SetProperties>();
    k.from->Send(SetProperties{0, k.changes});
    // The sender is answered whether the change is accepted or not, so this ends the wait in both
    // cases. Whether the master sees a guest's change is what tells them apart.
    ASSERT_TRUE(PumpUntil([&] { return k.from->Count<SetProperties>() > answers; })) << k.what;
    Settle(0.05);
    EXPECT_EQ(master.Count<SetProperties>() > seen, k.accepted) << k.what;
    if (!k.accepted) { EXPECT_EQ(k.from->Failures(TypeOf<SetProperties>()).back(), FailCode::NotAllowed) << k.what; }
  }
  // The lobby lists what the master wrote.
  RawClient& lobby = Greeted("lobby");
  lobby.Send(JoinLobby{});
  ASSERT_TRUE(PumpUntil([&] { return lobby.Count<RoomList>() >= 1; }));
  // The last value the master wrote. The 5 from the guest must not have reached the lobby.
  EXPECT_EQ(lobby.Of<RoomList>()[0].rooms.at(0).listed.at("mode"), Value(3));
}

TEST_F(RelayLimitsTest, KickedPlayerIsRemovedAndStaysOut) {
  // Kept short because the test waits for the relay to act: the kicked client is told first and is
  // taken out of the room after this delay if it is still there.
  config.hub.kickDelay = 0.2;
  StartRelay();
  RawClient& master = Creator("master", "r");
  RawClient& guest = Joiner("guest", "r");
  RawClient& third = Joiner("third", "r");
  // Only the master client kicks.
  third.Send(KickPlayer{0, guest.actor()});
  ASSERT_TRUE(PumpUntil([&] { return third.Failures(TypeOf<KickPlayer>()).size() == 1; }));
  EXPECT_EQ(third.Failures(TypeOf<KickPlayer>())[0], FailCode::NotAllowed);
  // The kicked client ignores the kick; the relay removes it anyway.
  master.Send(KickPlayer{0, guest.actor()});
  ASSERT_TRUE(PumpUntil([&] { return guest.Count<RoomLeft>() == 1; }));
  // The guest has sent no kick itself. The relay tells it about being kicked through a failure for
  // that operation, and does so exactly once.
  EXPECT_EQ(guest.Failures(TypeOf<KickPlayer>()), std::vector<FailCode>{FailCode::Kicked});
  EXPECT_TRUE(PumpUntil([&] { return master.Count<PlayerLeft>() == 1 && third.Count<PlayerLeft>() == 1; }));
  // It cannot come back, by name or at random; others still can.
  guest.Send(JoinRoom{"r", ""});
  guest.Send(JoinRandom{});
  // Both requests travel in order on the reliable channel, so an answer to the second means that
  // the first has been handled as well.
  ASSERT_TRUE(PumpUntil([&] { return guest.Failures(TypeOf<JoinRandom>()).size() == 1; }));
  EXPECT_EQ(guest.Failures(TypeOf<JoinRoom>()), std::vector<FailCode>{FailCode::Kicked});
  // The only room is the one the guest is barred from, so a random join passes over it and finds
  // nothing, instead of reporting Kicked.
  EXPECT_EQ(guest.Failures(TypeOf<JoinRandom>()), std::vector<FailCode>{FailCode::NoMatchFound});
  // The one join from before the kick; neither attempt since has added another.
  EXPECT_EQ(guest.Count<RoomJoined>(), 1u);
  // Joiner itself checks that the join succeeds, so the room is still open to others.
  Joiner("newcomer", "r");
}

}  // namespace
}  // namespace roost::relay::test
