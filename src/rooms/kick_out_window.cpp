/*
 * Lists the other characters in the match and lets the master client remove one. CreatePlayersList
 * fills rows with the data and then makes one row object per entry, each knowing its entry only by
 * position. A click leads to OnRowClicked, which sends KickPlayer to all clients and also asks the
 * session to remove the player. Every client receives the call, but only the one that owns the
 * named view reacts, showing its alert and leaving after a delay.
 */
#include "rooms/kick_out_window.h"

#include "match/game_controller.h"
#include "match/match_character.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/net/net_view.h"
#include "platform/net/network_service.h"
#include "platform/net/remote_method.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace roost {

ROOST_COMPONENT_IMPL(KickOutListRow)
ROOST_COMPONENT_IMPL(KickOutWindow)

void KickOutListRow::Describe(TypeBuilder<KickOutListRow>& t) {
  t.Field("indexLabel", &KickOutListRow::indexLabel)
      .Field("nameLabel", &KickOutListRow::nameLabel)
      .Field("button", &KickOutListRow::button);
}

// The position counts from 0 and finds the entry in rows, while the label shows the entry's own
// number, which counts from 1. The window is held weakly, so a click after it has gone does
// nothing.
void KickOutListRow::Fill(const KickOutEntry& entry, KickOutWindow& window, int rowIndex) {
  if (indexLabel) indexLabel->text = std::to_string(entry.index);
  if (nameLabel) nameLabel->text = entry.name;
  if (button) {
    Weak<KickOutWindow> w(&window);
    clickSub_ = button->onClick.Add([w, rowIndex] {
      if (KickOutWindow* k = w.get()) k->OnRowClicked(rowIndex);
    });
  }
}

void KickOutListRow::OnDestroy() {
  // A zero clickSub_ means Fill never attached a handler, so there is none to remove.
  if (button && clickSub_) button->onClick.Remove(clickSub_);
}

void KickOutWindow::Describe(TypeBuilder<KickOutWindow>& t) {
  // The RPC name must stay equal to the string OnRowClicked sends.
  t.Field("window", &KickOutWindow::window)
      .Field("rowsContainer", &KickOutWindow::rowsContainer)
      .Field("rowTemplate", &KickOutWindow::rowTemplate)
      .Field("masterOnlyNote", &KickOutWindow::masterOnlyNote)
      .Field("kickedAlert", &KickOutWindow::kickedAlert)
      .Method("CreatePlayersList", &KickOutWindow::CreatePlayersList)
      .Method("Close", &KickOutWindow::Close)
      .Method("LeaveRoom", &KickOutWindow::LeaveRoom)
      .Rpc("KickPlayer", &KickOutWindow::KickPlayer);
}

void KickOutWindow::Awake() {
  if (window) window->SetActive(false);
  if (kickedAlert) kickedAlert->SetActive(false);
}

bool KickOutWindow::isOpen() const { return window && window->activeSelf(); }

// Reads the rows from the container's children and skips hidden or dying ones, so rows cleared
// earlier in the same frame are not returned.
std::vector<KickOutListRow*> KickOutWindow::RowObjects() const {
  std::vector<KickOutListRow*> out;
  if (!rowsContainer) return out;
  for (Transform* t : rowsContainer->transform().children()) {
    GameObject& g = t->gameObject();
    if (g.pendingDestroy() || !g.activeSelf()) continue;
    if (KickOutListRow* r = g.GetComponent<KickOutListRow>()) out.push_back(r);
  }
  return out;
}

void KickOutWindow::CreatePlayersList() {
  // RowObjects returns its own vector, so destroying rows does not disturb this loop.
  for (KickOutListRow* r : RowObjects()) {
    r->gameObject().SetActive(false);  // gone from this frame's layout already
    context().Destroy(&r->gameObject());
  }
  rows.clear();
  GameController* gc = GameController::instance();
  if (!gc) return;
  int index = 1;
  for (auto& w : gc->Players) {
    MatchCharacter* c = w.get();
    // The local player is skipped without using up a number: if the second of three players is
    // local, the others are numbered 1 and 2.
    if (!c || c->isMine()) continue;
    rows.push_back({index++, c->playerInfo.name, c->ViewId()});
  }
  if (!rowsContainer) return;
  for (size_t i = 0; i < rows.size(); ++i) {
    GameObject* g = context().Instantiate(rowTemplate, vec3(0.0f), mathf::kIdentity, &rowsContainer->transform());
    KickOutListRow* row = g ? g->GetComponent<KickOutListRow>() : nullptr;
    if (!row) {
      context().log().Error("Template '" + rowTemplate + "' is no kick-out row");
      if (g) context().Destroy(g);
      return;
    }
    row->Fill(rows[i], *this, static_cast<int>(i));
  }
}

void KickOutWindow::Show(bool show) {
  if (show) {
    CreatePlayersList();
    // Worked out when the list opens; OnRowClicked checks the role again, as it can change in the
    // meantime.
    if (masterOnlyNote) masterOnlyNote->SetActive(!net::NetworkService::For(context()).session().isMasterClient());
  }
  if (window) window->SetActive(show);
}

void KickOutWindow::OnRowClicked(int rowIndex) {
  if (rowIndex < 0 || rowIndex >= static_cast<int>(rows.size())) return;
  net::NetworkService& net = net::NetworkService::For(context());
  if (!net.session().isMasterClient()) return;
  // The view ID names the target, because positions in rows are local to this client.
  if (net::NetView* v = gameObject().GetComponent<net::NetView>())
    v->RPC(this, "KickPlayer", net::Target::All, rows[rowIndex].viewId);
  // The relay removes the player too, should its client ignore the call.
  net.session().KickPlayer(net.session().OwnerOf(rows[rowIndex].viewId));
}

void KickOutWindow::KickPlayer(int32_t viewId, const net::CallInfo& info) {
  if (!info.fromMaster()) return;
  context().log().Info("kick RPC " + std::to_string(viewId));
  net::NetView* v = net::NetworkService::For(context()).FindView(viewId);
  // A view that is unknown here or belongs to another client means the call is for someone else.
  // The kicked_ flag makes a repeated call harmless, so the leave is scheduled once.
  if (!v || !v->isMine() || kicked_) return;
  kicked_ = true;
  if (window) window->SetActive(false);
  if (kickedAlert) kickedAlert->SetActive(true);
  Invoke("LeaveRoom", 1.14f);
}

void KickOutWindow::LeaveRoom() { net::NetworkService::For(context()).session().LeaveRoom(); }

}  // namespace roost
