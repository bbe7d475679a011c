/*
 * Draws the text of a sign as screen text that follows the sign. Each LateUpdate projects the
 * sign's position through the main camera, hides the drawn copy when it should not be seen, and
 * otherwise updates its text, size and place. The copies of all signs in a context share one
 * canvas, held weakly in that context.
 */
#include "sandbox/sign_label.h"

#include <cmath>

#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/render/camera.h"
#include "sandbox/sandbox_ui.h"

namespace roost {

ROOST_COMPONENT_IMPL(SignLabel)

namespace {

// One overlay canvas holds the writing of every sign.
struct SignCanvas {
  Weak<GameObject> root;
};

GameObject* CanvasOf(Context& ctx) {
  SignCanvas& c = ctx.Get<SignCanvas>();
  // The weak reference reads null once the canvas is destroyed, so the next visible sign makes a
  // new one.
  if (!c.root.get()) c.root = ui::CreateCanvas(ctx, "SignLabels", vec2(0.0f), 0.5f, 5);
  return c.root.get();
}

}  // namespace

void SignLabel::Describe(TypeBuilder<SignLabel>& t) {
  t.Field("worldHeight", &SignLabel::worldHeight).Field("maxDistance", &SignLabel::maxDistance);
}

Text* SignLabel::shown() const {
  GameObject* g = drawn_.get();
  return g ? g->GetComponent<Text>() : nullptr;
}

void SignLabel::LateUpdate() {
  if (!source_) source_ = gameObject().GetComponent<Text>();
  Camera* cam = Camera::main(context());
  GameObject* drawn = drawn_.get();
  const bool empty = !source_ || source_->text.empty();
  float distance = 0.0f;
  vec3 screen(0.0f);
  if (cam && !empty) {
    const vec3 at = transform().position();
    distance = glm::length(at - cam->transform().position());
    screen = cam->WorldToScreenPoint(at);
  }
  // A positive screen.z means the sign is in front of the camera. The lower distance limit keeps
  // the division by distance below away from zero.
  const bool visible = cam && !empty && screen.z > 0.0f && distance < maxDistance && distance > 0.01f;
  if (!visible) {
    if (drawn) drawn->SetActive(false);
    return;
  }
  if (!drawn) {
    drawn = sandbox_ui::Element(context(), "SignText", CanvasOf(context()), vec2(0.0f), vec2(10.0f));
    // With the pivot in the middle, the projected point is the centre of the writing rather than a
    // corner.
    drawn->GetComponent<RectTransform>()->pivot = vec2(0.5f);
    // The colour is taken once, here; text and boldness are copied from the source on every
    // visible frame.
    sandbox_ui::Label(drawn, "", 10, source_->color);
    drawn_ = drawn;
  }
  drawn->SetActive(true);
  Text* t = drawn->GetComponent<Text>();
  if (t->text != source_->text) t->text = source_->text;
  // Pixels per world unit at that distance.
  const float perUnit = static_cast<float>(context().screen().height) /
                        (2.0f * distance * std::tan(glm::radians(cam->fieldOfView) * 0.5f));
  // With a 1080 pixel high screen, a 60 degree field of view and a distance of 10, perUnit is
  // about 93.5, so the default 0.22 height gives a font size near 20.6.
  t->fontSize = std::max(6.0f, worldHeight * perUnit);
  t->bold = source_->bold;
  RectTransform* r = drawn->GetComponent<RectTransform>();
  r->anchoredPosition = vec2(screen.x, screen.y);
  r->sizeDelta = vec2(1.6f * perUnit, 1.0f * perUnit);
}

void SignLabel::OnDestroy() {
  // The copy hangs under the shared canvas, not under the sign, so it would outlive the sign if
  // not destroyed here.
  if (GameObject* g = drawn_.get()) context().Destroy(g);
}

}  // namespace roost
