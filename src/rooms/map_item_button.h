#pragma once
// One map of the game-creation screen's list: its icon, name and a marker
// shown while it is the selected map.

#include "core/identifiers.h"
#include "platform/engine/component.h"

namespace roost {

class Button;
class Image;
class Text;
struct Map;

class MapItemButton : public Component {
  ROOST_COMPONENT(MapItemButton)

 public:
  Image* icon = nullptr;
  Text* nameLabel = nullptr;
  GameObject* selectionMarker = nullptr;
  Button* button = nullptr;
  MapID mapID = MapID::Dust;
  static void Describe(TypeBuilder<MapItemButton>& t);

  void Fill(const Map& map);
  void SetSelected(bool on);
  bool selected() const { return selected_; }

 private:
  bool selected_ = false;
};

}  // namespace roost
