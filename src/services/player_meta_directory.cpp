/*
 * Downloads a table of player names, numbers, roles and device ids, and answers which role to show
 * for a character. RequestFetch clears the table and fills it again from the answer, Update
 * repeats that at an interval, and SaveLocalPlayerToDirectory publishes the local player and then
 * downloads again. Entries are keyed by nickname and display number together, and TryGetRole
 * builds the same key from the session's player and the join order. MetaUpdated tells listeners
 * that the table may have changed.
 */
#include "services/player_meta_directory.h"

#include <random>

#include "core/game_settings.h"
#include "core/prefs.h"
#include "match/match_character.h"
#include "match/players_list_widget.h"
#include "platform/engine/context.h"
#include "platform/engine/instance.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/net/network_service.h"
#include "platform/ui/utf8.h"
#include "platform/web/http_client.h"
#include "services/player_meta_rows.h"

namespace roost {

ROOST_COMPONENT_IMPL(PlayerMetaDirectory)

void PlayerMetaDirectory::Describe(TypeBuilder<PlayerMetaDirectory>& t) {
  t.Field("serviceUrl", &PlayerMetaDirectory::serviceUrl)
      .Field("apiKey", &PlayerMetaDirectory::apiKey)
      .Field("defaultRole", &PlayerMetaDirectory::defaultRole)
      .Field("fetchOnAwake", &PlayerMetaDirectory::fetchOnAwake)
      .Field("refetchIntervalSeconds", &PlayerMetaDirectory::refetchIntervalSeconds)
      .Field("requestTimeoutSeconds", &PlayerMetaDirectory::requestTimeoutSeconds)
      .Method("RequestFetch", &PlayerMetaDirectory::RequestFetch);
}

namespace {

constexpr size_t kMaxAnswerBytes = 2u << 20;

// Accepts exactly 32 lowercase hexadecimal digits, the form deviceId() generates; anything else in
// the preferences is replaced by a new id.
bool IsDeviceId(const std::string& s) {
  if (s.size() != 32) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

bool SameNoCase(std::string_view a, std::string_view b) { return utf8::ToUpper(a) == utf8::ToUpper(b); }

// Finds the session's record of the player who owns a character. Null means no character, an owner
// number of 0, or a player the session does not know.
const wire::PlayerInfo* OwnerOf(const MatchCharacter* motor) {
  if (!motor || motor->ownerActor() == 0) return nullptr;
  return net::NetworkService::For(Context::Current()).session().FindPlayer(motor->ownerActor());
}

}  // namespace

PlayerMetaDirectory* PlayerMetaDirectory::Instance() { return ::roost::Instance<PlayerMetaDirectory>::Get(); }

void PlayerMetaDirectory::Awake() {
  if (PlayerMetaDirectory* existing = Instance(); existing && existing != this) {
    duplicate_ = true;
    context().Destroy(&gameObject());
    return;
  }
  ::roost::Instance<PlayerMetaDirectory>::Set(this);
  PlayerDirectory::Register(this);
  context().DontDestroyOnLoad(&gameObject());
  if (fetchOnAwake) {
    // Set to a time before the fetch, because the answer schedules the next download only when
    // nextFetch_ is not negative.
    nextFetch_ = context().time().time;
    RequestFetch();
  }
}

void PlayerMetaDirectory::OnDestroy() {
  // A duplicate never registered and sent nothing, so it must leave the real directory's
  // registrations alone.
  if (duplicate_) return;
  HttpClient& http = HttpClient::For(context());
  // Both answers capture this component, so they must not arrive after it is gone.
  if (download_) http.Cancel(download_);
  if (upload_) http.Cancel(upload_);
  PlayerDirectory::Unregister(this);
  ::roost::Instance<PlayerMetaDirectory>::Clear(this);
}

void PlayerMetaDirectory::Update() {
  // The fetch loop: the next download waits for the interval after the
  // previous one finished.
  if (nextFetch_ < 0.0 || download_ != 0 || refetchIntervalSeconds <= 0.5f) return;
  if (context().time().time >= nextFetch_) RequestFetch();
}

std::string PlayerMetaDirectory::BaseUrl() const {
  // Trailing slashes are removed because the request paths begin with one.
  std::string base = serviceUrl.empty() ? context().Get<GameSettings>().playerMetaUrl : serviceUrl;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

std::string PlayerMetaDirectory::Key() const {
  return apiKey.empty() ? context().Get<GameSettings>().playerMetaApiKey : apiKey;
}

// Shared by the download and the upload: the key goes out in both headers, and the request is kept
// when the scene changes.
void PlayerMetaDirectory::AddHeaders(HttpRequest& r) const {
  const std::string key = Key();
  r.headers.emplace_back("apikey", key);
  r.headers.emplace_back("Authorization", "Bearer " + key);
  r.timeoutSeconds = requestTimeoutSeconds;
  r.keepAcrossScenes = true;
}

const std::string& PlayerMetaDirectory::deviceId() {
  if (!deviceId_.empty()) return deviceId_;
  std::string stored = Prefs().GetString(kDeviceIdKey);
  if (IsDeviceId(stored)) return deviceId_ = stored;
  // Made at random for this install: nothing about the hardware goes out.
  std::random_device rd;
  static const char* hex = "0123456789abcdef";
  // The low four bits of each random number pick one digit, so 32 digits make a 128-bit id.
  for (int i = 0; i < 32; ++i) deviceId_ += hex[rd() & 15u];
  Prefs().SetString(kDeviceIdKey, deviceId_);
  // Flushed at once, so the id published under this name is still the same one after a restart.
  Prefs().Flush();
  return deviceId_;
}

void PlayerMetaDirectory::RequestFetch() {
  // Emptied before the answer arrives, so until then, and after a failed download, TryGetRole
  // gives the default role.
  roles_.clear();
  const std::string base = BaseUrl();
  if (base.empty()) {
    nextFetch_ = -1.0;  // no service: nothing asked, nothing shown, no loop
    return;
  }
  HttpClient& http = HttpClient::For(context());
  // A new fetch replaces one still under way, so download_ always refers to the latest request.
  if (download_) http.Cancel(download_);
  HttpRequest r;
  r.url = base + "/rest/v1/player_meta?select=nickname,role,display_id,device_id";
  r.maxBodyBytes = kMaxAnswerBytes;
  AddHeaders(r);
  ++downloadsSent_;
  download_ = http.Send(std::move(r), [this](const HttpResponse& a) {
    download_ = 0;
    // The interval counts from the answer and not from the request: an answer at 100 seconds with
    // an interval of 60 sets the next download for 160. A fetch made while the loop is off does
    // not start it.
    if (nextFetch_ >= 0.0) nextFetch_ = context().time().time + refetchIntervalSeconds;
    if (a.ok())
      Downloaded(a.body);
    else
      context().log().Info(std::string("Player directory not downloaded: ") + HttpResultName(a.result));
    // Raised after a failure too, because the table was cleared when the request was made and
    // listeners may still show old roles.
    MetaUpdated.Raise();
  });
}

// Folds the rows into one entry per name and number. Several rows can share a key, and the entry
// then records both the role and whether more than one device claims that key.
void PlayerMetaDirectory::Downloaded(const std::string& body) {
  std::vector<PlayerMetaRow> rows;
  if (!ParsePlayerMetaRows(body, rows)) {
    context().log().Info("Player directory answer is not a list of rows");
    return;
  }
  for (const PlayerMetaRow& row : rows) {
    if (TrimNickname(row.nickname).empty()) continue;
    Entry& e = roles_[PlayerMetaKey(row.nickname, row.display_id)];
    e.displayId = row.display_id;
    // A row without a role leaves an earlier one in place; among rows that have one, the last
    // wins, together with its device id.
    if (!row.role.empty()) {
      e.role = row.role;
      e.deviceId = row.device_id;
    }
    if (row.device_id.empty()) continue;
    // The first device seen becomes the claimant. Rows from devices A, A and B leave A as claimant
    // and mark the entry contested, and nothing later in the loop removes that mark.
    if (e.claimant.empty())
      e.claimant = row.device_id;
    else if (e.claimant != row.device_id)
      e.contested = true;
  }
}

// Publishes the local player's trimmed nickname, number and device id; a blank nickname or a
// missing service address means nothing is sent.
void PlayerMetaDirectory::SaveLocalPlayerToDirectory(const std::string& nickName, int displayId) {
  const std::string nick(TrimNickname(nickName));
  if (nick.empty()) return;
  // Once per session, and again only for a new nickname or number: the list
  // calls this on every rebuild, and every download rebuilds it.
  if (nick == uploadedNick_ && displayId == uploadedId_) return;
  const std::string base = BaseUrl();
  if (base.empty()) return;
  // Remembered before the answer is known, so a failed upload is not repeated on every rebuild,
  // only after the name or number changes.
  uploadedNick_ = nick;
  uploadedId_ = displayId;
  HttpClient& http = HttpClient::For(context());
  if (upload_) http.Cancel(upload_);
  HttpRequest r;
  r.method = "POST";
  r.url = base + "/rest/v1/player_meta";
  AddHeaders(r);
  r.headers.emplace_back("Content-Type", "application/json");
  // In a PostgREST interface this header makes the insert merge into an existing row instead of
  // failing on a duplicate key.
  r.headers.emplace_back("Prefer", "resolution=merge-duplicates");
  r.body = PlayerMetaUploadBody(nick, displayId, deviceId());
  r.maxBodyBytes = 64u << 10;
  ++uploadsSent_;
  upload_ = http.Send(std::move(r), [this](const HttpResponse& a) {
    upload_ = 0;
    if (!a.ok()) {
      context().log().Info(std::string("Player directory upload failed: ") + HttpResultName(a.result));
      return;
    }
    // Downloads again so that the local table takes in the row just sent.
    RequestFetch();
  });
}

// True when the session knows the owner and the nickname it holds equals the name on the
// character, ignoring case. A true result also means OwnerOf found a player, which TryGetRole
// relies on.
bool PlayerMetaDirectory::IsPlayerVerified(const MatchCharacter* motor) {
  const wire::PlayerInfo* owner = OwnerOf(motor);
  return owner && SameNoCase(owner->nickname, motor->playerInfo.name);
}

int PlayerMetaDirectory::GetJoinOrderDisplayId(const MatchCharacter* motor,
                                               const std::vector<MatchCharacter*>& allInRoom) {
  return PlayersListWidget::JoinOrderDisplayId(motor, allInRoom);
}

bool PlayerMetaDirectory::TryGetDisplayIdOverride(const MatchCharacter* motor,
                                                  const std::vector<MatchCharacter*>& allInRoom, int& id) {
  // The override is simply the join order number, so this always succeeds and every caller gets
  // the same number the role lookup uses.
  id = GetJoinOrderDisplayId(motor, allInRoom);
  return true;
}

// Returns false when the character's name does not match its owner or the nickname is blank.
// Otherwise it returns true, with either the role from the table or the default one.
bool PlayerMetaDirectory::TryGetRole(const MatchCharacter& character, const std::vector<MatchCharacter*>& allInRoom,
                                     std::string& role) {
  // Filled in first, so the caller has a usable role on every return, including the false ones.
  role = defaultRole;
  if (!IsPlayerVerified(&character)) return false;
  const wire::PlayerInfo* owner = OwnerOf(&character);
  if (TrimNickname(owner->nickname).empty()) return false;
  // Uses the session's nickname, not the name on the character, with the join order number; this
  // has to match the key built in Downloaded.
  auto it = roles_.find(PlayerMetaKey(owner->nickname, GetJoinOrderDisplayId(&character, allInRoom)));
  if (it == roles_.end() || it->second.role.empty()) return true;
  const Entry& e = it->second;
  // The role belongs to one device. It shows only when that device is the
  // one that published this name and number, and no other device did; the
  // own row shows it only on that very device.
  const bool ownedByPublisher = !e.deviceId.empty() && !e.contested && e.claimant == e.deviceId;
  // For other players' characters this is true without a comparison; only the local character is
  // checked against this install's id.
  const bool mineMatches = !character.isMine() || e.deviceId == deviceId();
  if (ownedByPublisher && mineMatches) role = e.role;
  return true;
}

}  // namespace roost
