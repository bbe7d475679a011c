/*
 * Runs two or three game instances in one process, joined to the same room, and checks that they
 * agree on who drives a vehicle, where it is and what it looks like. A test acts on one peer, then
 * looks up the matching copy on each other peer, because every instance has its own objects for
 * the same networked thing. Expected changes are polled with StepUntil, since they need time to
 * cross the network. Where nothing should change, Settle lets time pass first and the state is
 * read afterwards.
 */
#include <gtest/gtest.h>

#include "../match/online_fixture.h"
#include "character/character_motor.h"
#include "character/player_clothing_manager.h"
#include "hud/hud_manager.h"
#include "hud/player_ui_hud.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/text.h"
#include "vehicle_fixture.h"
#include "vehicles/car_clone_assist.h"
#include "vehicles/plane_controller.h"
#include "vehicles/rotate_objest.h"
#include "vehicles/smooth_move.h"

using namespace roost;
using namespace roost::test;

namespace {

class CarOnline : public OnlineMatch {
 protected:
  // Order matters: only the first game passes true to EnterMatch, and the tests use that same game
  // as the master for RoomCar. The method returns void because the fatal gtest assertions inside
  // it require that.
  void Enter(std::vector<Game*> games) {
    for (size_t i = 0; i < games.size(); ++i) ASSERT_TRUE(EnterMatch(*games[i], "room", i == 0, GameMode::PvP, "Dust"));
    for (Game* g : games) AddField(*g);
    // Checks every pairing, a game's own character included, so three games mean nine lookups.
    // Acting sooner could address a character that a peer has not created or started yet.
    ASSERT_TRUE(StepUntil([&] {
      for (Game* g : games)
        for (Game* o : games)
          if (!CopyOn(*g, o->me()) || !CopyOn(*g, o->me())->started) return false;
      return true;
    }));
  }
  // A room's car, made by the master so it outlives any one driver.
  CarController* RoomCar(Game& master, vec3 at) {
    ContextScope s(*master.ctx);
    GameObject* o = master.net().InstantiateRoomObject("Sedan", at, mathf::kIdentity);
    return o ? o->GetComponent<CarController>() : nullptr;
  }
  // Hit points above zero serve as the sign that a copy has started, not merely been created.
  bool Everywhere(CarController* car, const std::vector<Game*>& games) {
    return StepUntil([&] {
      for (Game* g : games)
        if (!CopyOn(*g, car) || CopyOn(*g, car)->hp() <= 0.0f) return false;  // started
      return true;
    });
  }
  // The weapon in the character's hand shows, as a peer sees it.
  static bool WeaponShown(Game& on, CharacterMotor* c) {
    CharacterMotor* copy = CopyOn(on, c);
    PlayerClothingManager* wear = copy ? copy->clothing() : nullptr;
    // A missing copy, clothing manager or container also reads as not shown, so expecting false
    // says something only once the copy is known to exist. The hierarchy flag also counts a weapon
    // hidden through a parent object.
    return wear && wear->gunsContainer && wear->gunsContainer->activeInHierarchy();
  }
  // Seated as every peer sees it.
  static bool SeenSeated(Game& on, CarController* car, CharacterMotor* driver) {
    CarController* c = CopyOn(on, car);
    CharacterMotor* d = CopyOn(on, driver);
    // Four separate records must agree: the driver's flag, the car's driver reference, the car's
    // busy flag and the transform parent. Both sides are copies from the same peer, as pointers
    // from different peers never match.
    return c && d && d->isInCar && c->myDriver.get() == d && c->isBusyByPlayer &&
           d->transform().parent() == c->PlayerPlacePivot();
  }
};

}  // namespace

TEST_F(CarOnline, TheDriverTakesTheCarOverEveryoneSeesItAndASecondDriverGetsNothing) {
  Game& a = NewGame("Alpha");
  Game& b = NewGame("Bravo");
  Enter({&a, &b});
  CarController* car = RoomCar(a, kField + vec3(0, 1, 0));
  ASSERT_NE(car, nullptr);
  ASSERT_TRUE(Everywhere(car, {&a, &b}));
  Settle(0.5);

  // Bravo gets in: the car becomes Bravo's and both peers see him seated.
  CarController* onB = CopyOn(b, car);
  ASSERT_TRUE(GetIn(b, onB));
  // Seating and ownership reach the peers at different moments, so one condition waits for all of
  // them together.
  ASSERT_TRUE(StepUntil([&] { return onB->IsMine() && SeenSeated(a, car, b.me()) && SeenSeated(b, car, b.me()); }));
  EXPECT_FALSE(car->IsMine());
  EXPECT_TRUE(onB->physicsOn());
  // Bravo's weapon is put away while he drives, on both peers.
  EXPECT_FALSE(WeaponShown(a, b.me()));
  EXPECT_FALSE(WeaponShown(b, b.me()));
  EXPECT_TRUE(WeaponShown(b, a.me()));
  Settle(0.5);
  EXPECT_FALSE(car->physicsOn());  // the old owner holds a clone now

  // Alpha presses F by the same car: nothing.
  EXPECT_FALSE(GetIn(a, car));
  // Polling cannot show that nothing happened. The pause gives any message from the refused press
  // time to arrive before the seat and owner are read again.
  Settle(0.5);
  EXPECT_FALSE(a.me()->isInCar);
  EXPECT_TRUE(SeenSeated(a, car, b.me()));
  EXPECT_TRUE(SeenSeated(b, car, b.me()));
  EXPECT_TRUE(onB->IsMine());

  // A late joiner finds Bravo at the wheel.
  Game& c = NewGame("Charlie");
  ASSERT_TRUE(EnterMatch(c, "room", false, GameMode::PvP, "Dust"));
  AddField(c);
  ASSERT_TRUE(StepUntil([&] { return SeenSeated(c, car, b.me()); }));
  EXPECT_FALSE(WeaponShown(c, b.me()));

  // Out again: the seat is free everywhere, the car stays Bravo's.
  GetOut(b);
  ASSERT_TRUE(StepUntil([&] {
    for (Game* g : {&a, &b, &c})
      if (CopyOn(*g, car)->isBusyByPlayer || CopyOn(*g, b.me())->isInCar) return false;
    return true;
  }));
  // Leaving frees the seat but does not hand ownership back, so later code must not take a free
  // car for one the master owns.
  EXPECT_TRUE(onB->IsMine());
  EXPECT_TRUE(CopyOn(a, car)->AreFreeForSitting());
  for (Game* g : {&a, &b, &c}) EXPECT_TRUE(WeaponShown(*g, b.me()));
}

TEST_F(CarOnline, TheCloneFollowsTheDriversPathWithItsWheelsTurning) {
  Game& a = NewGame("Alpha");
  Game& b = NewGame("Bravo");
  Enter({&a, &b});
  CarController* car = SpawnCar(a, "Sedan", kField + vec3(0, 1, 0));
  ASSERT_NE(car, nullptr);
  ASSERT_TRUE(Everywhere(car, {&a, &b}));
  ASSERT_TRUE(GetIn(a, car));
  Settle(0.5);
  CarController* clone = CopyOn(b, car);
  const float spinStart = clone->carCloneAssist->spinAngle();
  // Seeded with the starting point, so the first recorded frame already closes a segment.
  std::vector<vec3> path{car->transform().position()};
  // How far the clone strays from the line the driver drove.
  auto offPath = [&](const vec3& p) {
    float best = 1e9f;
    for (size_t i = 1; i < path.size(); ++i) {
      const vec3 ab = path[i] - path[i - 1];
      const float len2 = glm::dot(ab, ab);
      // Projects the point on the segment and clamps it to the ends. For a segment from (0,0,0) to
      // (2,0,0) and a point at (3,0,1), the raw value 6/4 becomes 1 and the distance is taken from
      // (2,0,0), about 1.41. A car at rest records equal points, and the zero length then gives 0
      // instead of a division by zero.
      const float t = len2 > 0 ? std::clamp(glm::dot(p - path[i - 1], ab) / len2, 0.0f, 1.0f) : 0.0f;
      best = std::min(best, mathf::Distance(p, path[i - 1] + ab * t));
    }
    return best;
  };
  float worst = 0.0f, maxSteer = 0.0f;
  size_t most = 0;
  // Frames as long as the real time between them, so the game's clock and
  // the shared clock agree.
  auto run = [&](float seconds) {
    auto last = std::chrono::steady_clock::now();
    const auto until = last + std::chrono::duration<float>(seconds);
    while (last < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(15));
      const auto now = std::chrono::steady_clock::now();
      // Uses the measured time rather than the 15 ms asked for, because a sleep may last longer.
      const float dt = std::chrono::duration<float>(now - last).count();
      last = now;
      a.ctx->Step(dt);
      b.ctx->Step(dt);
      path.push_back(car->transform().position());
      // Measured against the whole path so far, not the car's present position, so a clone that
      // merely lags behind is not counted as astray.
      if (path.size() > 2) worst = std::max(worst, offPath(clone->transform().position()));
      // Keeps the signed maximum, which fits the positive steer given in the first run.
      maxSteer = std::max(maxSteer, clone->carCloneAssist->steer);
      most = std::max(most, clone->smoothMove->BufferedPositions.size());
    }
  };
  Pedals(a, 1.0f, 0.3f);
  run(3.0f);
  EXPECT_GT(mathf::Distance(car->transform().position(), kField), 10.0f);
  EXPECT_NE(clone->carCloneAssist->spinAngle(), spinStart);  // its wheels roll
  EXPECT_GT(maxSteer, 0.2f);                                 // and steer
  EXPECT_FALSE(clone->physicsOn());
  Pedals(a, -1.0f);
  run(2.0f);
  Pedals(a, 0.0f);
  run(1.0f);
  EXPECT_LT(worst, 0.5f);  // on the driven line all along
  // After a second without pedals the lag must be gone too, so here the two present positions are
  // compared directly.
  EXPECT_LT(mathf::Distance(clone->transform().position(), car->transform().position()), 0.1f);
  EXPECT_LE(most, SmoothMove::kMaxRecords);
}

TEST_F(CarOnline, ForgedHitPointsSeatAndLeaveCallsChangeNothing) {
  Game& a = NewGame("Alpha");
  Game& b = NewGame("Bravo");
  Enter({&a, &b});
  CarController* car = RoomCar(a, kField + vec3(0, 1, 0));
  ASSERT_TRUE(Everywhere(car, {&a, &b}));
  ASSERT_TRUE(GetIn(a, car));
  ASSERT_TRUE(StepUntil([&] { return SeenSeated(b, car, a.me()); }));
  // Taken before any call is sent, as the reference for both the unchanged and the damaged value.
  const float full = car->maxHP;
  CarController* onB = CopyOn(b, car);
  net::NetView* forged = onB->view();
  {
    ContextScope s(*b.ctx);
    // Bravo does not own the car: he may not set its hit points, seat
    // himself over Alpha, seat Alpha from afar, unseat Alpha, or heal it.
    forged->RPC("UpdateHp", net::Target::All, 0.0f, b.me()->ViewId());
    forged->RPC("OnPlayerSitMeRPC", net::Target::All, b.me()->ViewId());
    forged->RPC("OnPlayerLeaveMeRPC", net::Target::All);
    forged->RPC("ApplyDamageRPC", net::Target::All, int32_t{-500}, b.me()->ViewId());
  }
  Settle(1.0);
  // Bravo's own copy is checked as well, so a call that took effect only on the sender's side
  // would also show up.
  for (Game* g : {&a, &b}) {
    CarController* c = CopyOn(*g, car);
    EXPECT_EQ(c->hp(), full);
    EXPECT_FALSE(c->crashed);
    EXPECT_TRUE(SeenSeated(*g, car, a.me()));
  }
  // A real hit from Bravo goes through the owner and reaches everyone.
  {
    ContextScope s(*b.ctx);
    onB->ApplyDamage(25.5f, b.me()->ViewId());
  }
  // The fraction is dropped on the way: with 100 hit points, a hit of 25.5 must leave exactly 75
  // on both peers.
  ASSERT_TRUE(StepUntil([&] { return onB->hp() == full - 25 && car->hp() == full - 25; }));
}

TEST_F(CarOnline, RammingHurtsOthersOnlyAtSpeedAndOnlyWithADriver) {
  Game& a = NewGame("Alpha");
  Game& b = NewGame("Bravo");
  Enter({&a, &b});
  CarController* car = SpawnCar(a, "Sedan", kField + vec3(0, 1, 0));
  ASSERT_TRUE(Everywhere(car, {&a, &b}));
  ASSERT_TRUE(GetIn(a, car));
  Settle(0.5);
  // Alpha's copy of Bravo is what the car strikes; the damage is later read from Bravo's own
  // character, so it has to cross the network.
  CharacterMotor* victimHere = CopyOn(a, b.me());
  ASSERT_NE(victimHere, nullptr);
  Collider* hitBox = nullptr;
  for (auto* col : victimHere->gameObject().GetComponentsInChildren<Collider>())
    if (col->gameObject().CompareTag("Player")) hitBox = col;
  ASSERT_NE(hitBox, nullptr);
  // The limit is a squared speed of 4: 1.9 gives 3.61 and stays under it, 2.2 gives 4.84 and
  // passes. The driverless case gives 25, so only the missing driver can keep it from hurting.
  struct Case {
    const char* name;
    float speed;
    bool driver;
    bool hurts;
  } cases[] = {{"slow", 1.9f, true, false}, {"at speed", 2.2f, true, true}, {"driverless", 5.0f, false, false}};
  for (const Case& c : cases) {
    ContextScope s(*a.ctx);
    // An earlier case may have left this pair ignored, so each case starts with it colliding
    // again.
    PhysicsWorld::Of(*a.ctx).IgnoreCollision(car->mainCollider, hitBox, false);
    const float before = b.me()->playerInfo.hitPoints;
    // Only the busy flag is cleared; Alpha stays in the seat, and the flag is put back at the end
    // of the case.
    if (!c.driver) car->isBusyByPlayer = false;
    car->body()->SetVelocity(vec3(0, 0, c.speed));
    a.ctx->StepFrames(0);
    Collision hit;
    hit.collider = hitBox;
    hit.thisCollider = car->mainCollider;
    ASSERT_GE(car->CurrentSpeedSqr(), 0.0f);
    // The handler is called directly with a hand-built collision, so the result does not hang on
    // the two bodies really meeting.
    car->OnCollisionEnter(hit);
    Settle(0.6);
    const float after = b.me()->playerInfo.hitPoints;
    EXPECT_EQ(after < before, c.hurts) << c.name << " " << before << " -> " << after;
    // Ignoring the pair depends on speed alone: the driverless case does no harm, yet the pair
    // must still end up ignored.
    EXPECT_EQ(PhysicsWorld::Of(*a.ctx).GetIgnoreCollision(car->mainCollider, hitBox), c.speed * c.speed >= 4.0f)
        << c.name;
    car->isBusyByPlayer = true;
  }
}

TEST_F(CarOnline, ACarWhoseDriverDisconnectsIsLeftParkedAndFreezes) {
  Game& a = NewGame("Alpha");
  Game& b = NewGame("Bravo");
  Enter({&a, &b});
  CarController* car = RoomCar(a, kField + vec3(0, 1, 0));
  ASSERT_TRUE(Everywhere(car, {&a, &b}));
  CarController* onB = CopyOn(b, car);
  ASSERT_TRUE(GetIn(b, onB));
  ASSERT_TRUE(StepUntil([&] { return onB->IsMine() && SeenSeated(a, car, b.me()); }));
  // The car is under throttle when its driver vanishes, so it has to come to rest without anyone
  // braking it.
  Pedals(b, 1.0f);
  Settle(1.5);
  {
    ContextScope s(*b.ctx);
    b.net().session().Disconnect();
  }
  // Ownership has to come back to Alpha and the seat has to be freed, though Bravo never sent a
  // leave.
  ASSERT_TRUE(StepUntil([&] { return car->IsMine() && car->AreFreeForSitting(); }, 10));
  Settle(1.0);
  // Taken after a second for rolling out; the next 1.5 seconds must then add less than 0.01 of
  // movement.
  const vec3 parked = car->transform().position();
  Settle(1.5);
  EXPECT_FALSE(car->physicsOn());
  EXPECT_LT(mathf::Distance(car->transform().position(), parked), 0.01f);
  // Alpha may take it.
  EXPECT_TRUE(GetIn(a, car));
}

TEST_F(CarOnline, TwoPlayersPressingForTheSameSeatAtOnceGiveItToExactlyOneOnEveryPeer) {
  Game& a = NewGame("Alpha");
  Game& b = NewGame("Bravo");
  Game& c = NewGame("Charlie");
  Enter({&a, &b, &c});
  // Both orders of the two presses: the relay's order decides, whoever's
  // peer ran its own press first.
  for (bool bravoFirst : {true, false}) {
    SCOPED_TRACE(bravoFirst ? "Bravo first" : "Charlie first");
    // The first pass leaves its car in the room, so the second one spawns 30 units away from it.
    CarController* car = RoomCar(a, kField + vec3(bravoFirst ? 0.0f : 30.0f, 1, 0));
    ASSERT_NE(car, nullptr);
    ASSERT_TRUE(Everywhere(car, {&a, &b, &c}));
    Settle(0.5);
    Game& first = bravoFirst ? b : c;
    Game& second = bravoFirst ? c : b;
    // Each peer seats its own player at once: the two presses cross.
    GetIn(first, CopyOn(first, car));
    // Neither result is checked, because a press can succeed on its own peer and still lose once
    // the other one's arrives.
    GetIn(second, CopyOn(second, car));
    CharacterMotor* bm = b.me();
    CharacterMotor* cm = c.me();
    auto seatedEverywhere = [&](CharacterMotor* driver) {
      for (Game* g : {&a, &b, &c})
        if (!SeenSeated(*g, car, driver)) return false;
      return true;
    };
    // Either player may win; what counts is that all three peers name the same one.
    ASSERT_TRUE(StepUntil([&] { return seatedEverywhere(bm) || seatedEverywhere(cm); }));
    Settle(1.0);
    // Read after the extra second, so late messages have had their effect. If Bravo is not seated
    // everywhere this falls back to Charlie, and the check on the winner below then proves or
    // refutes that choice.
    CharacterMotor* winner = seatedEverywhere(bm) ? bm : cm;
    CharacterMotor* loser = winner == bm ? cm : bm;
    Game& won = winner == bm ? b : c;
    EXPECT_TRUE(seatedEverywhere(winner));
    for (Game* g : {&a, &b, &c}) {
      EXPECT_FALSE(CopyOn(*g, loser)->isInCar);
      // The loser may have been seated on their own peer for a moment, so being detached from the
      // seat again is checked along with the flag.
      EXPECT_NE(CopyOn(*g, loser)->transform().parent(), CopyOn(*g, car)->PlayerPlacePivot());
    }
    // The one who got the seat drives the car: it is theirs.
    EXPECT_TRUE(CopyOn(won, car)->IsMine());
    EXPECT_TRUE(CopyOn(won, car)->physicsOn());
    GetOut(won);
    // Waits for the seat to be empty on every peer, so that both players start the next pass on
    // foot.
    ASSERT_TRUE(StepUntil([&] {
      for (Game* g : {&a, &b, &c})
        if (CopyOn(*g, car)->isBusyByPlayer || CopyOn(*g, winner)->isInCar) return false;
      return true;
    }));
  }
}

TEST_F(CarOnline, TheOthersSeeTheDriversNameOverTheCarWhileHeDrives) {
  Game& a = NewGame("Alpha");
  Game& b = NewGame("Bravo");
  Enter({&a, &b});
  CarController* car = RoomCar(a, kField + vec3(0, 1, 0));
  ASSERT_NE(car, nullptr);
  ASSERT_TRUE(Everywhere(car, {&a, &b}));
  Settle(0.5);
  auto label = [&](Game& on) -> PlayerUIHUD* {
    // HUDManager::instance takes no context, so the scope decides whose manager answers. The view
    // id comes from Alpha's car but is valid for finding the label on either peer.
    ContextScope s(*on.ctx);
    HUDManager* hud = HUDManager::instance();
    return hud ? hud->LabelOf(car->HudViewId()) : nullptr;
  };
  EXPECT_EQ(label(a), nullptr);
  ASSERT_TRUE(GetIn(b, CopyOn(b, car)));
  ASSERT_TRUE(StepUntil([&] { return label(a) != nullptr && SeenSeated(a, car, b.me()); }));
  PlayerUIHUD* shown = label(a);
  ASSERT_NE(shown->playerName, nullptr);
  EXPECT_EQ(shown->playerName->text, "Bravo");
  EXPECT_EQ(shown->target(), car->hudObject);
  // Gives a label time to appear on Bravo's side before its absence is checked.
  Settle(0.5);
  EXPECT_EQ(label(b), nullptr);  // the driver sees none over his own car

  GetOut(b);
  ASSERT_TRUE(StepUntil([&] { return label(a) == nullptr; }));
}

TEST_F(CarOnline, ThePlaneFlownByOnePeerIsSeenFlyingWithItsPropellerTurningByTheOthers) {
  Game& a = NewGame("Alpha");
  Game& b = NewGame("Bravo");
  Enter({&a, &b});
  PlaneController* plane = nullptr;
  {
    ContextScope s(*a.ctx);
    // Starting 300 units back along z leaves room for the take-off run.
    GameObject* o = a.net().InstantiateRoomObject("Plane", kField + vec3(0, 1.05f, -300), mathf::kIdentity);
    ASSERT_NE(o, nullptr);
    plane = o->GetComponent<PlaneController>();
  }
  // Finds a peer's copy through the shared view id, and gives null while that peer does not have
  // the view yet.
  auto on = [&](Game& g) -> PlaneController* {
    net::NetView* v = g.net().FindView(plane->HudViewId());
    return v ? v->gameObject().GetComponent<PlaneController>() : nullptr;
  };
  ASSERT_TRUE(StepUntil([&] { return on(b) && on(b)->hp() > 0.0f; }));
  Settle(0.5);
  PlaneController* mine = on(b);
  {
    ContextScope s(*b.ctx);
    CharacterMotor* m = b.me();
    m->PlaceAt(mine->transform().position() + vec3(4, 0, 0), mathf::kIdentity);
    m->myCar = mine;
    CarOrPlayerSwitcher::instance(*b.ctx)->EnterCar();
    ASSERT_TRUE(m->isInCar);
  }
  ASSERT_TRUE(StepUntil([&] { return mine->IsMine(); }));
  // Full throttle, then the nose up once it has its speed.
  Pedals(b, 1.0f);
  ASSERT_TRUE(StepUntil([&] { return mine->Airspeed() >= mine->takeoffSpeed; }, 20));
  {
    ContextScope s(*b.ctx);
    b.ctx->Get<Input>().PressKey(Key::Space);
  }
  // A short pull only: the key is let go and the throttle released before the wait for height, so
  // the climb carries on from this one input.
  Settle(0.35);
  {
    ContextScope s(*b.ctx);
    b.ctx->Get<Input>().ReleaseKey(Key::Space);
  }
  Pedals(b, 0.0f);
  ASSERT_TRUE(StepUntil([&] { return mine->transform().position().y > kField.y + 6.0f; }, 10));
  // Alpha sees it up there on the path Bravo flew (the copy shows the pose
  // a little late), propeller turning.
  std::vector<vec3> path;
  int steps = 0;
  // Used as a plain stepping loop: the condition records a position at each call and turns true at
  // the 180th, so its result is not needed.
  StepUntil([&] {
    path.push_back(mine->transform().position());
    return ++steps >= 180;
  });
  PlaneController* seen = on(a);
  EXPECT_FALSE(seen->IsMine());
  EXPECT_GT(seen->transform().position().y, kField.y + 4.0f);
  float off = 1e9f;
  // Compares with the nearest recorded point, since the copy shows an earlier moment of the flight
  // than Bravo's plane.
  for (const vec3& p : path) off = std::min(off, mathf::Distance(p, seen->transform().position()));
  EXPECT_LT(off, 1.5f);
  EXPECT_TRUE(seen->propeller && seen->propeller->enabled());
  EXPECT_EQ(seen->myDriver.get(), CopyOn(a, b.me()));
}
