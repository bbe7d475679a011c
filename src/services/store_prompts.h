#pragma once
// The main menu's widgets that act on the remote configuration document and
// the rate prompt: the update prompt, the cross-promotion banner, the list
// of other games and the rate-the-game prompt. Each starts hidden, and each
// shows only what a document (or the launch count) asks for.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "services/remote_sprite.h"

namespace roost {

class Image;
class Text;

// This platform's store page of the game: the iOS one on iOS, else the Android one.
std::string StorePageUrl(Context& ctx);

// Its first child is the update prompt, shown when the document names a
// newer version of this game for this platform. Also applies the
// document's ad pause.
class NewVersionChecker : public Component {
  ROOST_COMPONENT(NewVersionChecker)

 public:
  static void Describe(TypeBuilder<NewVersionChecker>& t);
  void OnConfigsLoaded(const std::string& jsonAppData);
  void OnUpdateBtn();
  void OnNoThanksBtn();
  GameObject* prompt() const;

  void Awake() override;
  void Start() override;

 private:
  Subscription sub_;
  bool handled_ = false;
};

class NewGameBanner : public Component {
  ROOST_COMPONENT(NewGameBanner)

 public:
  std::string gameId;
  std::string gameUrl;
  Image* previewImage = nullptr;
  Text* gameTitle = nullptr;
  GameObject* window = nullptr;
  static void Describe(TypeBuilder<NewGameBanner>& t);

  void OnConfigsLoaded(const std::string& jsonAppData);
  void OnTryBtn();
  void OnHideBtn();
  const RemoteSprite& preview() const { return preview_; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Hide();
  Subscription sub_;
  bool handled_ = false;
  RemoteSprite preview_;
};

// Buttons for the other published games, each opening its store page.
class AdsWidget : public Component {
  ROOST_COMPONENT(AdsWidget)

 public:
  std::string AdsBtnPrefab = "OtherGameButton";
  GameObject* container = nullptr;
  GameObject* window = nullptr;
  static void Describe(TypeBuilder<AdsWidget>& t);

  // Closed once: not shown again until the game restarts.
  static bool& dontShowOnThisSession();

  void OnConfigsLoaded(const std::string& jsonAppData);
  void Close();
  const std::vector<std::unique_ptr<RemoteSprite>>& icons() const { return icons_; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  Subscription sub_;
  bool handled_ = false;
  std::vector<std::unique_ptr<RemoteSprite>> icons_;
};

// Every askingLauchPeriod-th start of the main menu asks for a rating,
// until the player says never.
class ReviewGameWidget : public Component {
  ROOST_COMPONENT(ReviewGameWidget)

 public:
  GameObject* window = nullptr;
  int askingLauchPeriod = 5;
  static void Describe(TypeBuilder<ReviewGameWidget>& t);

  void OnYesBtn();
  void OnLaterBtn();
  void OnNeverBtn();

  void Awake() override;
  void Start() override;
};

}  // namespace roost
