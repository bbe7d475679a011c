#pragma once
// The master client's list for removing a player from the room: one row per
// other character, numbered from 1. A click on the master sends KickPlayer;
// the kicked client shows its alert and leaves the room 1.14 s later. Only a
// call the relay stamps as coming from the current master client counts.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.h"

namespace roost {

namespace net {
struct CallInfo;
}

struct KickOutListRow {
  int index = 0;
  std::string name;
  int32_t viewId = 0;
};

class KickOutWindow : public Component {
  ROOST_COMPONENT(KickOutWindow)
 public:
  static void Describe(TypeBuilder<KickOutWindow>& t);

  // Authored.
  GameObject* kickedAlert = nullptr;

  std::vector<KickOutListRow> rows;

  void CreatePlayersList();
  // The row's button: on the master client, kicks that row's player.
  void OnRowClicked(int rowIndex);
  void Show(bool) {}
  void KickPlayer(int32_t viewId, const net::CallInfo& info);
  void LeaveRoom();
  bool kicked() const { return kicked_; }

 private:
  bool kicked_ = false;
};

}  // namespace roost
