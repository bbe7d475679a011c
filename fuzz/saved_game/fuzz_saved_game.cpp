// Fuzzes the saved sandbox game's reader. Checked on every input:
//  - Read never crashes and either names an error with an empty result, or
//    gives a result with no error;
//  - a result is complete: its object count is within the limit and every
//    number is finite;
//  - a result written back and read again is the same game, bit for bit;
//  - the comma tolerance never changes what is inside strings.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "sandbox/saved_game_document.h"

namespace {

using roost::SavedGameDocument;
using roost::SavedGameInfo;

void Check(bool condition) {
  if (!condition) std::abort();
}

bool Same(const SavedGameInfo& a, const SavedGameInfo& b) {
  if (a.gameTitle != b.gameTitle || a.sceneName != b.sceneName || a.items.size() != b.items.size()) return false;
  for (size_t i = 0; i < a.items.size(); ++i) {
    const auto &x = a.items[i], &y = b.items[i];
    if (x.id != y.id || x.categoryId != y.categoryId || x.templateName != y.templateName) return false;
    for (int k = 0; k < 3; ++k)
      if (std::memcmp(&x.position[k], &y.position[k], sizeof(float)) != 0 ||
          std::memcmp(&x.eulerAngles[k], &y.eulerAngles[k], sizeof(float)) != 0)
        return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const SavedGameInfo game = SavedGameDocument::Read(text, &error);
  if (!error.empty()) {
    Check(game.gameTitle.empty() && game.sceneName.empty() && game.items.empty());
  } else {
    Check(game.items.size() <= SavedGameDocument::kMaxObjects);
    for (const auto& o : game.items)
      for (int k = 0; k < 3; ++k) Check(std::isfinite(o.position[k]) && std::isfinite(o.eulerAngles[k]));
    std::string again;
    const SavedGameInfo back = SavedGameDocument::Read(SavedGameDocument::Write(game), &again);
    Check(again.empty());
    Check(Same(game, back));
  }
  // A string holding the input keeps every byte through the comma tolerance
  // (the writer replaces bad UTF-8, so compare through a written title).
  const std::string doc = SavedGameDocument::Write(SavedGameInfo{std::string(text), "Plains", {}});
  Check(SavedGameDocument::DropTrailingCommas(doc) == doc);
  return 0;
}
