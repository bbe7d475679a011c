#include "menus/quit_on_escape.h"

#include "platform/engine/context.h"
#include "platform/engine/type_registry.h"
#include "platform/input/input.h"
#include "platform/web/app_services.h"

namespace roost {

ROOST_COMPONENT_IMPL(QuitOnEscape)

void QuitOnEscape::Update() {
  if (context().Get<Input>().GetKeyDown(Key::Escape)) AppServices::For(context()).Quit();
}

}  // namespace roost
