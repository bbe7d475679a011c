// State streams and the standard placement sync.

#include "game_harness.h"
#include "platform/net/net_transform.h"
#include "platform/physics/rigidbody.h"

namespace roost::net::test {
namespace {

TEST_F(GameTest, StreamReachesOthersInOrderAndGoesQuietWhenIdle) {
  Peer& a = Host("a");
  Peer& b = Guest("b");
  a.net.SetSendRate(20);
  GameObject* box = a.net.Instantiate("Box", {}, mathf::kIdentity);
  const int32_t id = box->GetComponent<NetView>()->viewID;
  ASSERT_TRUE(StepUntil([&] { return b.net.FindView(id) != nullptr; }));
  Counter* sent = box->GetComponent<Counter>();
  Counter* got = b.On<Counter>(id);
  ASSERT_TRUE(StepUntil([&] { return got->received.size() >= 5; }));

  // In order, each newer than the last, never faster than the send rate allows.
  for (size_t i = 1; i < got->received.size(); ++i) EXPECT_GT(got->received[i], got->received[i - 1]);
  EXPECT_LE(got->received.back(), sent->value);
  EXPECT_EQ(b.On<Lazy>(id)->reads, static_cast<int>(got->received.size()));  // its section, whatever it left unread
  EXPECT_TRUE(sent->received.empty());                                       // the owner reads nothing

  sent->running = false;
  ASSERT_TRUE(StepUntil([&] { return !got->received.empty() && got->received.back() == sent->value; }));
  const size_t quiet = got->received.size();
  StepFor(0.3);
  EXPECT_EQ(got->received.size(), quiet);
  // Half a second after it stopped, the last state once more (streams may
  // lose a packet, and the one that moved it must not be the last word);
  // then nothing for good.
  StepFor(0.6);
  ASSERT_EQ(got->received.size(), quiet + 1);
  EXPECT_EQ(got->received.back(), sent->value);
  StepFor(1.0);
  EXPECT_EQ(got->received.size(), quiet + 1);

  // A newcomer gets the current state even of an idle stream.
  Peer& c = Guest("c");
  ASSERT_TRUE(StepUntil([&] { return c.On<Counter>(id) && !c.On<Counter>(id)->received.empty(); }));
  EXPECT_EQ(c.On<Counter>(id)->received.back(), sent->value);
}

TEST_F(GameTest, TransformSyncInterpolatesBetweenStatesAndCanBeSwitchedOff) {
  Peer& a = Host("a");
  Peer& b = Guest("b");
  GameObject* mover = a.net.Instantiate("Mover", {0, 0, 0}, mathf::kIdentity);
  const int32_t id = mover->GetComponent<NetView>()->viewID;
  ASSERT_TRUE(StepUntil([&] { return b.net.FindView(id) != nullptr; }));
  // The receiver's clock must be synchronised to the relay's before it can place states in time.
  ASSERT_TRUE(StepUntil([&] { return b.session().clockSamples() >= 3; }));
  Transform& shown = b.net.FindView(id)->transform();
  NetTransform* sync = b.On<NetTransform>(id);

  std::vector<float> xs;
  size_t states = 0;
  double until = 0.8;
  auto start = std::chrono::steady_clock::now();
  StepUntil(
      [&] {
        if (xs.empty() || shown.position().x != xs.back()) xs.push_back(shown.position().x);
        states = std::max(states, sync->received().size());
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > until;
      },
      3);
  ASSERT_GE(states, 3u);
  // Smooth: never backwards, and many more places shown than states sent.
  for (size_t i = 1; i < xs.size(); ++i) EXPECT_GE(xs[i], xs[i - 1]);
  EXPECT_GT(xs.size(), 2 * states);
  EXPECT_GT(xs.back(), 0.5f);

  // Once the owner stops, the receiver settles exactly where the owner is.
  mover->GetComponent<Walker>()->walking = false;
  ASSERT_TRUE(StepUntil([&] { return shown.position() == mover->transform().position(); }));

  // Switched off, the receiver stays put while the owner walks on.
  sync->SetEnabled(false);
  mover->GetComponent<Walker>()->walking = true;
  const vec3 held = shown.position();
  StepFor(0.4);
  EXPECT_GT(mover->transform().position().x, held.x + 0.5f);
  EXPECT_EQ(shown.position(), held);
}

TEST_F(GameTest, TransformSyncCarriesARigidBodysVelocity) {
  Peer& a = Host("a");
  Peer& b = Guest("b");
  GameObject* ball = a.net.Instantiate("Ball", {0, 5, 0}, mathf::kIdentity);
  const int32_t id = ball->GetComponent<NetView>()->viewID;
  ASSERT_TRUE(StepUntil([&] { return b.net.FindView(id) != nullptr; }));
  ball->GetComponent<Rigidbody>()->SetVelocity({3, 0, 0});
  Rigidbody* theirs = b.On<Rigidbody>(id);
  ASSERT_TRUE(StepUntil([&] { return b.On<NetTransform>(id)->received().size() >= 2; }));
  EXPECT_NEAR(b.On<NetTransform>(id)->received().newest().velocity.x, 3.0f, 1e-3f);
  EXPECT_NEAR(theirs->velocity().x, 3.0f, 1e-3f);
}

TEST(PoseBuffer, SamplesBlendHoldAndExtrapolate) {
  PoseBuffer buffer;
  Pose p;
  for (double t : {1.0, 2.0, 3.0}) {
    p.time = t;
    p.position = vec3(static_cast<float>(t) * 10, 0, 0);
    p.rotation = mathf::Euler(0, static_cast<float>(t) * 10, 0);
    p.velocity = vec3(10, 0, 0);
    buffer.Add(p);
  }
  p.time = 2.5;  // late: ignored
  buffer.Add(p);
  struct Case {
    double at;
    float x;
    float yaw;
  };
  const Case cases[] = {
      {0.0, 10, 10},                        // before the oldest: the oldest
      {1.5, 15, 15},                        // halfway between two states
      {2.75, 27.5f, 27.5f}, {3.1, 31, 30},  // past the newest: carried on by its velocity, turned no further
      {9.0, 32.5f, 30},                     // but for no longer than allowed
  };
  for (const Case& c : cases) {
    Pose out;
    ASSERT_TRUE(buffer.Sample(c.at, 0.25, out));
    EXPECT_NEAR(out.position.x, c.x, 1e-3f) << c.at;
    EXPECT_LT(mathf::Angle(out.rotation, mathf::Euler(0, c.yaw, 0)), 0.01f) << c.at;
  }
  EXPECT_EQ(buffer.size(), 3u);
  Pose out;
  buffer.Clear();
  EXPECT_FALSE(buffer.Sample(1.0, 0.25, out));
}

}  // namespace
}  // namespace roost::net::test
