#pragma once
// The in-room chat. A copy sits on every character; the one on the local
// character is the chat of this client and holds the lines: at most five,
// oldest first, each shown for 30 seconds on the game window.
//
// Player lines arrive through AddMessage2RPC on the sender's own character.
// The name and team in the call are not trusted: they come from the
// character of the actor the relay stamped as sender, and the text loses
// its markup and is cut to the typing limit on arrival as well.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.h"

namespace roost {

namespace net {
struct CallInfo;
}
class MatchCharacter;

struct ChatMessage {
  std::string text;
  float time_ = 0.0f;  // seconds left
};

class ChatController : public Component {
  ROOST_COMPONENT(ChatController)
 public:
  static constexpr int kMaxLines = 5;
  static constexpr float kLineSeconds = 30.0f;
  // Name plus message stay within this many characters.
  static constexpr int kTypingLimit = 44;
  static void Describe(TypeBuilder<ChatController>& t);

  std::vector<ChatMessage> ChatMessages;

  // The chat of the local character, or null.
  static ChatController* Instance();
  static ChatController* Instance(Context& ctx);

  // Sends a player line from the local player to everyone.
  void AddMessage(const std::string& message);
  // A plain line, here only or (sync) to everyone.
  void AddSimpleMessage(const std::string& message, bool sync);
  void OpenKeyboard();
  // The five texts the game window shows: the lines, then empty slots.
  std::array<std::string, kMaxLines> GetChatStrings() const;
  // How many characters a message may have for a player of this name.
  static int MessageLimit(const std::string& playerName);

  // Remote calls.
  void AddMessage2RPC(std::string message, std::string playerName, int32_t team, const net::CallInfo& info);
  void AddMessageRPC(std::string message, const net::CallInfo& info);

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static void AddLine(std::string text);
  void PushToWindow() const;
  MatchCharacter* character() const;
  bool keyboardOpen_ = false;
};

}  // namespace roost
