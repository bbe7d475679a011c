/*
 * Shows one map as a button that remembers its map's ID and whether it is selected; keeping just
 * one button selected is up to the owner of the list.
 */
#include "rooms/map_item_button.h"

#include "core/data_model.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace roost {

ROOST_COMPONENT_IMPL(MapItemButton)

void MapItemButton::Describe(TypeBuilder<MapItemButton>& t) {
  t.Field("icon", &MapItemButton::icon)
      .Field("nameLabel", &MapItemButton::nameLabel)
      .Field("selectionMarker", &MapItemButton::selectionMarker)
      .Field("button", &MapItemButton::button);
}

// The ID is stored even when the icon or label is absent, because selection depends on it.
void MapItemButton::Fill(const Map& map) {
  mapID = map.mapID;
  if (icon) icon->sprite = map.icon;
  if (nameLabel) nameLabel->SetText(map.name);
}

void MapItemButton::SetSelected(bool on) {
  selected_ = on;
  if (selectionMarker) selectionMarker->SetActive(on);
}

}  // namespace roost
