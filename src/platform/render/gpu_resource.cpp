/*
 * Hands out ids that do not repeat and passes the id of each destroyed, uploaded resource to every
 * queue alive at that moment. One mutex guards the list of queues and their pending ids alike, so
 * a resource's destructor and a renderer's Drain can meet from different threads.
 */
#include "platform/render/gpu_resource.h"

#include <algorithm>
#include <atomic>

namespace roost {
namespace {

struct Registry {
  std::mutex mutex;
  std::vector<GpuReleaseQueue*> queues;
};

// Never destroyed: data held by statics may be freed after any registry
// would have been.
Registry& Queues() {
  static Registry* r = new Registry();
  return *r;
}

}  // namespace

uint64_t GpuResource::NextId() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

GpuResource::~GpuResource() {
  if (!uploaded_) return;
  Registry& r = Queues();
  std::lock_guard<std::mutex> lock(r.mutex);
  for (GpuReleaseQueue* q : r.queues) q->released_.push_back(id_);
}

GpuReleaseQueue::GpuReleaseQueue() {
  Registry& r = Queues();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.queues.push_back(this);
}

GpuReleaseQueue::~GpuReleaseQueue() {
  Registry& r = Queues();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.queues.erase(std::remove(r.queues.begin(), r.queues.end(), this), r.queues.end());
}

void GpuReleaseQueue::Drain(std::vector<uint64_t>& out) {
  out.clear();
  Registry& r = Queues();
  std::lock_guard<std::mutex> lock(r.mutex);
  // The queue gets the caller's emptied vector in exchange, so no ids are copied.
  out.swap(released_);
}

}  // namespace roost
