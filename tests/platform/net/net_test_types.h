#pragma once
// Components and templates the multiplayer tests replicate.

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/context.h"
#include "platform/net/remote_method.h"
#include "platform/net/state_stream.h"

namespace roost::net::test {

// Records every remote call it gets, and what it knew when it woke.
class Crate : public Component {
  ROOST_COMPONENT(Crate)
 public:
  static void Describe(TypeBuilder<Crate>& t);
  std::vector<std::string> calls;
  std::vector<int32_t> senders;
  std::vector<bool> fromOwner;
  int32_t idAtAwake = -1;
  bool mineAtAwake = false;
  wire::Array dataAtAwake;

  void Awake() override;
  void Hit(float amount, int32_t by, const CallInfo& info);
  void Say(std::string word);
  void LoadArena();
};

class LeftHand : public Component {
  ROOST_COMPONENT(LeftHand)
 public:
  static void Describe(TypeBuilder<LeftHand>& t);
  std::vector<int32_t> grabbed;
  void Grab(int32_t item) { grabbed.push_back(item); }
};

class RightHand : public Component {
  ROOST_COMPONENT(RightHand)
 public:
  static void Describe(TypeBuilder<RightHand>& t);
  std::vector<int32_t> grabbed;
  void Grab(int32_t item) { grabbed.push_back(item); }
};

// Streams a number that grows every frame while `running`.
class Counter : public Component, public Streamed {
  ROOST_COMPONENT(Counter)
 public:
  int32_t value = 0;
  bool running = true;
  std::vector<int32_t> received;
  void Update() override;
  void OnSerializeWrite(StreamWriter& out) override { out << value; }
  void OnSerializeRead(StreamReader& in) override { received.push_back(in.Read<int32_t>()); }
};

// Writes more than it reads: its neighbours must not notice.
class Lazy : public Component, public Streamed {
  ROOST_COMPONENT(Lazy)
 public:
  int32_t reads = 0;
  void OnSerializeWrite(StreamWriter& out) override { out << 1 << std::string("unread") << 2.5; }
  void OnSerializeRead(StreamReader& in) override {
    if (in.Read<int32_t>() == 1) ++reads;
  }
};

// Walks along x on its owner's peer.
class Walker : public Component {
  ROOST_COMPONENT(Walker)
 public:
  static void Describe(TypeBuilder<Walker>& t);
  float speed = 2.0f;
  bool walking = true;
  void Update() override;
};

void AddTestTemplates(Context& ctx);

}  // namespace roost::net::test
