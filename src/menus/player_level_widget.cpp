/*
 * Listens for changes of experience and of the coin balance and answers both with the same full
 * redraw. Redraw reads its values afresh from the data model and the store, so the handlers carry
 * no state.
 */
#include "menus/player_level_widget.h"

#include <algorithm>

#include "core/data_model.h"
#include "core/storage.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace roost {

ROOST_COMPONENT_IMPL(PlayerLevelWidget)

void PlayerLevelWidget::Describe(TypeBuilder<PlayerLevelWidget>& t) {
  t.Field("levelLabel", &PlayerLevelWidget::levelLabel)
      .Field("expBar", &PlayerLevelWidget::expBar)
      .Field("expLabel", &PlayerLevelWidget::expLabel)
      .Field("coinsLabel", &PlayerLevelWidget::coinsLabel);
}

float PlayerLevelWidget::BarFill(int exp, int threshold) {
  // A threshold of zero or less gives a full bar and avoids the division. Otherwise 50 of 200
  // gives 0.25, and 250 of 200 is held at 1.
  if (threshold <= 0) return 1.0f;
  return std::clamp(static_cast<float>(exp) / static_cast<float>(threshold), 0.0f, 1.0f);
}

void PlayerLevelWidget::Start() {
  expSub_ = StatisticsManager::ExpChanged().Add([this] { Redraw(); });
  coinsSub_ = LocalStore::CurrencyBalanceChanged().Add([this](int) { Redraw(); });
  Redraw();
}

void PlayerLevelWidget::OnDestroy() {
  // The handlers capture this, so they must go with the widget. An id of 0 means Start has not
  // subscribed.
  if (expSub_) StatisticsManager::ExpChanged().Remove(expSub_);
  if (coinsSub_) LocalStore::CurrencyBalanceChanged().Remove(coinsSub_);
}

void PlayerLevelWidget::Redraw() {
  const int exp = DataModel::PlayerExp();
  const int threshold = DataModel::CurrentLevelMaxExp();
  if (levelLabel) levelLabel->text = std::to_string(DataModel::PlayerLevelIndex());
  if (expBar) expBar->fillAmount = BarFill(exp, threshold);
  if (expLabel) expLabel->text = std::to_string(exp) + " / " + std::to_string(threshold);
  if (coinsLabel) coinsLabel->text = std::to_string(std::max(0, LocalStore::currencyBalance()));
}

}  // namespace roost
