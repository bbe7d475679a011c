#pragma once
// The writing on a sign: the text of the sign's label drawn over the view
// where the board stands, sized by its distance, as if painted on it.

#include "platform/engine/component.h"
#include "platform/engine/life.h"

namespace roost {

class Text;

class SignLabel : public Component {
  ROOST_COMPONENT(SignLabel)
 public:
  // Height of a line of writing in world units, and how far it is readable.
  float worldHeight = 0.22f;
  float maxDistance = 25.0f;
  static void Describe(TypeBuilder<SignLabel>& t);
  // The drawn copy (made at the first frame it shows).
  Text* shown() const;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  Text* source_ = nullptr;
  Weak<GameObject> drawn_;
};

}  // namespace roost
