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
#include "platform/ui/utf8.h"
#include "services/player_meta_rows.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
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
  if (roost::utf8::Sanitize(trimmed) == trimmed && trimmed.find('\0') == std::string_view::npos)
    Check(roost::GetString(back.value, "nickname") == trimmed);
  return 0;
}
