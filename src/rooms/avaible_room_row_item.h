#pragma once
// One row of the room browser: the room's name, places, mode and map, the
// map's icon and a lock when the room has a password. Clicking the row asks
// the browser to join it; a full room's row (listed in development builds
// only) does not click.

#include <functional>

#include "platform/engine/component.h"
#include "platform/net/wire/message.h"

namespace roost {

class Button;
class Image;
class Text;

class AvaibleRoomRowItem : public Component {
  ROOST_COMPONENT(AvaibleRoomRowItem)

 public:
  Text* roomNameLabel = nullptr;
  Text* maxPlayersLabel = nullptr;
  Text* currentPlayersLabel = nullptr;
  Text* modeLabel = nullptr;
  Text* mapTitleLabel = nullptr;
  Image* mapIcon = nullptr;
  GameObject* lockImage = nullptr;
  Button* button = nullptr;
  static void Describe(TypeBuilder<AvaibleRoomRowItem>& t);

  void Fill(const wire::RoomInfo& room, std::function<void(const wire::RoomInfo&)> onClick);
  const wire::RoomInfo& room() const { return room_; }

 private:
  wire::RoomInfo room_;
};

}  // namespace roost
