// Feeds arbitrary creature states to the copy of a creature on a peer that
// does not own it: whatever another player streams (values of any type, too
// few, too many, a death, a revival) must leave the copy sound. Input: one
// byte per value picking its type, then its bytes.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "boot/game_boot.h"
#include "npc/npc_state_sync.h"
#include "npc/simple_wander_npc_rigidbody.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/net/state_stream.h"
#include "platform/physics/box_collider.h"

namespace {

roost::wire::Array Values(const uint8_t* data, size_t size) {
  using roost::wire::Value;
  roost::wire::Array out;
  size_t i = 0;
  auto take = [&](void* dst, size_t n) {
    std::memset(dst, 0, n);
    const size_t k = std::min(n, size - i);
    std::memcpy(dst, data + i, k);
    i += k;
  };
  while (i < size && out.size() < 16) {
    const uint8_t kind = data[i++] % 5;
    if (kind == 0) {
      uint8_t b;
      take(&b, 1);
      out.emplace_back(static_cast<bool>(b & 1));
    } else if (kind == 1) {
      float f;
      take(&f, 4);
      out.emplace_back(f);
    } else if (kind == 2) {
      int32_t v;
      take(&v, 4);
      out.emplace_back(v);
    } else if (kind == 3) {
      uint8_t n;
      take(&n, 1);
      std::string s(n % 8, 'x');
      out.emplace_back(s);
    } else {
      out.emplace_back(Value());
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace roost;
  static bool registered = [] {
    RegisterAllTypes();
    return true;
  }();
  (void)registered;
  ContextOptions o;
  o.echoLog = false;
  Context ctx(o);
  ctx.log().SetLevel(LogLevel::Off);
  ContextScope s(ctx);
  GameObject* floor = ctx.CreateObject("Floor");
  floor->transform().SetPosition(vec3(0, -0.5f, 0));
  floor->AddComponent<BoxCollider>()->size = vec3(20, 1, 20);
  GameObject* g = ctx.Instantiate("WanderPig", vec3(0));
  if (!g) return 0;
  auto* sync = g->GetComponent<NpcStateSync>();
  auto* npc = g->GetComponent<SimpleWanderNpcRigidbody>();
  ctx.StepFrames(2);
  // Several states in a row, frames between them.
  size_t at = 0;
  while (at < size) {
    const size_t n = std::min<size_t>(1 + data[at] % 24, size - at);
    const auto values = Values(data + at, n);
    net::StreamReader in(values, 2, 0.0);
    sync->OnSerializeRead(in);
    ctx.StepFrames(1);
    at += n;
  }
  // Whatever came in, the copy keeps hit points a new owner can work with.
  if (!(npc->currentHp >= 0.0f && npc->currentHp <= npc->maxHp)) __builtin_trap();
  return 0;
}
