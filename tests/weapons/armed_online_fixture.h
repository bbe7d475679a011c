#pragma once
// Armed games against a real relay: every player in one PvP room on Dust, each
// seeing the others' characters started, on a floor far from the map's own
// geometry so shots meet only what a test puts there.

#include <vector>

#include "../match/online_fixture.h"
#include "platform/net/net_view.h"
#include "platform/physics/box_collider.h"
#include "weapons/player_weapon_manager.h"

namespace roost::test {

inline const vec3 kField{600.0f, 0.0f, 600.0f};

inline CharacterMotor* CopyOn(Game& on, CharacterMotor* c) {
  net::NetView* v = on.net().FindView(c->ViewId());
  return v ? v->gameObject().GetComponent<CharacterMotor>() : nullptr;
}
inline PlayerWeaponManager* Weapons(CharacterMotor* c) { return c->gameObject().GetComponent<PlayerWeaponManager>(); }

class ArmedOnline : public OnlineMatch {
 protected:
  void EnterArmed(std::vector<Game*> games, bool firstPerson) {
    for (size_t i = 0; i < games.size(); ++i) ASSERT_TRUE(EnterMatch(*games[i], "room", i == 0, GameMode::PvP, "Dust"));
    ASSERT_TRUE(StepUntil([&] {
      for (Game* g : games)
        for (Game* o : games)
          if (!CopyOn(*g, o->me()) || !CopyOn(*g, o->me())->started) return false;
      return true;
    }));
    for (Game* g : games) {
      ContextScope s(*g->ctx);
      GameObject* floor = g->ctx->CreateObject("Floor");
      floor->transform().SetPosition(kField + vec3(0, -0.5f, 0));
      floor->AddComponent<BoxCollider>()->size = vec3(60, 1, 60);
      if (firstPerson) g->gc()->cameraMode = CameraMode::FPS;
    }
  }
};

}  // namespace roost::test
