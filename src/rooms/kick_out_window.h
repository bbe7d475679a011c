#pragma once
// The master client's list for removing a player from the room: one row per
// other character, numbered from 1, built from the "KickOutListRow" template.
// The game window opens it; a row's button on the master sends KickPlayer
// (elsewhere the list shows who is in and the click does nothing). The kicked
// client shows its alert and leaves the room 1.14 s later. Only a call the
// relay stamps as coming from the current master client counts.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/life.h"

namespace roost {

class Button;
class KickOutWindow;
class Text;
namespace net {
struct CallInfo;
}

struct KickOutEntry {
  int index = 0;
  std::string name;
  int32_t viewId = 0;
};

// One row of the list: its number, the player's name and the kick button.
class KickOutListRow : public Component {
  ROOST_COMPONENT(KickOutListRow)
 public:
  Text* indexLabel = nullptr;
  Text* nameLabel = nullptr;
  Button* button = nullptr;
  static void Describe(TypeBuilder<KickOutListRow>& t);

  void Fill(const KickOutEntry& entry, KickOutWindow& window, int rowIndex);
  void OnDestroy() override;

 private:
  int clickSub_ = 0;
};

class KickOutWindow : public Component {
  ROOST_COMPONENT(KickOutWindow)
 public:
  static void Describe(TypeBuilder<KickOutWindow>& t);

  // Authored.
  GameObject* window = nullptr;
  GameObject* rowsContainer = nullptr;
  std::string rowTemplate = "KickOutListRow";
  GameObject* masterOnlyNote = nullptr;  // shown to everyone but the master
  GameObject* kickedAlert = nullptr;

  std::vector<KickOutEntry> rows;

  void CreatePlayersList();
  // The row's button: on the master client, kicks that row's player.
  void OnRowClicked(int rowIndex);
  // Opens the list, built afresh, or closes it.
  void Show(bool show);
  void Close() { Show(false); }
  bool isOpen() const;
  std::vector<KickOutListRow*> RowObjects() const;
  void KickPlayer(int32_t viewId, const net::CallInfo& info);
  void LeaveRoom();
  bool kicked() const { return kicked_; }

  void Awake() override;

 private:
  bool kicked_ = false;
};

}  // namespace roost
