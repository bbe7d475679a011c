#pragma once
// The rows of the hosted player directory as the download answers them: a
// JSON array of objects with "nickname", "role", "display_id" and
// "device_id". The answer comes from outside: a row of the wrong shape is
// skipped on its own, texts longer than any nickname or role are dropped,
// and the number of rows read is capped.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace roost {

struct PlayerMetaRow {
  std::string nickname;
  std::string role;
  int64_t display_id = 0;
  std::string device_id;
};

inline constexpr size_t kMaxPlayerMetaRows = 10000;
inline constexpr size_t kMaxPlayerMetaText = 256;

// False when the text is not a JSON array; rows that fit go to `out`.
bool ParsePlayerMetaRows(std::string_view text, std::vector<PlayerMetaRow>& out);

// Spaces and tabs off both ends.
std::string_view TrimNickname(std::string_view s);
// The directory's key of a player: the trimmed nickname, "_" and the
// display number, in capitals so that letter case does not count.
std::string PlayerMetaKey(std::string_view nickname, int64_t displayId);

// The upload body: {"nickname":..,"display_id":..,"device_id":..}.
std::string PlayerMetaUploadBody(std::string_view nickname, int64_t displayId, std::string_view deviceId);

}  // namespace roost
