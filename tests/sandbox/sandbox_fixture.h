/*
 * Starts an offline sandbox match for each test and offers short ways to make objects and inspect
 * the scene. Creation goes from a template name through the prototype to the local player's
 * manager, which keeps the result as its last created object. The raw pointers handed out do not
 * keep the object alive, so tests that expect a removal hold a Weak reference.
 */
#pragma once
// A sandbox match on a real map, offline, with helpers to make and find
// placeable objects.

#include <gtest/gtest.h>

#include "../match/match_fixture.h"
#include "core/data_model.h"
#include "match/arena_script.h"
#include "platform/engine/template_library.h"
#include "platform/net/net_view.h"
#include "platform/physics/rigidbody.h"
#include "sandbox/inventory_object.h"
#include "sandbox/player_inventary_manager.h"

namespace roost::test {

// Null for an unknown name, and also for a prototype that carries no InventoryObject.
inline InventoryObject* Template(Context& ctx, const std::string& name) {
  GameObject* p = ctx.templates().Prototype(name);
  return p ? p->GetComponent<InventoryObject>() : nullptr;
}

inline int CountObjects(Context& ctx) {
  ContextScope s(ctx);
  return static_cast<int>(ctx.FindObjectsOfType<InventoryObject>().size());
}

inline bool LogHas(Context& ctx, const std::string& part) {
  for (const auto& l : ctx.log().lines())
    if (l.text.find(part) != std::string::npos) return true;
  return false;
}

class SandboxMatch : public ::testing::Test {
 protected:
  // The frames let the match start up before the manager is looked up; a failure here stops the
  // test body from running.
  void SetUp() override {
    ASSERT_TRUE(game.PlayOffline(GameMode::Sandbox, "Plains"));
    game.Frames(5);
    ContextScope s(*game.ctx);
    ASSERT_NE(manager(), nullptr) << "every character carries a placement manager";
  }
  PlayerInventaryManager* manager() { return PlayerInventaryManager::Local(*game.ctx); }
  // Makes `name` from the catalogue as the player does; the new object, or null.
  InventoryObject* Create(const std::string& name) {
    ContextScope s(*game.ctx);
    if (!manager()->CreateItem(Template(*game.ctx, name))) return nullptr;
    return manager()->lastCreated.get();
  }
  // A refused creation returns null without touching the current hold. Otherwise the new object is
  // left free in the scene.
  InventoryObject* CreateAndDrop(const std::string& name) {
    InventoryObject* o = Create(name);
    ContextScope s(*game.ctx);
    if (o) manager()->DeselectCurrentItem();
    return o;
  }
  Game game{"Builder"};
};

}  // namespace roost::test
