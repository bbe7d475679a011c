#pragma once
// The identity of data a renderer keeps a GPU copy of (meshes, pictures).
// Memory addresses are reused once data is freed, so caches key on an id
// that never repeats and compare a generation that counts changes; when the
// data goes, every renderer that uploaded it hears of it and frees its copy
// the next time its GL context is current.
//
// A copy is new data (a fresh id); assigning over data changes it (same id,
// next generation). Code that edits data in place calls MarkChanged().

#include <cstdint>
#include <mutex>
#include <vector>

namespace roost {

class GpuResource {
 public:
  GpuResource() : id_(NextId()) {}
  GpuResource(const GpuResource&) : id_(NextId()) {}
  GpuResource& operator=(const GpuResource&) {
    MarkChanged();
    return *this;
  }
  ~GpuResource();

  uint64_t id() const { return id_; }
  uint32_t generation() const { return generation_; }
  void MarkChanged() { ++generation_; }
  // Called by a renderer that keeps a copy, so the destructor knows to tell.
  void NoteUploaded() const { uploaded_ = true; }

 private:
  static uint64_t NextId();
  uint64_t id_;
  uint32_t generation_ = 0;
  mutable bool uploaded_ = false;
};

// Where destroyed ids go: each renderer owns one queue and drains it with
// its context current.
class GpuReleaseQueue {
 public:
  GpuReleaseQueue();
  ~GpuReleaseQueue();
  GpuReleaseQueue(const GpuReleaseQueue&) = delete;
  GpuReleaseQueue& operator=(const GpuReleaseQueue&) = delete;
  // Moves the ids released since the last call into `out` (cleared first).
  void Drain(std::vector<uint64_t>& out);

 private:
  friend class GpuResource;
  std::vector<uint64_t> released_;
};

}  // namespace roost
