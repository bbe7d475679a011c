#pragma once
// The local character of an offline match, moved to a test ground far from
// the map's own geometry: a floor, and whatever boxes a test adds.

#include "../match/match_fixture.h"
#include "character/character_contracts.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_controller.h"

namespace roost::test {

// Far from every map's geometry.
inline const vec3 kGround{600.0f, 0.0f, 600.0f};

struct OnGround {
  Game g;
  CharacterMotor* me = nullptr;
  explicit OnGround(GameMode mode = GameMode::PvP) {
    if (!g.PlayOffline(mode, "Dust")) return;
    ContextScope s(*g.ctx);
    Box(kGround + vec3(0, -0.5f, 0), vec3(60, 1, 60));
    me = g.me();
    Place(kGround);
    g.Frames(5);
  }
  GameObject* Box(const vec3& center, const vec3& size, const char* tag = nullptr, bool trigger = false) {
    ContextScope s(*g.ctx);
    GameObject* o = g.ctx->CreateObject("Box");
    o->transform().SetPosition(center);
    auto* b = o->AddComponent<BoxCollider>();
    b->size = size;
    b->isTrigger = trigger;
    if (tag) o->tag = tag;
    return o;
  }
  void Place(const vec3& feet, float yaw = 0.0f) {
    ContextScope s(*g.ctx);
    me->PlaceAt(feet, mathf::Euler(0, yaw, 0));
    me->vertVelocity = 0.0f;
    me->wasGroundedLastFrame = true;
    me->timeInAir = 0.0f;
    // Aiming straight ahead, so a start of movement turns nothing.
    me->TargetAndLookPoint = feet + me->transform().forward() * 100.0f;
  }
  void Seconds(float s) { g.ctx->StepSeconds(s); }
};

// Weapons that only count what the character asks of them.
class CountingWeapons : public Component, public ICharacterWeapons {
  ROOST_COMPONENT(CountingWeapons)
 public:
  int starts = 0, stops = 0, refills = 0;
  bool acceptAmmo = true;
  float yawAtStart = -1.0f;
  void StartShoot() override {
    ++starts;
    yawAtStart = transform().eulerAngles().y;
  }
  void StopShoot() override { ++stops; }
  void ResetAmmoCount() override { ++refills; }
  void OnRespawn() override {}
  bool OnFindAmmo() override { return acceptAmmo; }
  void AddWeapon(const std::string&) override {}
  bool FindedGrenade(int, BulletType) override { return acceptAmmo; }
  void SelectWeapon(const std::string&) override {}
  std::string CurrentGunId() const override { return "Pistol"; }
};

// Puts counting weapons in place of the character's own.
inline CountingWeapons* CountWeapons(CharacterMotor* c) {
  std::vector<Component*> own;
  for (auto& comp : c->gameObject().components())
    if (dynamic_cast<ICharacterWeapons*>(comp.get())) own.push_back(comp.get());
  for (Component* comp : own) c->context().Destroy(comp);
  return c->gameObject().AddComponent<CountingWeapons>();
}

}  // namespace roost::test
