/*
 * Holds one pacer slot per context, with a do-nothing pacer as the fallback, so callers of Current
 * need no null check.
 */
#include "core/ad_pacing.h"

#include "platform/engine/context.h"

namespace roost {

namespace {

class NoAds : public AdPacing {
 public:
  void ShowAdsOnGameFinished(float) override {}
};

struct AdPacingSlot {
  AdPacing* pacer = nullptr;
  NoAds none;
};

AdPacingSlot& Slot() { return Context::Current().Get<AdPacingSlot>(); }

}  // namespace

AdPacing& AdPacing::Current() {
  AdPacingSlot& s = Slot();
  return s.pacer ? *s.pacer : s.none;
}

void AdPacing::Register(AdPacing* pacer) { Slot().pacer = pacer; }

void AdPacing::Unregister(AdPacing* pacer) {
  // A pacer that has already been replaced must not remove its successor.
  if (Slot().pacer == pacer) Slot().pacer = nullptr;
}

}  // namespace roost
