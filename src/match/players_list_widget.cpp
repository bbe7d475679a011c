/*
 * Shows the match's characters as rows and rebuilds all of them whenever something they show has
 * changed. Two things trigger this while the window is open: Update, which compares a fingerprint
 * of the players with the one last shown, and the directory's MetaUpdated event. Rebuild reads the
 * players from GameController, the roles from PlayerDirectory and the nickname from the network
 * session. Opening subscribes to the directory, and both closing and destruction end the
 * subscription.
 */
#include "match/players_list_widget.h"

#include <algorithm>

#include "core/game_config.h"
#include "match/game_controller.h"
#include "match/match_character.h"
#include "match/player_directory.h"
#include "match/player_row.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/net/network_service.h"
#include "platform/ui/text.h"

namespace roost {

ROOST_COMPONENT_IMPL(PlayersListWidget)

void PlayersListWidget::Describe(TypeBuilder<PlayersListWidget>& t) {
  t.Field("window", &PlayersListWidget::window)
      .Field("allView", &PlayersListWidget::allView)
      .Field("teamsView", &PlayersListWidget::teamsView)
      .Field("allContainer", &PlayersListWidget::allContainer)
      .Field("teamAContainer", &PlayersListWidget::teamAContainer)
      .Field("teamBContainer", &PlayersListWidget::teamBContainer)
      .Field("rowTemplate", &PlayersListWidget::rowTemplate)
      .Method("ShowPlayersList", &PlayersListWidget::ShowPlayersList)
      .Method("Close", &PlayersListWidget::Close);
}

namespace {

// Lower case for Latin and Cyrillic letters, the scripts of our texts.
std::string Lower(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
      continue;
    }
    // These two lead bytes cover U+0400 to U+047F in UTF-8. The letter is decoded, shifted and
    // encoded again because its lead byte can change: Р is D0 A0, or 0x420, and becomes 0x440,
    // which is D1 80.
    if ((c == 0xD0 || c == 0xD1) && i + 1 < s.size()) {
      char32_t cp = ((c & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F);
      if (cp >= 0x410 && cp <= 0x42F)
        cp += 0x20;  // А..Я
      else if (cp >= 0x400 && cp <= 0x40F)
        cp += 0x50;  // Ѐ..Џ, Ё among them
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
      // The second byte has been used up here, so the loop must not see it again.
      ++i;
      continue;
    }
    // Bytes of other scripts, and a lead byte cut off at the end, pass through unchanged.
    out += static_cast<char>(c);
  }
  return out;
}

}  // namespace

bool PlayersListWidget::IsCrownRole(std::string_view role) {
  const std::string r = Lower(role);
  // Matched anywhere in the role, so "Co-Owner" counts through "owner". The words must be in lower
  // case, as the role has been lowered.
  for (const char* word : {"creator", "owner", "crown", "admin", "корон", "разраб"})
    if (r.find(word) != std::string::npos) return true;
  return false;
}

int PlayersListWidget::JoinOrderDisplayId(const MatchCharacter* c, const std::vector<MatchCharacter*>& allInRoom) {
  if (allInRoom.empty()) return 1;
  std::vector<MatchCharacter*> byJoin = allInRoom;
  std::stable_sort(byJoin.begin(), byJoin.end(), [](MatchCharacter* a, MatchCharacter* b) {
    const int32_t x = a->ownerActor(), y = b->ownerActor();
    // Actor 0 would otherwise sort first. Actors 5, 0, 2 come out as 2, 5, 0, so the character of
    // actor 5 gets number 2.
    if ((x == 0) != (y == 0)) return y == 0;
    return x < y;
  });
  auto it = std::find(byJoin.begin(), byJoin.end(), c);
  if (it == byJoin.end()) return static_cast<int>(byJoin.size());
  return static_cast<int>(it - byJoin.begin()) + 1;
}

bool PlayersListWidget::isShown() const { return window && window->activeSelf(); }

void PlayersListWidget::ShowPlayersList() {
  if (window) window->SetActive(true);
  Listen();
  Rebuild();
}

void PlayersListWidget::Close() {
  if (window) window->SetActive(false);
  StopListening();
}

uint64_t PlayersListWidget::Fingerprint() const {
  GameController* gc = GameController::instance();
  // The same 0 is stored by Rebuild when there is no controller, so Update does not rebuild over
  // and over while waiting for one.
  if (!gc) return 0;
  // Looks over the raw list in place: nothing is allocated while nothing changed.
  uint64_t h = 1469598103934665603ull;
  // Each value is mixed into the result so far, so the order counts too: two players changing
  // places in the list give another number.
  auto mix = [&h](int64_t v) { h = (h ^ static_cast<uint64_t>(v)) * 1099511628211ull; };
  for (const Weak<MatchCharacter>& w : gc->Players) {
    const MatchCharacter* c = w.get();
    if (!c) continue;
    mix(c->ViewId());
    // The team decides which container a row goes to, so a change of side must count as well.
    mix(static_cast<int64_t>(c->myTeam));
    mix(c->fragsCount);
    mix(c->playerInfo.killAssistsCount);
    mix(c->playerInfo.deathCount);
    mix(c->playerInfo.score);
    mix(static_cast<int64_t>(c->playerInfo.name.size()));
  }
  return h;
}

void PlayersListWidget::Update() {
  if (!isShown()) return;
  // Unscaled time keeps the list following the match even when game time is slowed or stopped.
  const float now = static_cast<float>(context().time().unscaledTime);
  if (now < nextLook_) return;
  // At most four looks a second, as the fingerprint walks all players.
  nextLook_ = now + 0.25f;
  if (Fingerprint() != shownPrint_) Rebuild();
}

void PlayersListWidget::Rebuild() {
  // Stored before the rows are built, so that Update compares against the state this build started
  // from.
  shownPrint_ = Fingerprint();
  const bool teams = CurrentGameMode() == GameMode::TeamFight;
  if (allView) allView->SetActive(!teams);
  if (teamsView) teamsView->SetActive(teams);
  for (GameObject* c : {allContainer, teamAContainer, teamBContainer}) PlayerRow::ClearRows(c);
  GameController* gc = GameController::instance();
  if (!gc) return;
  std::vector<MatchCharacter*> players = gc->AllPlayersNotDublicated();
  // Stable, so players with equal kills keep their order and do not swap places between rebuilds.
  std::stable_sort(players.begin(), players.end(),
                   [](MatchCharacter* a, MatchCharacter* b) { return a->fragsCount > b->fragsCount; });
  PlayerDirectory* directory = PlayerDirectory::Current();
  net::NetSession& session = net::NetworkService::For(context()).session();
  for (MatchCharacter* c : players) {
    // In a team fight whoever is not in TeamA goes to the second list, a character without a team
    // included.
    GameObject* container = !teams ? allContainer : c->myTeam == TeamID::TeamA ? teamAContainer : teamBContainer;
    PlayerRow* row = PlayerRow::Create(context(), rowTemplate, container);
    if (!row) continue;
    row->Fill(*c);
    // Taken from the joining order, not from the place in this list: a top killer who joined third
    // is "#3" in the first row.
    const int displayId = JoinOrderDisplayId(c, players);
    if (row->idLabel) row->idLabel->text = "#" + std::to_string(displayId);
    std::string role;
    const bool hasRole = directory && directory->TryGetRole(*c, players, role);
    if (row->roleLabel) {
      row->roleLabel->gameObject().SetActive(hasRole);
      row->roleLabel->text = hasRole ? role : std::string();
    }
    if (row->crownMarker) row->crownMarker->SetActive(hasRole && IsCrownRole(role));
    // What follows is for the own row only.
    if (!c->isLocalPlayer()) continue;
    row->SetHighlighted(true);
    if (directory && c->ownerActor() != 0)
      if (const wire::PlayerInfo* owner = session.FindPlayer(c->ownerActor()))
        directory->SaveLocalPlayerToDirectory(owner->nickname, displayId);
  }
}

void PlayersListWidget::Listen() {
  PlayerDirectory* d = PlayerDirectory::Current();
  // Opening the list again with the same directory keeps the one subscription instead of adding a
  // second.
  if (d == listened_) return;
  StopListening();
  if (!d) return;
  listened_ = d;
  metaSub_ = d->MetaUpdated.Add([this] {
    if (isShown()) Rebuild();
  });
}

void PlayersListWidget::StopListening() {
  // Only a directory still registered is still there to unsubscribe from.
  if (listened_ && PlayerDirectory::Current() == listened_) listened_->MetaUpdated.Remove(metaSub_);
  listened_ = nullptr;
  metaSub_ = 0;
}

void PlayersListWidget::OnDestroy() { StopListening(); }

}  // namespace roost
