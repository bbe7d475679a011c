/*
 * Carries chat lines from the keyboard to the game window. A sent line goes as a remote call to
 * the same character's copy on every client, where it is cleaned and passed to AddLine. AddLine
 * stores it in the one registered copy, whichever copy received it, and pushes the texts to the
 * window. Update on that copy also follows the on-screen keyboard, and lines leave the list as
 * their time runs out.
 */
#include "rooms/chat_controller.h"

#include <algorithm>

#include "core/storage.h"
#include "match/game_controller.h"
#include "match/game_window_link.h"
#include "match/match_character.h"
#include "platform/engine/context.h"
#include "platform/engine/instance.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/net/net_view.h"
#include "platform/net/remote_method.h"
#include "platform/ui/ui_system.h"
#include "rooms/chat_text.h"

namespace roost {

ROOST_COMPONENT_IMPL(ChatController)

using net::CallInfo;
using net::Target;

void ChatController::Describe(TypeBuilder<ChatController>& t) {
  t.Method("OpenKeyboard", &ChatController::OpenKeyboard)
      .Rpc("AddMessage2RPC", &ChatController::AddMessage2RPC)
      .Rpc("AddMessageRPC", &ChatController::AddMessageRPC);
}

ChatController* ChatController::Instance() { return roost::Instance<ChatController>::Get(); }
ChatController* ChatController::Instance(Context& ctx) { return roost::Instance<ChatController>::Get(ctx); }

// A 10-character name leaves 34 characters. A name of 44 or more leaves 0, never a negative
// number, which Utf8Prefix would take as no limit at all.
int ChatController::MessageLimit(const std::string& playerName) {
  return std::max(0, kTypingLimit - Utf8Length(playerName));
}

MatchCharacter* ChatController::character() const { return gameObject().GetComponent<MatchCharacter>(); }

void ChatController::Start() {
  // Without a game window there is nowhere to show a chat.
  if (!GameWindowLink::Get()) {
    context().Destroy(this);
    return;
  }
  // Copies on other players' characters stay unregistered: they still receive calls, but their
  // lines end up in the registered chat.
  if (MatchCharacter* c = character(); c && c->isMine()) roost::Instance<ChatController>::Set(this);
}

void ChatController::OnDestroy() {
  roost::Instance<ChatController>::Clear(this);
  // The keyboard belongs to the UI system, so it is closed only if this copy opened it.
  if (keyboardOpen_) context().Get<UiSystem>().keyboard().Close();
}

// ---- sending -----------------------------------------------------------------------

void ChatController::AddMessage(const std::string& message) {
  if (message.empty()) return;
  MatchCharacter* me = character();
  if (!me || !me->view()) return;
  me->view()->RPC(this, "AddMessage2RPC", Target::All, message, StorageController::PlayerName(),
                  static_cast<int32_t>(me->myTeam));
}

void ChatController::AddSimpleMessage(const std::string& message, bool sync) {
  if (message.empty()) return;
  // A local line goes straight to AddLine and keeps its markup; a synced one passes through
  // SafeUserText on arrival.
  if (!sync) return AddLine(message);
  if (MatchCharacter* me = character(); me && me->view()) me->view()->RPC(this, "AddMessageRPC", Target::All, message);
}

void ChatController::OpenKeyboard() {
  keyboardOpen_ = context().Get<UiSystem>().keyboard().Open("", "Enter your message");
}

// ---- receiving -----------------------------------------------------------------------

void ChatController::AddMessage2RPC(std::string message, std::string, int32_t, const CallInfo& info) {
  // The line speaks for whoever the relay says sent it.
  GameController* gc = GameController::instance();
  // The character this copy sits on is tried first, then the game's players. Actor 0 matches
  // nobody, and a line without a matching character is dropped.
  MatchCharacter* sender = nullptr;
  if (MatchCharacter* c = character(); c && c->ownerActor() == info.sender && info.sender != 0) sender = c;
  if (!sender && gc)
    for (MatchCharacter* c : gc->AllPlayers())
      if (c->ownerActor() == info.sender && info.sender != 0) sender = c;
  if (!sender) return;
  const std::string name = SafeUserText(sender->playerInfo.name);
  // The name is cleaned before the limit is worked out, so markup in it does not use up characters
  // of the message.
  const std::string text = SafeUserText(message, MessageLimit(name));
  if (text.empty()) return;
  // Without a team or a game controller the hex stays empty, and ColoredName then makes the name
  // bold without a colour tag.
  const std::string hex =
      sender->myTeam == TeamID::None || !gc ? std::string() : ColorHex(gc->GetTemRelColor(sender->myTeam));
  AddLine(ColoredName(name, hex) + " : " + text);
}

void ChatController::AddMessageRPC(std::string message, const CallInfo& info) {
  // Plain lines come from the character's own player (its "joined" line).
  if (!info.fromOwner()) return;
  const std::string text = SafeUserText(message, kTypingLimit);
  if (!text.empty()) AddLine(text);
}

// Static because the receiving copy is often not the one that shows the chat. With no registered
// chat the line is lost.
void ChatController::AddLine(std::string text) {
  ChatController* chat = Instance();
  if (!chat) return;
  chat->ChatMessages.push_back({std::move(text), kLineSeconds});
  // One line comes in per call, so removing the oldest one is enough to get back to five.
  if (static_cast<int>(chat->ChatMessages.size()) > kMaxLines) chat->ChatMessages.erase(chat->ChatMessages.begin());
  chat->PushToWindow();
}

std::array<std::string, ChatController::kMaxLines> ChatController::GetChatStrings() const {
  std::array<std::string, kMaxLines> out;
  // Slots beyond the last line stay empty strings, which clears texts the window showed there
  // before.
  for (size_t i = 0; i < ChatMessages.size() && i < out.size(); ++i) out[i] = ChatMessages[i].text;
  return out;
}

void ChatController::PushToWindow() const {
  if (IGameWindow* w = GameWindowLink::Get()) w->SetChatStrings(GetChatStrings());
}

// ---- the frame -------------------------------------------------------------------------

void ChatController::Update() {
  if (Instance() == this && keyboardOpen_) {
    ScreenKeyboard& kb = context().Get<UiSystem>().keyboard();
    // A finished entry is sent; a keyboard that was hidden without finishing discards its text.
    // The flag is cleared in both cases, so one entry is not sent twice.
    if (kb.done()) {
      keyboardOpen_ = false;
      AddMessage(kb.text());
    } else if (!kb.visible()) {
      keyboardOpen_ = false;
    } else {
      const int limit = MessageLimit(StorageController::PlayerName());
      // The text is set again only when it is too long, not on every frame of typing.
      if (Utf8Length(kb.text()) > limit) kb.SetText(Utf8Prefix(kb.text(), limit));
    }
  }
  const float dt = context().time().deltaTime;
  bool changed = false;
  // Runs from the back, so an erase shifts only lines that have already been aged this frame.
  for (int i = static_cast<int>(ChatMessages.size()) - 1; i >= 0; --i) {
    ChatMessages[i].time_ -= dt;
    if (ChatMessages[i].time_ < 0.0f) {
      ChatMessages.erase(ChatMessages.begin() + i);
      changed = true;
    }
  }
  // Only removals need a push here; AddLine has already pushed new lines.
  if (changed) PushToWindow();
}

}  // namespace roost
