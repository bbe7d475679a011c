// The wire format: every value and message survives a round trip, and bad
// input is an error, never a crash or an over-read.

#include <gtest/gtest.h>

#include "platform/net/wire/message.h"
#include "platform/net/wire/value_codec.h"

namespace roost::wire {
namespace {

// Checks the binary message format in both directions: what is encoded must decode to the same
// thing, and damaged bytes must come back as an error in the result. Messages go through Encode
// and Decode, and one test overwrites the sender and time inside an encoded buffer in between. The
// bad-input tests write bytes by hand, so they depend on the field order of RemoteCall, Stream and
// SetProperties and have to change along with it. This sample table, with its nested arrays, feeds
// the value and message round trips.
Value Sample() {
  Table t{{"int", Value(-7)},
          {"float", Value(1.5f)},
          {"double", Value(1234567.891)},
          {"string", Value("KoKoKo")},
          {"bool", Value(true)},
          {"byte", Value::Byte(200)},
          {"vec2", Value(Vec2{1, -1})},
          {"vec3", Value(Vec3{1, 2, 3})},
          {"quat", Value(Quat{0, 0.7071f, 0, 0.7071f})},
          {"null", Value()},
          {"array", Value(Array{Value(1), Value(Array{Value("nested")})})}};
  return Value(t);
}

TEST(WireCodec, ValuesRoundTrip) {
  std::vector<uint8_t> bytes;
  ByteWriter w(bytes);
  WriteValue(w, Sample());
  // Made after the writing is finished, because the vector may move its storage while it grows.
  ByteReader r(bytes.data(), bytes.size());
  Value back = ReadValue(r, Limits{});
  ASSERT_TRUE(r.ok()) << r.error();
  // The reader must use up exactly what the writer produced, or the next value in a message would
  // start at the wrong byte.
  EXPECT_EQ(r.remaining(), 0u);
  EXPECT_EQ(back, Sample());
  // Types are kept apart: an int is not a float, a byte is not a bool.
  EXPECT_FALSE(Value(1) == Value(1.0f));
  EXPECT_FALSE(Value::Byte(1) == Value(true));
}

TEST(WireCodec, MessagesRoundTrip) {
  RemoteCall call{3,
                  3001,
                  2,
                  "UpdStateOnNew",
                  {Value(100.f), Value(2), Value(30), Value(-1), Value("ak")},
                  Target::OthersBuffered,
                  77.25};
  Instantiate inst{4, "Rooster", {1, 2, 3}, {0, 1, 0, 0}, {4001, 4002}, {Sample()}, true, OwnershipOption::Request, 9};
  RoomJoined joined{"r", 10, true, false, true, 2, 1, {{1, "a"}, {2, "b"}}, {{"mode", Value(3)}}, {"mode"}};
  RoomList list{{RoomInfo{
      "r",
      10,
      3,
      true,
      true,
      true,
      {{"map", Value(2)}},
  }}};
  for (const Message& m : std::vector<Message>{call, inst, joined, list, Pong{1.5, 2.5},
                                               CreateRoom{"n", 4, false, true, {}, {"a"}, "pw"}}) {
    DecodeResult r = Decode(Encode(m));
    ASSERT_TRUE(r.ok()) << r.error;
    // Comparing encodings works for each message type without needing an equality operator. A
    // field that Encode left out would go unnoticed this way, so the call is also checked field by
    // field below.
    EXPECT_EQ(Encode(r.message), Encode(m)) << MessageName(TypeOf(m));
  }
  auto back = std::get<RemoteCall>(Decode(Encode(call)).message);
  EXPECT_EQ(back.method, "UpdStateOnNew");
  EXPECT_EQ(back.args, call.args);
  EXPECT_EQ(back.target, Target::OthersBuffered);
}

TEST(WireCodec, StampsOverwriteSenderAndTimeInPlace) {
  for (const Message& m :
       std::vector<Message>{RemoteCall{9, 1, 0, "m", {Value("x")}, Target::All, 1}, Stream{9, 1, {Value(1)}, 1},
                            Instantiate{9, "t", {}, {}, {1001}, {}, false, OwnershipOption::Fixed, 1},
                            SetProperties{9, {{"a", Value(1)}}}, Destroy{9, 5}}) {
    std::vector<uint8_t> bytes = Encode(m);
    // Byte 0 is the protocol version and byte 1 the message type, which alone decides which stamps
    // apply.
    ASSERT_TRUE(HasSenderStamp(bytes[1]));
    // Each message was built with sender 9, and those with a time have 1 there, so 42 and 555.5
    // can only come from the stamps. The message must still decode afterwards.
    StampSender(bytes, 42);
    if (HasTimeStamp(bytes[1])) StampTime(bytes, 555.5);
    DecodeResult r = Decode(bytes);
    ASSERT_TRUE(r.ok()) << r.error;
    // The requires checks let one lambda serve each message type: a check is compiled only where
    // the field exists.
    std::visit(
        [&](auto& msg) {
          if constexpr (requires { msg.sender; }) { EXPECT_EQ(msg.sender, 42); }
          if constexpr (requires { msg.serverTime; }) { EXPECT_EQ(msg.serverTime, 555.5); }
        },
        r.message);
  }
}

TEST(WireCodec, BadInputIsAnError) {
  std::vector<uint8_t> good = Encode(RemoteCall{0, 1001, 0, "Fire", {Value(Array{Value(1)})}, Target::All, 0});
  // Builds a RemoteCall that is valid up to its method name: version, type, four bytes of sender,
  // four of view id (1, low byte first) and one more field byte. The tail goes on with the name's
  // length, so {1, 'm', 1, 99} is the name "m", one argument, and a tag no value has.
  auto with = [&](std::initializer_list<uint8_t> tail) {
    std::vector<uint8_t> b = {kProtocolVersion, TypeOf<RemoteCall>(), 0, 0, 0, 0, 1, 0, 0, 0, 0};
    b.insert(b.end(), tail);
    return b;
  };
  std::vector<uint8_t> deep = {kProtocolVersion, TypeOf<Stream>(), 0, 0, 0, 0, 1, 0, 0, 0, 1};
  // Each pair opens an array whose single element is the next array, 40 levels down.
  for (int i = 0; i < 40; ++i) deep.insert(deep.end(), {uint8_t(ValueType::Array), 1});
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  const std::vector<Case> cases = {
      {"empty", {}},
      {"header only", {kProtocolVersion}},
      {"other protocol", {uint8_t(kProtocolVersion + 1), 1}},
      {"unknown type", {kProtocolVersion, 250}},
      {"type zero", {kProtocolVersion, 0}},
      {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 3)},
      {"trailing bytes",
       [&] {
         // A complete message plus one byte: Decode must insist that the whole buffer is used.
         auto b = good;
         b.push_back(0);
         return b;
       }()},
      {"string longer than the message", with({0x7F, 'a'})},
      {"string length overflows", with({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01})},
      {"array count past the end", with({1, 'm', 0xFF, 0x7F})},
      {"unknown value tag", with({1, 'm', 1, 99})},
      {"bool that is not 0 or 1", with({1, 'm', 1, uint8_t(ValueType::Bool), 2})},
      {"unknown target", with({1, 'm', 0, 9, 0, 0, 0, 0, 0, 0, 0, 0})},
      {"nested too deep", deep},
  };
  for (const Case& c : cases) {
    DecodeResult r = Decode(c.bytes);
    // Checks that decoding fails, not for which reason, so a new case should be wrong in one
    // respect only.
    EXPECT_FALSE(r.ok()) << c.what;
  }
  Limits small;
  // The fixed fields ahead of the method name already take 11 bytes, so any RemoteCall is over
  // this limit.
  small.maxMessageBytes = 8;
  EXPECT_FALSE(Decode(good, small).ok());
  // Back to the defaults, so that only the string limit can reject the message: "Fire" has four
  // bytes and three are allowed.
  small = {};
  small.maxStringBytes = 3;
  EXPECT_FALSE(Decode(good, small).ok()) << "method name over the string limit";
  Limits fewKeys;
  fewKeys.maxTableEntries = 2;
  EXPECT_FALSE(Decode(Encode(SetProperties{0, {{"a", Value(1)}, {"b", Value(1)}, {"c", Value(1)}}}), fewKeys).ok());
}

TEST(WireCodec, DuplicateTableKeysAreRejected) {
  // Two entries, both with the key "k" but with the values 1 and 2, so accepting them would mean
  // silently picking one.
  std::vector<uint8_t> bytes = {kProtocolVersion,
                                TypeOf<SetProperties>(),
                                0,
                                0,
                                0,
                                0,
                                2,
                                1,
                                'k',
                                uint8_t(ValueType::Int),
                                1,
                                0,
                                0,
                                0,
                                1,
                                'k',
                                uint8_t(ValueType::Int),
                                2,
                                0,
                                0,
                                0};
  EXPECT_FALSE(Decode(bytes).ok());
  // Index 15 is the second entry's key. Changing just that byte makes the message valid, which
  // shows that the repeated key was the only thing wrong with it.
  bytes[15] = 'j';
  EXPECT_TRUE(Decode(bytes).ok());
}

}  // namespace
}  // namespace roost::wire
