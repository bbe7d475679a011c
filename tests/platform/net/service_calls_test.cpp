// Remote calls through views: who runs them when, which component gets them,
// what a handler knows about the caller, and typed parameters.

#include "game_harness.h"

namespace roost::net::test {
namespace {

using wire::Value;

// B owns the crate while A is master, so ownership and mastership are on different peers and a
// mix-up between them shows.
class CallsTest : public GameTest {
 protected:
  // A in the room as master, B beside it, and a crate of B's.
  void SetUpRoom() {
    a_ = &Host("a");
    b_ = &Guest("b");
    GameObject* crate = b_->net.Instantiate("Crate", {}, mathf::kIdentity);
    ASSERT_NE(crate, nullptr);
    // The view id is what the peers have in common. Each has its own crate object, found again
    // through this id.
    id_ = crate->GetComponent<NetView>()->viewID;
    // B has its crate at once, but A's copy arrives over the network, and the tests use it
    // straight after the setup.
    ASSERT_TRUE(StepUntil([&] { return a_->net.FindView(id_) != nullptr; }));
  }
  Peer* a_ = nullptr;
  Peer* b_ = nullptr;
  int32_t id_ = 0;
};

TEST_F(CallsTest, TargetsRunHereAtOnceOrLaterWhereTheyShould) {
  SetUpRoom();
  // B is always the caller in these rows. A is both the master and the only other player, so the
  // last column covers MasterClient as well as the Others targets.
  struct Case {
    Target target;
    bool callerAtOnce;  // ran inside RPC()
    bool callerLater;   // ran on the caller in the end
    bool master;
  };
  const Case cases[] = {
      {Target::All, true, true, true},
      {Target::Others, false, false, true},
      {Target::MasterClient, false, false, true},
      {Target::AllBuffered, true, true, true},
      {Target::OthersBuffered, false, false, true},
      {Target::AllViaServer, false, true, true},
      {Target::AllViaServerBuffered, false, true, true},
  };
  Crate* onB = b_->On<Crate>(id_);
  Crate* onA = a_->On<Crate>(id_);
  for (const Case& c : cases) {
    // The word carries the target's number, so a late call from an earlier row cannot pass for
    // this one's, and a failure names its target.
    const std::string word = "t" + std::to_string(static_cast<int>(c.target));
    onA->calls.clear();
    onB->calls.clear();
    ASSERT_TRUE(b_->net.FindView(id_)->RPC("Say", c.target, word));
    // Checked before any step, so a call counted here ran inside RPC() itself.
    EXPECT_EQ(onB->calls.size() == 1, c.callerAtOnce) << word;
    if (c.callerAtOnce) { EXPECT_EQ(onB->senders.back(), b_->actor()) << word; }
    StepFor(0.05);
    // Still exactly one: a target that ran at once must not run a second time when the relay has
    // handled it. AllViaServer goes from none to one here.
    EXPECT_EQ(onB->calls.size() == 1, c.callerLater) << word;
    EXPECT_EQ(onA->calls == std::vector<std::string>{word}, c.master) << word;
    EXPECT_EQ(onA->senders.back(), b_->actor()) << word;
  }
  // The master calling the master runs it at once and sends nothing.
  onA->calls.clear();
  onB->calls.clear();
  // Here A is caller and master in one, which the rows above cannot show because B is not the
  // master.
  a_->net.FindView(id_)->RPC("Say", Target::MasterClient, "self");
  EXPECT_EQ(onA->calls, std::vector<std::string>{"self"});
  StepFor(0.05);
  EXPECT_TRUE(onB->calls.empty());
}

TEST_F(CallsTest, SameNamedMethodsOnTwoComponentsEachReachTheirOwn) {
  SetUpRoom();
  NetView* view = b_->net.FindView(id_);
  auto* left = view->gameObject().GetComponent<LeftHand>();
  auto* right = view->gameObject().GetComponent<RightHand>();
  // The hands are called in mixed order with different numbers, so a call that reaches the wrong
  // component shows up in the lists below.
  EXPECT_TRUE(view->RPC(right, "Grab", Target::Others, 2));
  EXPECT_TRUE(view->RPC(left, "Grab", Target::Others, 1));
  EXPECT_TRUE(view->RPC("Grab", Target::Others, 3));  // the first component that has it
  EXPECT_TRUE(view->RPC(right, "Grab", Target::Others, 4));
  // The 4 is sent last and goes to the right hand, so its second entry means that the earlier
  // calls have come in too. The short step after this lets a surplus call show.
  ASSERT_TRUE(StepUntil([&] { return a_->On<RightHand>(id_)->grabbed.size() == 2; }));
  StepFor(0.02);
  EXPECT_EQ(a_->On<LeftHand>(id_)->grabbed, (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(a_->On<RightHand>(id_)->grabbed, (std::vector<int32_t>{2, 4}));
}

TEST_F(CallsTest, MismatchedCallsAreRefusedOrDroppedWithALogLine) {
  SetUpRoom();
  NetView* view = b_->net.FindView(id_);
  auto* left = view->gameObject().GetComponent<LeftHand>();
  // The caller finds out at once.
  EXPECT_FALSE(view->RPC("Grab", Target::Others, "not a number"));
  // The log line names the call by the types of its arguments, so a string given to Grab reads as
  // Grab(string).
  EXPECT_TRUE(b_->ctx.log().Contains("Grab(string)"));
  EXPECT_FALSE(view->RPC("Nope", Target::Others));
  EXPECT_FALSE(view->RPC(left, "Say", Target::Others, "word"));  // Say is the crate's
  // A caller of another build sends what it likes: the receiver drops it.
  struct Case {
    uint8_t component;
    const char* method;
    wire::Array args;
    const char* logged;
  };
  // The rows are a wrong type, a wrong count, a double where Hit takes a float, an unknown method
  // and a component index that does not exist. Nothing is converted to make a call fit.
  const Case cases[] = {
      {2, "Grab", {Value(1.5f)}, "has only Grab(int)"},
      {2, "Grab", {Value(1), Value(2)}, "has only Grab(int)"},
      {1, "Hit", {Value(1.0), Value(2)}, "has only Hit(float, int)"},
      {1, "Missing", {}, "has no such method"},
      {40, "Grab", {Value(1)}, "no component 40"},
  };
  // SendRaw goes past the check in RPC(), which would refuse these on B's side before they were
  // sent.
  for (const Case& c : cases)
    b_->session().SendRaw(wire::Encode(wire::RemoteCall{0, id_, c.component, c.method, c.args, Target::Others, 0}));
  // A valid call sent after the bad ones. When it has run on A, the others have been handled, so
  // their log lines can be checked.
  view->RPC(left, "Grab", Target::Others, 9);
  ASSERT_TRUE(StepUntil([&] { return !a_->On<LeftHand>(id_)->grabbed.empty(); }));
  for (const Case& c : cases) EXPECT_TRUE(a_->ctx.log().Contains(c.logged)) << c.logged;
  EXPECT_EQ(a_->On<LeftHand>(id_)->grabbed, std::vector<int32_t>{9});
  EXPECT_TRUE(a_->On<RightHand>(id_)->grabbed.empty());
}

TEST_F(CallsTest, AForgedSenderIsReplacedByTheRelaysStamp) {
  SetUpRoom();
  Peer& c = Guest("c");
  // C joins after the crate was made, so this waits until the room's existing objects have reached
  // it.
  ASSERT_TRUE(StepUntil([&] { return c.net.FindView(id_) != nullptr; }));
  // C claims to be B, the crate's owner, to pass an owner-only check.
  c.session().SendRaw(
      wire::Encode(wire::RemoteCall{b_->actor(), id_, 1, "Hit", ToValues(5.0f, b_->actor()), Target::Others, 0}));
  Crate* onA = a_->On<Crate>(id_);
  ASSERT_TRUE(StepUntil([&] { return onA->calls.size() == 1; }));
  // The true owner calls next, to show that the owner check lets B through and does not simply
  // refuse everyone.
  b_->net.FindView(id_)->RPC("Hit", Target::Others, 1.0f, 0);
  ASSERT_TRUE(StepUntil([&] { return onA->calls.size() == 2; }));
  // The first entry is C, although its message named B. The handler therefore sees false for the
  // owner check on the first call and true on the second.
  EXPECT_EQ(onA->senders, (std::vector<int32_t>{c.actor(), b_->actor()}));
  EXPECT_EQ(onA->fromOwner, (std::vector<bool>{false, true}));
}

// --- typed parameters, without a network ---

enum class Mode { Free = 0, Teams = 3 };

// Each handler writes its own label and the decoded value into got, so one string shows both which
// handler ran and what it received.
class Typed : public Component {
  ROOST_COMPONENT(Typed)
 public:
  // Set is registered twice with different parameters, so the name alone does not settle which
  // handler runs. Mode is the wire name of SetMode: the lookup goes by the string, not the C++
  // name.
  static void Describe(TypeBuilder<Typed>& t) {
    t.Rpc("Int", &Typed::Int)
        .Rpc("Float", &Typed::Float)
        .Rpc("Double", &Typed::Double)
        .Rpc("Text", &Typed::Text)
        .Rpc("Flag", &Typed::Flag)
        .Rpc("Byte", &Typed::Byte)
        .Rpc("V2", &Typed::V2)
        .Rpc("V3", &Typed::V3)
        .Rpc("Rot", &Typed::Rot)
        .Rpc("Ints", &Typed::Ints)
        .Rpc("Names", &Typed::Names)
        .Rpc("Props", &Typed::Props)
        .Rpc("Mode", &Typed::SetMode)
        .Rpc("Any", &Typed::Any)
        .Rpc("Set", &Typed::SetInt)
        .Rpc("Set", &Typed::SetText)
        .Rpc("Info", &Typed::Info);
  }
  std::string got;
  void Int(int32_t v) { got = "int " + std::to_string(v); }
  void Float(float v) { got = "float " + std::to_string(v); }
  void Double(double v) { got = "double " + std::to_string(v); }
  void Text(const std::string& v) { got = "text " + v; }
  void Flag(bool v) { got = v ? "flag on" : "flag off"; }
  void Byte(uint8_t v) { got = "byte " + std::to_string(v); }
  // Reports the last coordinate, as V3 and Rot do, so a value cut short or read in the wrong order
  // would show.
  void V2(vec2 v) { got = "vec2 " + std::to_string(v.y); }
  void V3(const vec3& v) { got = "vec3 " + std::to_string(v.z); }
  void Rot(quat q) { got = "quat " + std::to_string(q.w); }
  void Ints(std::vector<int32_t> v) { got = "ints " + std::to_string(v.size()); }
  // back() on an empty vector is undefined, hence the check; an empty list gives just the label.
  void Names(const std::vector<std::string>& v) { got = "names " + (v.empty() ? "" : v.back()); }
  void Props(const wire::Table& t) { got = "props " + std::to_string(t.size()); }
  void SetMode(Mode m) { got = "mode " + std::to_string(static_cast<int>(m)); }
  void Any(const wire::Value& v) { got = std::string("any ") + wire::ValueTypeName(v.type()); }
  void SetInt(int32_t v) { got = "set int " + std::to_string(v); }
  void SetText(std::string v) { got = "set text " + v; }
  // The CallInfo is handed over at invocation and is not one of the wire arguments, so callers
  // pass just the int.
  void Info(int32_t v, const CallInfo& info) { got = "info " + std::to_string(v) + " " + std::to_string(info.sender); }
};
ROOST_COMPONENT_IMPL(Typed)

TEST(RemoteMethods, ParametersDecodeOnlyFromTheirOwnWireType) {
  struct Case {
    const char* method;
    wire::Array args;
    const char* got;  // null: refused
  };
  wire::Table props{{"a", Value(1)}, {"b", Value("x")}};
  // Types must match exactly: Int takes 5 but neither 5.0f nor a uint8_t 5, and Float refuses the
  // double 0.5. A list with one wrong element is refused whole. Mode::Teams arrives as its number,
  // 3.
  const Case cases[] = {
      {"Int", ToValues(5), "int 5"},
      {"Int", ToValues(5.0f), nullptr},
      {"Int", ToValues(uint8_t{5}), nullptr},
      {"Int", {}, nullptr},
      {"Int", ToValues(1, 2), nullptr},
      {"Float", ToValues(0.5f), "float 0.500000"},
      {"Float", ToValues(0.5), nullptr},
      {"Double", ToValues(0.25), "double 0.250000"},
      {"Text", ToValues("hi"), "text hi"},
      {"Text", ToValues(std::string("there")), "text there"},
      {"Flag", ToValues(true), "flag on"},
      {"Flag", ToValues(1), nullptr},
      {"Byte", ToValues(uint8_t{200}), "byte 200"},
      {"V2", ToValues(vec2(1, 2)), "vec2 2.000000"},
      {"V3", ToValues(vec3(1, 2, 3)), "vec3 3.000000"},
      {"V3", ToValues(vec2(1, 2)), nullptr},
      {"Rot", ToValues(mathf::kIdentity), "quat 1.000000"},
      {"Ints", ToValues(std::vector<int32_t>{1, 2, 3}), "ints 3"},
      {"Ints", {Value(wire::Array{Value(1), Value(2.0f)})}, nullptr},
      {"Names", ToValues(std::vector<std::string>{"a", "b"}), "names b"},
      {"Props", {Value(props)}, "props 2"},
      {"Mode", ToValues(Mode::Teams), "mode 3"},
      {"Any", ToValues(vec3(0)), "any vec3"},
      {"Set", ToValues(4), "set int 4"},
      {"Set", ToValues("four"), "set text four"},
      {"Set", ToValues(4.0f), nullptr},
      {"Info", ToValues(8), "info 8 42"},
  };
  // A bare Context with one object is enough, since lookup and invocation need no session.
  Context ctx;
  Typed* t = ctx.CreateObject("typed")->AddComponent<Typed>();
  CallInfo info;
  // A number found in no other row, so "info 8 42" can only have taken its sender from here.
  info.sender = 42;
  for (const Case& c : cases) {
    // Cleared for each row, so a handler that did not run cannot pass on the text of the row
    // before.
    t->got.clear();
    // The arguments take part in the lookup: for Set, 4 finds SetInt, "four" finds SetText and
    // 4.0f finds neither.
    const RemoteMethodDesc* m = FindRemoteMethod(Typed::StaticType(), c.method, c.args);
    EXPECT_EQ(m != nullptr, c.got != nullptr) << c.method << "(" << ArgumentTypes(c.args) << ")";
    // A refused row ends here, as there is no method to invoke. A wrong refusal has already been
    // reported by the check above.
    if (!m) continue;
    m->invoke(*t, c.args, info);
    EXPECT_EQ(t->got, c.got);
  }
  // Overloads are listed in the order Describe registered them. This is the kind of text that the
  // "has only" log lines show.
  EXPECT_EQ(RemoteSignatures(Typed::StaticType(), "Set"), "Set(int), Set(string)");
  // The CallInfo parameter is left out, since a caller does not supply it.
  EXPECT_EQ(RemoteSignatures(Typed::StaticType(), "Info"), "Info(int)");
}

}  // namespace
}  // namespace roost::net::test
