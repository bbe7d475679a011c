#pragma once
// Weak references to engine objects. A destroyed object or component reads as
// null through every Weak that still points at it, the way game code expects
// "is it still there?" to work. Single-threaded by design: no atomics.

#include <cstdint>
#include <utility>

namespace roost {

struct LifeToken {
  int refs = 1;
  bool alive = true;
};

// Owned by the object; each Weak holds one more reference to the token.
class Life {
 public:
  Life() : token_(new LifeToken) {}
  ~Life() {
    token_->alive = false;
    Release(token_);
  }
  Life(const Life&) = delete;
  Life& operator=(const Life&) = delete;

  void Kill() { token_->alive = false; }
  bool alive() const { return token_->alive; }
  LifeToken* token() const { return token_; }

  static void Release(LifeToken* t) {
    if (t && --t->refs == 0) delete t;
  }

 private:
  LifeToken* token_;
};

template <class T>
class Weak {
 public:
  Weak() = default;
  Weak(std::nullptr_t) {}
  Weak(T* p) { Reset(p); }
  Weak(const Weak& o) : ptr_(o.ptr_), token_(o.token_) {
    if (token_) ++token_->refs;
  }
  Weak(Weak&& o) noexcept : ptr_(o.ptr_), token_(o.token_) {
    o.ptr_ = nullptr;
    o.token_ = nullptr;
  }
  template <class U>
  Weak(const Weak<U>& o) : Weak(static_cast<T*>(o.get())) {}
  ~Weak() { Life::Release(token_); }
  Weak& operator=(const Weak& o) {
    if (this != &o) {
      Weak tmp(o);
      swap(tmp);
    }
    return *this;
  }
  Weak& operator=(Weak&& o) noexcept {
    swap(o);
    return *this;
  }
  Weak& operator=(T* p) {
    Reset(p);
    return *this;
  }

  void Reset(T* p = nullptr) {
    Life::Release(token_);
    ptr_ = p;
    token_ = nullptr;
    if (p) {
      token_ = p->life().token();
      ++token_->refs;
    }
  }
  T* get() const { return (token_ && token_->alive) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Weak& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void swap(Weak& o) noexcept {
    std::swap(ptr_, o.ptr_);
    std::swap(token_, o.token_);
  }

 private:
  T* ptr_ = nullptr;
  LifeToken* token_ = nullptr;
};

}  // namespace roost
