#pragma once
// Timed sequences: C++20 coroutines that wait for seconds, a frame, a
// condition, the end of the frame, the next physics step or another sequence.
//
//   Sequence Blink() {
//     for (;;) { renderer->SetVisible(!renderer->visible()); co_await WaitSeconds{0.5f}; }
//   }
//   StartSequence(Blink());
//
// A sequence started by a component ends when the component's object is
// destroyed or deactivated, or when it is stopped by its handle.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace roost {

struct WaitSeconds {
  float seconds;
};
struct WaitRealSeconds {  // ignores the time scale
  float seconds;
};
struct NextFrame {};
struct WaitEndOfFrame {};
struct WaitFixedStep {};
struct WaitUntil {
  std::function<bool()> condition;
};
struct WaitWhile {
  std::function<bool()> condition;
};

struct SequenceHandle {
  uint64_t id = 0;
  bool valid() const { return id != 0; }
  bool operator==(const SequenceHandle&) const = default;
};

enum class WaitKind { None, Seconds, RealSeconds, Frame, Until, While, EndOfFrame, FixedStep, Child };

class Sequence {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double until = 0.0;
    int64_t frame = 0;
    std::function<bool()> condition;
    uint64_t child = 0;

    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    struct Suspend {
      bool ready = false;
      bool await_ready() const noexcept { return ready; }
      void await_suspend(std::coroutine_handle<>) const noexcept {}
      void await_resume() const noexcept {}
    };
    Suspend await_transform(WaitSeconds w);
    Suspend await_transform(WaitRealSeconds w);
    Suspend await_transform(NextFrame);
    Suspend await_transform(WaitEndOfFrame);
    Suspend await_transform(WaitFixedStep);
    Suspend await_transform(WaitUntil w);
    Suspend await_transform(WaitWhile w);
    // Runs the inner sequence (owned like this one) and waits for its end.
    Suspend await_transform(Sequence inner);
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() {
    if (h_) h_.destroy();
  }
  Handle Release() { return std::exchange(h_, {}); }
  explicit operator bool() const { return static_cast<bool>(h_); }

 private:
  Handle h_;
};

}  // namespace roost
