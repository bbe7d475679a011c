/*
 * Puts one room's data into the widgets of a browser row and wires its button. The row keeps its
 * own copy of the room and hands that copy to the click callback. Widgets are optional: a null one
 * is skipped and the rest are still filled.
 */
#include "rooms/avaible_room_row_item.h"

#include "core/data_model.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "rooms/room_listing.h"

namespace roost {

ROOST_COMPONENT_IMPL(AvaibleRoomRowItem)

void AvaibleRoomRowItem::Describe(TypeBuilder<AvaibleRoomRowItem>& t) {
  t.Field("roomNameLabel", &AvaibleRoomRowItem::roomNameLabel)
      .Field("maxPlayersLabel", &AvaibleRoomRowItem::maxPlayersLabel)
      .Field("currentPlayersLabel", &AvaibleRoomRowItem::currentPlayersLabel)
      .Field("modeLabel", &AvaibleRoomRowItem::modeLabel)
      .Field("mapTitleLabel", &AvaibleRoomRowItem::mapTitleLabel)
      .Field("mapIcon", &AvaibleRoomRowItem::mapIcon)
      .Field("lockImage", &AvaibleRoomRowItem::lockImage)
      .Field("button", &AvaibleRoomRowItem::button);
}

void AvaibleRoomRowItem::Fill(const wire::RoomInfo& room, std::function<void(const wire::RoomInfo&)> onClick) {
  // The click handler reads this copy, since the caller's room may be gone by the time of a click.
  room_ = room;
  if (roomNameLabel) roomNameLabel->SetText(room.name);
  if (maxPlayersLabel) maxPlayersLabel->SetText(std::to_string(room.maxPlayers));
  if (currentPlayersLabel) currentPlayersLabel->SetText(std::to_string(room.playerCount));
  if (modeLabel) modeLabel->SetText(Name(RoomMode(room)));
  const MapID map = RoomMap(room);
  if (mapTitleLabel) mapTitleLabel->SetText(Name(map));
  if (mapIcon) {
    const DataModel* dm = DataModel::instance();
    const Map* m = dm ? dm->GetMap(map) : nullptr;
    // Without a data model or a known map the sprite name is emptied, so a refilled row does not
    // keep the former map's icon.
    mapIcon->sprite = m ? m->icon : std::string();
  }
  if (lockImage) lockImage->SetActive(room.hasPassword);
  if (button) {
    button->interactable = !RoomIsFull(room);
    // Handlers from an earlier Fill are removed first; otherwise one click would run the callback
    // once per fill.
    button->onClick.Clear();
    button->onClick.Add([this, onClick] {
      if (onClick) onClick(room_);
    });
  }
}

}  // namespace roost
