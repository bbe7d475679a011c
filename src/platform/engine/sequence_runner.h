#pragma once
// Runs the timed sequences of one context.

#include <vector>

#include "platform/engine/life.h"
#include "platform/engine/sequence.h"

namespace roost {

class Component;
class Context;

class SequenceRunner {
 public:
  explicit SequenceRunner(Context& ctx) : ctx_(ctx) {}
  ~SequenceRunner();

  // Starts at once: the sequence runs up to its first wait before this returns.
  SequenceHandle Start(Sequence seq, Component* owner);
  uint64_t StartChild(Sequence seq, uint64_t parent);
  void Stop(SequenceHandle h);
  void StopAll(const Component* owner);
  bool IsRunning(SequenceHandle h) const;
  size_t count() const;

  // Called by the frame loop.
  void TickUpdate();
  void TickEndOfFrame();
  void TickFixedStep();
  void Clear();

  // The sequence being resumed now (0 outside of sequences).
  uint64_t currentId() const { return current_; }

 private:
  struct Entry {
    uint64_t id;
    Sequence::Handle h;
    Weak<Component> owner;
    bool owned;
    uint64_t parent;
    bool dead;
  };
  Entry* FindEntry(uint64_t id);
  const Entry* FindEntry(uint64_t id) const;
  bool OwnerGone(const Entry& e) const;
  void Resume(size_t index);
  void Kill(Entry& e);
  void Compact();
  bool Ready(const Entry& e, WaitKind phaseKind) const;
  void Tick(WaitKind phase);

  Context& ctx_;
  std::vector<Entry> entries_;
  uint64_t nextId_ = 1;
  uint64_t current_ = 0;
  int depth_ = 0;
  bool dirty_ = false;
};

}  // namespace roost
