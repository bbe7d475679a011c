// Feeds arbitrary fields to the reader of a room's hash in the Redis room
// directory (anyone who can write to the server could have written them):
// what it accepts must be a room list entry the clients decode.
// Input: fields separated by 0xFF, alternately name and value.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "platform/net/wire/message.h"
#include "relay/redis_directory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace roost;
  std::map<std::string, std::string> fields;
  std::string key, part;
  bool haveKey = false;
  for (size_t i = 0; i <= size; ++i) {
    if (i == size || data[i] == 0xFF) {
      if (haveKey)
        fields[key] = part;
      else
        key = part;
      haveKey = !haveKey;
      part.clear();
    } else {
      part.push_back(static_cast<char>(data[i]));
    }
  }
  std::optional<relay::RoomRecord> r = relay::ParseRoomFields(fields, "v", "room");
  if (r) {
    std::vector<uint8_t> page;
    const std::vector<uint8_t>* one[] = {&r->entry};
    wire::EncodeRoomListPage(0, 1, one, page);
    if (!wire::Decode(page).ok()) __builtin_trap();
  }
  return 0;
}
