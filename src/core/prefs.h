#pragma once
// The preference store of the game the calling code runs in.

#include "platform/engine/context.h"
#include "platform/store/preference_store.h"

namespace roost {

inline PreferenceStore& Prefs() { return Context::Current().Get<PreferenceStore>(); }

}  // namespace roost
