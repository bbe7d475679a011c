#pragma once
// State streams: a component on a replicated view that implements Streamed
// writes its state on the owner at the service's send rate, and reads it on
// every other peer in the same order. Each component gets its own section of
// the view's message, so one that reads less than it was sent cannot shift
// its neighbours. A view whose sections did not change since the last send
// sends nothing.
//
//   class Door : public Component, public net::Streamed {
//     void OnSerializeWrite(net::StreamWriter& out) override { out << angle << locked; }
//     void OnSerializeRead(net::StreamReader& in) override { in >> angle >> locked; }
//   };

#include <cstddef>
#include <cstdint>

#include "platform/net/wire_codec.h"

namespace roost::net {

class StreamWriter {
 public:
  template <class T>
  StreamWriter& Write(const T& v) {
    values_.push_back(ToValue(v));
    return *this;
  }
  template <class T>
  StreamWriter& operator<<(const T& v) {
    return Write(v);
  }
  const wire::Array& values() const { return values_; }
  wire::Array Take() { return std::move(values_); }

 private:
  wire::Array values_;
};

class StreamReader {
 public:
  StreamReader(const wire::Array& values, int32_t sender, double serverTime)
      : values_(values), sender_(sender), serverTime_(serverTime) {}

  // The next value; false (and `out` untouched, and every later read false)
  // when there is none or it is of another type.
  template <class T>
  bool Read(T& out) {
    if (failed_ || next_ >= values_.size() || !FromValue(values_[next_], out)) {
      failed_ = true;
      return false;
    }
    ++next_;
    return true;
  }
  template <class T>
  T Read() {
    T v{};
    Read(v);
    return v;
  }
  template <class T>
  StreamReader& operator>>(T& out) {
    Read(out);
    return *this;
  }

  size_t remaining() const { return failed_ ? 0 : values_.size() - next_; }
  bool failed() const { return failed_; }
  int32_t sender() const { return sender_; }
  // When the relay passed the state on: the time base for interpolation.
  double serverTime() const { return serverTime_; }

 private:
  const wire::Array& values_;
  size_t next_ = 0;
  bool failed_ = false;
  int32_t sender_;
  double serverTime_;
};

class Streamed {
 public:
  virtual ~Streamed() = default;
  virtual void OnSerializeWrite(StreamWriter& out) = 0;
  virtual void OnSerializeRead(StreamReader& in) = 0;
};

}  // namespace roost::net
