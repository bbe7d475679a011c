/*
 * Turns the directory's JSON answer into rows, and builds the lookup key and the upload body for
 * one player. Both the key and the body pass the nickname through TrimNickname, so stray blanks at
 * its ends change neither. No state is kept between calls.
 */
#include "services/player_meta_rows.h"

#include "platform/json/json_get.h"
#include "platform/json/json_parse.h"
#include "platform/json/json_writer.h"
#include "platform/ui/utf8.h"

namespace roost {

namespace {

// A text column: a string (or null / missing, read as empty); false for any
// other type or an over-long text.
bool Column(const Json& row, std::string_view key, std::string& out) {
  const Json* v = JsonFind(row, key);
  if (!v || v->is_null()) return out.clear(), true;
  if (!v->is_string()) return false;
  const std::string& s = v->get_ref<const std::string&>();
  if (s.size() > kMaxPlayerMetaText) return false;
  out = s;
  return true;
}

}  // namespace

bool ParsePlayerMetaRows(std::string_view text, std::vector<PlayerMetaRow>& out) {
  JsonParseResult doc = ParseJson(text);
  if (!doc.ok || !doc.value.is_array()) return false;
  for (const Json& r : doc.value) {
    // The cap counts what the caller already had in out, because rows are appended and out is not
    // cleared here.
    if (out.size() >= kMaxPlayerMetaRows) break;
    if (!r.is_object()) continue;
    PlayerMetaRow row;
    if (!Column(r, "nickname", row.nickname) || !Column(r, "role", row.role) || !Column(r, "device_id", row.device_id))
      continue;
    const Json* id = JsonFind(r, "display_id");
    // A missing number, "7" as a string or 3.5 drops the row, while a null role only reads as
    // empty.
    if (!id || !id->is_number_integer()) continue;
    row.display_id = JsonAsInt64(id);
    out.push_back(std::move(row));
  }
  return true;
}

std::string_view TrimNickname(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// " Bob " with 7 gives "BOB_7". The number follows the last underscore, so nicknames that hold
// underscores cannot run into it.
std::string PlayerMetaKey(std::string_view nickname, int64_t displayId) {
  return utf8::ToUpper(TrimNickname(nickname)) + "_" + std::to_string(displayId);
}

std::string PlayerMetaUploadBody(std::string_view nickname, int64_t displayId, std::string_view deviceId) {
  JsonWriter w;
  w.BeginObject().Member("nickname", TrimNickname(nickname)).Member("display_id", displayId);
  w.Member("device_id", deviceId).EndObject();
  return w.Take();
}

}  // namespace roost
