/*
 * Runs coroutines by polling: co_await stores a wait kind with its deadline or condition in the
 * promise, and Tick walks the entries and resumes those that Ready accepts for the phase. An inner
 * sequence is an entry of its own that names its parent, and its end resumes the waiting parent
 * directly. Ended entries are first marked dead; Compact later destroys their frames, once depth_
 * shows that no Resume or Tick is on the stack. Entries are found again by id after a resume,
 * because entries_ can reallocate while a sequence runs.
 */
#include "platform/engine/sequence_runner.h"

#include <algorithm>
#include <exception>

#include "platform/engine/context.h"
#include "platform/engine/object.h"

namespace roost {

// ---- waits --------------------------------------------------------------

void Sequence::promise_type::unhandled_exception() {
  // Game code must not throw across the frame loop; if it does, the sequence
  // ends here with a log line instead of taking the frame down.
  std::string what = "unknown exception";
  // Rethrows the exception in flight to read its message; a type not derived from std::exception
  // keeps the default text.
  try {
    throw;
  } catch (const std::exception& e) { what = e.what(); } catch (...) {
  }
  if (Context* c = Context::CurrentOrNull()) c->log().Error("Sequence ended by an exception: " + what);
}

namespace {
Context& Ctx() { return Context::Current(); }
}  // namespace

Sequence::promise_type::Suspend Sequence::promise_type::await_transform(WaitSeconds w) {
  wait = WaitKind::Seconds;
  // The deadline is in game time: at time 10, WaitSeconds{0.5f} ends on the first update at 10.5
  // or later. The frame number stored below makes even a zero wait last until a later frame.
  until = Ctx().time().time + w.seconds;
  frame = Ctx().time().frameCount;
  return {};
}
Sequence::promise_type::Suspend Sequence::promise_type::await_transform(WaitRealSeconds w) {
  wait = WaitKind::RealSeconds;
  until = Ctx().time().unscaledTime + w.seconds;
  frame = Ctx().time().frameCount;
  return {};
}
Sequence::promise_type::Suspend Sequence::promise_type::await_transform(NextFrame) {
  wait = WaitKind::Frame;
  frame = Ctx().time().frameCount;
  return {};
}
Sequence::promise_type::Suspend Sequence::promise_type::await_transform(WaitEndOfFrame) {
  // Ready does not compare frame numbers for this kind or for FixedStep, so the wait can end in
  // the matching tick of the frame it began in.
  wait = WaitKind::EndOfFrame;
  frame = Ctx().time().frameCount;
  return {};
}
Sequence::promise_type::Suspend Sequence::promise_type::await_transform(WaitFixedStep) {
  wait = WaitKind::FixedStep;
  frame = Ctx().time().frameCount;
  return {};
}
Sequence::promise_type::Suspend Sequence::promise_type::await_transform(WaitUntil w) {
  wait = WaitKind::Until;
  condition = std::move(w.condition);
  frame = Ctx().time().frameCount;
  return {};
}
Sequence::promise_type::Suspend Sequence::promise_type::await_transform(WaitWhile w) {
  wait = WaitKind::While;
  condition = std::move(w.condition);
  frame = Ctx().time().frameCount;
  return {};
}
Sequence::promise_type::Suspend Sequence::promise_type::await_transform(Sequence inner) {
  SequenceRunner& r = Ctx().sequences();
  // StartChild runs the inner sequence up to its first wait. If it ends there, this promise's wait
  // is still None, so Resume does not try to wake a parent that is still running; the ready result
  // below lets the parent go on without suspending.
  uint64_t id = r.StartChild(std::move(inner), r.currentId());
  if (id == 0) return {true};  // finished at once
  wait = WaitKind::Child;
  child = id;
  return {};
}

// ---- runner -------------------------------------------------------------

SequenceRunner::~SequenceRunner() { Clear(); }

void SequenceRunner::Clear() {
  for (auto& e : entries_)
    if (e.h) e.h.destroy();
  entries_.clear();
}

SequenceHandle SequenceRunner::Start(Sequence seq, Component* owner) {
  Sequence::Handle h = seq.Release();
  if (!h) return {};
  // Ids count up from 1, which leaves 0 free to mean no sequence.
  uint64_t id = nextId_++;
  entries_.push_back({id, h, Weak<Component>(owner), owner != nullptr, 0, false});
  Resume(entries_.size() - 1);
  // Looked up again because the entry may have moved. A sequence that ended before its first wait
  // gives an empty handle.
  Entry* e = FindEntry(id);
  return (e && !e->dead) ? SequenceHandle{id} : SequenceHandle{};
}

uint64_t SequenceRunner::StartChild(Sequence seq, uint64_t parent) {
  Sequence::Handle h = seq.Release();
  if (!h) return 0;
  Entry* p = FindEntry(parent);
  uint64_t id = nextId_++;
  // The child takes the parent's owner, so the loss of that owner ends both; without a parent
  // entry it runs unowned.
  Entry e{id, h, p ? p->owner : Weak<Component>(), p ? p->owned : false, parent, false};
  entries_.push_back(std::move(e));
  uint64_t saved = current_;
  Resume(entries_.size() - 1);
  current_ = saved;
  Entry* c = FindEntry(id);
  return (c && !c->dead) ? id : 0;
}

SequenceRunner::Entry* SequenceRunner::FindEntry(uint64_t id) {
  for (auto& e : entries_)
    if (e.id == id) return &e;
  return nullptr;
}
const SequenceRunner::Entry* SequenceRunner::FindEntry(uint64_t id) const {
  for (auto& e : entries_)
    if (e.id == id) return &e;
  return nullptr;
}

void SequenceRunner::Kill(Entry& e) {
  if (e.dead) return;
  e.dead = true;
  dirty_ = true;
  // Stop the inner sequences this one waits on.
  uint64_t id = e.id;
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].parent == id && !entries_[i].dead) Kill(entries_[i]);
  if (depth_ == 0) Compact();
}

void SequenceRunner::Stop(SequenceHandle h) {
  if (Entry* e = FindEntry(h.id)) Kill(*e);
}

void SequenceRunner::StopAll(const Component* owner) {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].owned && entries_[i].owner.get() == owner) Kill(entries_[i]);
}

// A sequence whose owner is gone counts as stopped at once, even before the next Tick marks it
// dead.
bool SequenceRunner::IsRunning(SequenceHandle h) const {
  const Entry* e = FindEntry(h.id);
  return e && !e->dead && !OwnerGone(*e);
}

size_t SequenceRunner::count() const {
  size_t n = 0;
  for (auto& e : entries_) n += e.dead ? 0 : 1;
  return n;
}

// An unowned sequence is not tied to any object. For an owned one, deactivation is enough: once a
// Tick has seen it, activating the object again does not bring the sequence back.
bool SequenceRunner::OwnerGone(const Entry& e) const {
  if (!e.owned) return false;
  Component* c = e.owner.get();
  return !c || c->destroyed() || !c->gameObject().activeInHierarchy() || c->gameObject().pendingDestroy();
}

void SequenceRunner::Resume(size_t index) {
  ++depth_;
  uint64_t id = entries_[index].id;
  Sequence::Handle h = entries_[index].h;
  h.promise().wait = WaitKind::None;
  // Resume nests when a sequence starts another. The outer id must be back afterwards, since
  // currentId() names the parent of the next inner sequence it awaits.
  uint64_t saved = current_;
  current_ = id;
  ContextScope scope(ctx_);  // sequences may start between frames
  h.resume();
  current_ = saved;
  // Entries may have moved while the sequence ran.
  Entry* e = FindEntry(id);
  if (e && h.done()) {
    uint64_t parent = e->parent;
    e->dead = true;
    dirty_ = true;
    // The sequence that waited for this one goes on now.
    for (size_t i = 0; i < entries_.size(); ++i) {
      Entry& p = entries_[i];
      if (p.id == parent && !p.dead && p.h.promise().wait == WaitKind::Child && p.h.promise().child == id) {
        // The resumed parent may add entries and leave p dangling, so the loop must end here. A
        // parent whose owner is gone is left for Tick to kill.
        if (!OwnerGone(p)) Resume(i);
        break;
      }
    }
  }
  --depth_;
}

bool SequenceRunner::Ready(const Entry& e, WaitKind phase) const {
  auto& p = e.h.promise();
  auto& t = ctx_.time();
  switch (p.wait) {
    case WaitKind::EndOfFrame: return phase == WaitKind::EndOfFrame;
    case WaitKind::FixedStep: return phase == WaitKind::FixedStep;
    case WaitKind::Child:
    // Child waits are ended by Resume when the inner sequence finishes, not by polling.
    case WaitKind::None: return false;
    default: break;
  }
  // A wait begun in frame 7 is first considered in frame 8, so a loop around a wait whose
  // condition already holds still runs at most once per frame.
  if (phase != WaitKind::None || t.frameCount <= p.frame) return false;
  switch (p.wait) {
    case WaitKind::Seconds: return t.time >= p.until;
    case WaitKind::RealSeconds: return t.unscaledTime >= p.until;
    case WaitKind::Frame: return true;
    // Calling an empty std::function throws, so an empty condition counts as false: WaitUntil
    // keeps waiting and WaitWhile ends.
    case WaitKind::Until: return p.condition && p.condition();
    case WaitKind::While: return !p.condition || !p.condition();
    default: return false;
  }
}

void SequenceRunner::Tick(WaitKind phase) {
  ++depth_;
  // The size is fixed up front: sequences started during this pass have already run to their first
  // wait and are left for a later tick.
  const size_t n = entries_.size();
  for (size_t i = 0; i < n && i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (e.dead) continue;
    if (OwnerGone(e)) {
      Kill(e);
      continue;
    }
    if (Ready(e, phase)) Resume(i);
  }
  --depth_;
  // Must follow the decrement, because Compact does nothing while depth_ is above zero.
  Compact();
}

void SequenceRunner::TickUpdate() { Tick(WaitKind::None); }
void SequenceRunner::TickEndOfFrame() { Tick(WaitKind::EndOfFrame); }
void SequenceRunner::TickFixedStep() { Tick(WaitKind::FixedStep); }

void SequenceRunner::Compact() {
  // Destroying a coroutine that is not suspended is undefined behaviour, and a sequence may stop
  // itself, so frames are kept until nothing is being resumed.
  if (!dirty_ || depth_ > 0) return;
  for (auto& e : entries_)
    if (e.dead && e.h) {
      e.h.destroy();
      e.h = {};
    }
  std::erase_if(entries_, [](const Entry& e) { return e.dead; });
  dirty_ = false;
}

}  // namespace roost
