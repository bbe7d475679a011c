// Fuzzes the reader of the player directory's rows and the writer of the
// upload body. Checked on every input: the rows read stay within the limits;
// the input taken as a nickname always gives an upload body that parses as
// an object of exactly the three columns, its nickname the trimmed input
// (when the input is well-formed UTF-8), so no nickname can add a column.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json_get.h"
#include "platform/json/json_parse.h"
#include "services/player_meta_rows.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// Strict UTF-8: no overlong forms, surrogates or code points past U+10FFFF.
bool WellFormed(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    uint32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
      const unsigned char t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (t & 0x3F);
    }
    static const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<roost::PlayerMetaRow> rows;
  const bool ok = roost::ParsePlayerMetaRows(text, rows);
  Check(ok || rows.empty());
  Check(rows.size() <= roost::kMaxPlayerMetaRows);
  for (const roost::PlayerMetaRow& r : rows)
    Check(r.nickname.size() <= roost::kMaxPlayerMetaText && r.role.size() <= roost::kMaxPlayerMetaText &&
          r.device_id.size() <= roost::kMaxPlayerMetaText);
  roost::PlayerMetaKey(text, 7);

  const std::string body = roost::PlayerMetaUploadBody(text, 3, "0123456789abcdef0123456789abcdef");
  roost::JsonParseResult back = roost::ParseJson(body);
  Check(back.ok && back.value.is_object() && back.value.size() == 3);
  Check(roost::GetInt(back.value, "display_id") == 3);
  Check(roost::GetString(back.value, "device_id") == "0123456789abcdef0123456789abcdef");
  const std::string_view trimmed = roost::TrimNickname(text);
  if (WellFormed(trimmed)) Check(roost::GetString(back.value, "nickname") == trimmed);
  return 0;
}
