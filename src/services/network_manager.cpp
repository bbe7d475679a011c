/*
 * Downloads the remote configuration text once per game and publishes it. The text and the flags
 * live in the context and not in the component, so they survive the manager. Start sends the
 * request; its answer stores the text and then raises ConfigsLoaded. A listener that comes later
 * reads LoadedDocument instead. RemoteAdsPause keeps a value and announces it in the same way.
 */
#include "services/network_manager.h"

#include "core/game_settings.h"
#include "platform/engine/context.h"
#include "platform/engine/instance.h"
#include "platform/engine/type_registry.h"
#include "platform/web/http_client.h"

namespace roost {

ROOST_COMPONENT_IMPL(NetworkManager)

void NetworkManager::Describe(TypeBuilder<NetworkManager>& t) {
  t.Field("configsUrl", &NetworkManager::configsUrl)
      .Field("requestTimeoutSeconds", &NetworkManager::requestTimeoutSeconds);
}

namespace {
struct ConfigsState {
  Event<const std::string&> loaded;
  bool have = false;
  std::string text;
  bool fetched = false;  // once per game, even when the manager is made again
};
ConfigsState& State() { return Context::Current().Get<ConfigsState>(); }
}  // namespace

NetworkManager* NetworkManager::instance() { return Instance<NetworkManager>::Get(); }
Event<const std::string&>& NetworkManager::ConfigsLoaded() { return State().loaded; }
const std::string* NetworkManager::LoadedDocument() { return State().have ? &State().text : nullptr; }

RemoteAdsPause& RemoteAdsPause::Current() { return Context::Current().Get<RemoteAdsPause>(); }
void RemoteAdsPause::Set(int s) {
  // The fields are set before the event is raised, so a listener that reads them sees the new
  // value.
  set = true;
  seconds = s;
  changed.Raise(s);
}

void NetworkManager::Awake() {
  if (NetworkManager* existing = instance(); existing && existing != this) {
    duplicate_ = true;
    context().Destroy(&gameObject());
    return;
  }
  Instance<NetworkManager>::Set(this);
  context().DontDestroyOnLoad(&gameObject());
}

void NetworkManager::Start() {
  // A duplicate is already on its way to destruction, but Start may still run on it, so it must
  // not send a request.
  if (duplicate_) return;
  ConfigsState& st = State();
  if (st.fetched) return;
  std::string url = configsUrl.empty() ? context().Get<GameSettings>().configsUrl : configsUrl;
  // Returns before the fetched flag is set, so a manager made later with an address can still
  // fetch.
  if (url.empty()) return;
  st.fetched = true;
  HttpRequest r;
  r.url = url;
  r.timeoutSeconds = requestTimeoutSeconds;
  r.maxBodyBytes = kMaxDocumentBytes;
  r.keepAcrossScenes = true;
  // The answer captures the context and not the component, since all it touches is the log and the
  // shared state.
  Context* ctx = &context();
  request_ = HttpClient::For(*ctx).Send(std::move(r), [ctx](const HttpResponse& a) {
    if (!a.ok()) {
      ctx->log().Warning(std::string("Remote configuration not loaded: ") + HttpResultName(a.result) + " (" + a.error +
                         ")");
      return;
    }
    ConfigsState& s = State();
    // Stored before the event is raised, so LoadedDocument already returns the text inside a
    // listener.
    s.have = true;
    s.text = a.body;
    s.loaded.Raise(s.text);
  });
}

void NetworkManager::OnDestroy() {
  // A duplicate has neither a request nor the registration, so there is nothing for it to undo.
  if (duplicate_) return;
  if (request_) HttpClient::For(context()).Cancel(request_);
  Instance<NetworkManager>::Clear(this);
}

}  // namespace roost
