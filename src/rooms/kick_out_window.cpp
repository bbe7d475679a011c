#include "rooms/kick_out_window.h"

#include "match/game_controller.h"
#include "match/match_character.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/net/net_view.h"
#include "platform/net/network_service.h"
#include "platform/net/remote_method.h"

namespace roost {

ROOST_COMPONENT_IMPL(KickOutWindow)

void KickOutWindow::Describe(TypeBuilder<KickOutWindow>& t) {
  t.Field("kickedAlert", &KickOutWindow::kickedAlert)
      .Method("CreatePlayersList", &KickOutWindow::CreatePlayersList)
      .Method("LeaveRoom", &KickOutWindow::LeaveRoom)
      .Rpc("KickPlayer", &KickOutWindow::KickPlayer);
}

void KickOutWindow::CreatePlayersList() {
  rows.clear();
  GameController* gc = GameController::instance();
  if (!gc) return;
  int index = 1;
  for (auto& w : gc->Players) {
    MatchCharacter* c = w.get();
    if (!c || c->isMine()) continue;
    rows.push_back({index++, c->playerInfo.name, c->ViewId()});
  }
}

void KickOutWindow::OnRowClicked(int rowIndex) {
  if (rowIndex < 0 || rowIndex >= static_cast<int>(rows.size())) return;
  net::NetworkService& net = net::NetworkService::For(context());
  if (!net.session().isMasterClient()) return;
  if (net::NetView* v = gameObject().GetComponent<net::NetView>())
    v->RPC(this, "KickPlayer", net::Target::All, rows[rowIndex].viewId);
  // The relay removes the player too, should its client ignore the call.
  net.session().KickPlayer(net.session().OwnerOf(rows[rowIndex].viewId));
}

void KickOutWindow::KickPlayer(int32_t viewId, const net::CallInfo& info) {
  if (!info.fromMaster()) return;
  context().log().Info("kick RPC " + std::to_string(viewId));
  net::NetView* v = net::NetworkService::For(context()).FindView(viewId);
  if (!v || !v->isMine() || kicked_) return;
  kicked_ = true;
  if (kickedAlert) kickedAlert->SetActive(true);
  Invoke("LeaveRoom", 1.14f);
}

void KickOutWindow::LeaveRoom() { net::NetworkService::For(context()).session().LeaveRoom(); }

}  // namespace roost
