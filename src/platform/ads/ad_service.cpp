/*
 * Keeps one ad service per context and supplies a local one that builds a full-screen card out of
 * UI elements. Both forms of Show pass through IsReady to Open, which makes the card and hands the
 * caller's callback to its AdCard component. From then on the card reports by itself, whether the
 * countdown runs out, it is closed or it is destroyed. The service holds the card weakly, and
 * while that reference is alive no second card opens.
 */
#include "platform/ads/ad_service.h"

#include <cmath>
#include <utility>

#include "platform/engine/context.h"
#include "platform/engine/layers.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_script.h"

namespace roost {

ROOST_COMPONENT_IMPL(AdCard)

namespace {

struct AdServiceSlot {
  std::unique_ptr<AdService> service;
};

GameObject* Element(Context& ctx, const char* name, GameObject* parent, vec2 at, vec2 size, vec2 pos = vec2(0.0f)) {
  GameObject* g = ui::CreateElement(ctx, name, parent);
  g->SetLayer(layer::UI);
  g->GetComponent<RectTransform>()->Place(at, size, pos);
  return g;
}

Text* Caption(GameObject* g, const std::string& s, float size, Color color = Color(1, 1, 1, 1)) {
  Text* t = g->AddComponent<Text>();
  t->text = s;
  t->fontSize = size;
  t->color = color;
  t->alignment = TextAnchor::MiddleCenter;
  // Labels let touches through, so the "X" does not take the press meant for the close button
  // beneath it.
  t->raycastTarget = false;
  t->bold = true;
  return t;
}

Image* Fill(GameObject* g, Color c, bool raycast = false) {
  Image* i = g->AddComponent<Image>();
  i->color = c;
  i->raycastTarget = raycast;
  return i;
}

// A hue for each card, so two cards in a row do not look the same.
Color Hue(int n) {
  // Each card turns the hue by 0.37 of the colour circle: card 0 sits at 0.13, card 1 at 0.50,
  // card 2 at 0.87 and card 3, wrapped past 1, at 0.24. Times 6, the whole part picks the sector
  // in the tables below.
  const float h = std::fmod(0.13f + 0.37f * static_cast<float>(n), 1.0f) * 6.0f;
  const float x = 1.0f - std::fabs(std::fmod(h, 2.0f) - 1.0f);
  const int i = static_cast<int>(h);
  const float r[] = {1, x, 0, 0, x, 1}, g[] = {x, 1, 1, x, 0, 0}, b[] = {0, 0, x, 1, 1, x};
  // Squeezes each channel from 0..1 into 0.35..0.90, which keeps the picture light enough for the
  // dark line of text on it.
  auto mix = [](float v) { return 0.35f + 0.55f * v; };
  return Color(mix(r[i % 6]), mix(g[i % 6]), mix(b[i % 6]), 1.0f);
}

std::string CountdownText(const std::string& prefix, float left) {
  // Rounded up, so 4.2 seconds left reads 5 and 0 appears only once the time is out.
  const int s = static_cast<int>(std::ceil(std::max(0.0f, left)));
  return prefix + std::to_string(s);
}

}  // namespace

AdService& AdService::For(Context& ctx) {
  AdServiceSlot& slot = ctx.Get<AdServiceSlot>();
  if (!slot.service) slot.service = std::make_unique<LocalAdService>(ctx);
  return *slot.service;
}

void AdService::Install(Context& ctx, std::unique_ptr<AdService> service) {
  // Replacing a service destroys the old one, so references taken earlier from For no longer hold.
  // Installing null makes the next For create a local service again.
  ctx.Get<AdServiceSlot>().service = std::move(service);
}

// ---- the local card -----------------------------------------------------------

LocalAdService::~LocalAdService() {
  // The card's result would reach a service that is gone.
  if (AdCard* c = card() ? card()->GetComponent<AdCard>() : nullptr) c->onResult = nullptr;
}

bool LocalAdService::IsReady(std::string_view placement) {
  if (card()) return false;  // one card at a time
  return !placement.empty() || interstitialsEnabled;
}

void LocalAdService::Show() {
  if (!IsReady()) return;
  Open(false, nullptr);
}

void LocalAdService::Show(std::string_view placement, std::function<void(AdResult)> onResult) {
  if (!IsReady(placement)) {
    // A refusal is reported from inside this call, so the callback can run before Show returns.
    if (onResult) onResult(AdResult::Failed);
    return;
  }
  Open(true, std::move(onResult));
}

GameObject* LocalAdService::card() const { return card_.get(); }

void LocalAdService::CloseCard() {
  if (AdCard* c = card() ? card()->GetComponent<AdCard>() : nullptr) c->Close();
}

void LocalAdService::Open(bool rewarded, std::function<void(AdResult)> onResult) {
  ContextScope scope(ctx_);
  GameObject* root = ui::CreateCanvas(ctx_, "AdCard", vec2(1280, 720), 1.0f, 1000);
  ctx_.DontDestroyOnLoad(root);
  GameObject* back = Element(ctx_, "Back", root, vec2(0.5f), vec2(0.0f));
  back->GetComponent<RectTransform>()->Stretch();
  Fill(back, Color(0.06f, 0.08f, 0.12f, 1.0f), true);  // takes every touch meant for what lies below
  const Color hue = Hue(shown_++);
  GameObject* picture = Element(ctx_, "Picture", back, vec2(0.5f, 0.52f), vec2(760, 380));
  Fill(picture, hue);
  // A sun and a hill: a picture, not a grey box.
  Fill(Element(ctx_, "Sun", picture, vec2(0.8f, 0.75f), vec2(110, 110)), Color(1.0f, 0.92f, 0.45f, 1.0f));
  Fill(Element(ctx_, "Hill", picture, vec2(0.5f, 0.0f), vec2(760, 120)),
       Color(hue.x * 0.55f, hue.y * 0.55f, hue.z * 0.55f, 1.0f));
  Caption(Element(ctx_, "Title", back, vec2(0.5f, 0.9f), vec2(900, 100)), "ROOST", 84);
  Caption(Element(ctx_, "Line", picture, vec2(0.5f, 0.5f), vec2(700, 80)),
          rewarded ? texts.rewardedLine : texts.interstitialLine, 40, Color(0.1f, 0.1f, 0.1f, 1));
  auto* c = root->AddComponent<AdCard>();
  c->rewarded = rewarded;
  c->countdownPrefix = rewarded ? texts.rewardIn : texts.closesIn;
  c->secondsLeft = countdownSeconds;
  c->onResult = std::move(onResult);
  c->countdown = Caption(Element(ctx_, "Countdown", back, vec2(0.5f, 0.14f), vec2(600, 60)),
                         CountdownText(c->countdownPrefix, countdownSeconds), 36, Color(1.0f, 0.95f, 0.76f, 1));
  GameObject* close = Element(ctx_, "CloseBtn", back, vec2(1, 1), vec2(90, 90), vec2(-24, -24));
  Fill(close, Color(0.91f, 0.34f, 0.29f, 1.0f), true);
  Caption(Element(ctx_, "X", close, vec2(0.5f), vec2(90, 90)), "X", 48);
  // The button holds the card weakly, so a click that comes after the component is gone does
  // nothing.
  Weak<AdCard> self(c);
  close->AddComponent<Button>()->onClick.Add([self] {
    if (AdCard* card = self.get()) card->Close();
  });
  card_ = root;
}

// ---- the card's countdown ---------------------------------------------------------

void AdCard::Update() {
  if (ended_) return;
  // Kept to see whether this frame crosses a whole second: going from 4.01 to 3.99 changes the
  // rounded-up value from 5 to 4, while 4.9 to 4.8 leaves it at 5.
  const float before = secondsLeft;
  secondsLeft -= context().time().unscaledDeltaTime;
  // The text changes once a second, not every frame.
  if (countdown && std::ceil(before) != std::ceil(secondsLeft))
    countdown->SetText(CountdownText(countdownPrefix, secondsLeft));
  if (secondsLeft <= 0.0f) End(AdResult::Finished);
}

void AdCard::Close() { End(rewarded && secondsLeft > 0.0f ? AdResult::Failed : AdResult::Finished); }

void AdCard::End(AdResult r) {
  if (ended_) return;
  // Set before Destroy and before the callback, so that neither OnDestroy nor another Close can
  // report a second time. The callback moves to a local first, as it must outlive the component
  // that held it, and onResult is cleared because a moved-from std::function has no specified
  // content.
  ended_ = true;
  std::function<void(AdResult)> report = std::move(onResult);
  onResult = nullptr;
  context().Destroy(&gameObject());
  if (report) report(r);
}

// A scene change or a closing game takes the card along: the video did not
// end, so it did not pay.
void AdCard::OnDestroy() {
  if (ended_) return;
  ended_ = true;
  if (std::function<void(AdResult)> report = std::move(onResult)) report(AdResult::Failed);
}

void RegisterAdTypes() { Types().Add<AdCard>(); }

}  // namespace roost
