// The lobby's room list arrives in pages; the session shows it whole.

#include <gtest/gtest.h>

#include "platform/net/net_session.h"

namespace roost::net {
namespace {

// Rooms differ only by name, which is what the test compares. Pages count from zero, so the last
// of three is page 2.
wire::RoomList Page(int page, int pageCount, std::vector<std::string> names) {
  wire::RoomList list;
  list.page = page;
  list.pageCount = pageCount;
  for (auto& n : names) list.rooms.push_back(wire::RoomInfo{n, 10, 1, true, true, false, {}});
  return list;
}

// The rows share one session, so the list and the update count a row expects depend on the rows
// before it.
TEST(RoomListPages, TheListChangesOnlyWhenEveryPageIsIn) {
  NetSession session;
  session.SetOfflineMode(true);  // a link to receive on
  int total = 0;
  struct Step {
    const char* what;
    wire::RoomList page;
    std::vector<std::string> shown;  // the room list afterwards
    int updates;                     // RoomListUpdated so far
  };
  // A page 0 starts a fresh collection. Room "x" claims page 1 of 2 right after a list has ended,
  // so it has no page 0 to follow and never shows.
  for (const Step& s : {
           Step{"a one-page list", Page(0, 1, {"a"}), {"a"}, 1},
           Step{"the first of three pages", Page(0, 3, {"b", "c"}), {"a"}, 1},
           Step{"the second", Page(1, 3, {"d"}), {"a"}, 1},
           Step{"the last", Page(2, 3, {"e"}), {"b", "c", "d", "e"}, 2},
           Step{"a page out of order", Page(1, 2, {"x"}), {"b", "c", "d", "e"}, 2},
           Step{"a new list interrupts the old", Page(0, 2, {"f"}), {"b", "c", "d", "e"}, 2},
           Step{"and ends", Page(1, 2, {"g"}), {"f", "g"}, 3},
       }) {
    session.ReceiveRaw(wire::Encode(s.page));
    std::vector<std::string> shown;
    for (auto& r : session.roomList()) shown.push_back(r.name);
    EXPECT_EQ(shown, s.shown) << s.what;
    // Poll empties the queue after each page while total keeps running, so a surplus update fails
    // at the row that caused it.
    Notification n;
    while (session.Poll(n)) total += n.kind == NoteKind::RoomListUpdated;
    EXPECT_EQ(total, s.updates) << s.what;
  }
}

}  // namespace
}  // namespace roost::net
