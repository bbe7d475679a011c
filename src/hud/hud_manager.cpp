/*
 * Keeps the name labels over players and vehicles, and the damage numbers that rise from a hit. A
 * request for a label starts a sequence that waits until the match is ready, makes the label from
 * the prefab and adds it to huds; requests made while this object is inactive wait in pending
 * lists for OnEnable. Each LateUpdate drops labels whose subject is gone, places the others on the
 * canvas, moves overlapping ones apart and then advances the damage numbers. Those come from a
 * pool made in Awake and go back to it when their time is up.
 */
#include "hud/hud_manager.h"

#include <algorithm>
#include <charconv>

#include "character/character_motor.h"
#include "hud/player_ui_hud.h"
#include "match/game_controller.h"
#include "platform/engine/context.h"
#include "platform/engine/instance.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/net/net_view.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "rooms/chat_text.h"

namespace roost {

ROOST_COMPONENT_IMPL(HUDManager)

namespace {
// Where a label goes when its point is behind the camera.
constexpr float kOffScreen = -9900.0f;
}  // namespace

void HUDManager::Describe(TypeBuilder<HUDManager>& t) {
  t.Field("hudPrefab", &HUDManager::hudPrefab)
      .Field("textDmgPrefab", &HUDManager::textDmgPrefab)
      .Field("dmgTextColor", &HUDManager::dmgTextColor)
      .Field("canvas", &HUDManager::canvas)
      .Field("playerLabelHeight", &HUDManager::playerLabelHeight);
}

HUDManager* HUDManager::instance() { return Instance<HUDManager>::Get(); }

void HUDManager::Awake() {
  Instance<HUDManager>::Set(this);
  HudLink::Of(context()).overlays = this;
  damagePool_ = std::make_unique<ObjectPool>(context(), textDmgPrefab, &transform());
  damagePool_->Prewarm(kDamageTextPool);
  damageTexts_.reserve(16);
  spreadOrder_.reserve(32);
  spreadTaken_.reserve(32);
}

void HUDManager::Start() {
  if (!canvas) canvas = gameObject().GetComponentInParent<Canvas>();
  cam_ = Camera::main(context());
  // Players who joined before this point raise no event here; the first pass in UpdateLabels picks
  // them up.
  joined_ = Subscription(GameController::events().PlayerJoined, [this](MatchCharacter* p) { OnNewPlayerConnected(p); });
  left_ = Subscription(GameController::events().PlayerDisconnected,
                       [this](MatchCharacter* p) { OnNewPlayerDisonnected(p); });
}

void HUDManager::OnDestroy() {
  // The handlers capture this, so they must be gone before the object is.
  joined_.Reset();
  left_.Reset();
  HudLink& link = HudLink::Of(context());
  if (link.overlays == this) link.overlays = nullptr;
  Instance<HUDManager>::Clear(this);
}

Camera* HUDManager::Cam() {
  Camera* c = cam_.get();
  // The view may move to another camera (first and third person): take the
  // main one again only when ours went away.
  if (!c || !c->enabled() || !c->gameObject().activeInHierarchy()) {
    c = Camera::main(context());
    cam_ = c;
  }
  return c;
}

float HUDManager::ScaleFactor() const {
  const float s = canvas ? canvas->scaleFactor() : 1.0f;
  // Callers divide by the result, so a canvas that reports 0 or less counts as 1.
  return s > 0.0f ? s : 1.0f;
}

void HUDManager::Place(RectTransform* r, const vec3& world) {
  if (!r) return;
  Camera* cam = Cam();
  if (!cam) return;
  // Behind the camera the projection mirrors the point; send it away instead.
  if (cam->WorldToViewportPoint(world).z < 0.0f) {
    r->anchoredPosition = vec2(kOffScreen, kOffScreen);
    return;
  }
  const vec3 s = cam->WorldToScreenPoint(world);
  // Turns screen pixels into canvas units: at a scale factor of 2, the pixel (800, 600) becomes
  // (400, 300).
  r->anchoredPosition = vec2(s.x, s.y) / ScaleFactor();
}

// ---- labels ----------------------------------------------------------------

PlayerUIHUD* HUDManager::LabelOf(int32_t id) const {
  for (const auto& w : huds)
    if (PlayerUIHUD* h = w.get(); h && h->id == id) return h;
  return nullptr;
}

// Returns null, leaving nothing behind, when the prefab can't be made or has no PlayerUIHUD. A new
// label is in huds at once but has no target yet: the caller must set one before the next
// UpdateLabels, which destroys labels without a target.
PlayerUIHUD* HUDManager::MakeLabel(int32_t id, const std::string& name, TeamID team) {
  GameObject* g = context().Instantiate(hudPrefab, vec3(0.0f), mathf::kIdentity, &transform());
  if (!g) return nullptr;
  g->transform().SetLocalScale(vec3(1.0f));
  auto* h = g->GetComponent<PlayerUIHUD>();
  if (!h) {
    context().Destroy(g);
    return nullptr;
  }
  h->id = id;
  h->SetName(SafeUserText(name));
  if (GameController* gc = GameController::instance()) h->SetTeam(gc->GetTeamColor(team));
  huds.emplace_back(h);
  return h;
}

void HUDManager::OnNewPlayerConnected(MatchCharacter* player) {
  if (!player) return;
  if (!gameObject().activeInHierarchy()) {
    pendingPlayers_.emplace_back(player);
    return;
  }
  StartSequence(NewPlayerCrt(Weak<MatchCharacter>(player)));
}

void HUDManager::OnEnable() {
  // The lists are taken over before any sequence starts, so a request queued meanwhile goes into
  // an empty list and not into the one being walked.
  std::vector<Weak<MatchCharacter>> players = std::move(pendingPlayers_);
  std::vector<Weak<Component>> cars = std::move(pendingCars_);
  pendingPlayers_.clear();
  pendingCars_.clear();
  for (Weak<MatchCharacter>& p : players)
    if (p.get()) StartSequence(NewPlayerCrt(p));
  for (Weak<Component>& c : cars)
    if (c.get()) StartSequence(CarTeamIndicatorCrt(c));
}

Sequence HUDManager::NewPlayerCrt(Weak<MatchCharacter> player) {
  while (!GameController::instance() || !GameController::instance()->ourPlayer()) co_await NextFrame{};
  // The player may have left during the wait; the weak reference is then null, the cast gives null
  // and no label is made.
  auto* c = dynamic_cast<CharacterMotor*>(player.get());
  if (!c) co_return;
  // Our own character shows its health at the bottom of the screen instead.
  if (c == GameController::instance()->ourPlayer()) co_return;
  // The same player can arrive twice, from the join event and from the first pass in UpdateLabels.
  // The view id keeps it to one label.
  if (LabelOf(c->ViewId())) co_return;
  PlayerUIHUD* h = MakeLabel(c->ViewId(), c->playerInfo.name, c->myTeam);
  if (!h) co_return;
  h->player = c;
  h->forPlayer = true;
  h->owner = static_cast<const MatchCharacter*>(c);
  // A HudPivot child marks the exact spot. Without one the label stands above the character's
  // origin, the height growing with its scale: a playerLabelHeight of 2 at a scale of 1.5 gives 3.
  Transform* pivot = c->transform().Find("HudPivot");
  if (pivot)
    h->SetTarget(&pivot->gameObject(), vec3(0.0f));
  else
    h->SetTarget(&c->gameObject(), vec3(0.0f, playerLabelHeight * c->transform().localScale().y, 0.0f));
  // Starts hidden; UpdateLabels shows it once the character has been aimed at.
  h->gameObject().SetActive(false);
}

void HUDManager::OnNewPlayerDisonnected(MatchCharacter* player) {
  if (!player) return;
  for (size_t i = 0; i < huds.size(); ++i) {
    PlayerUIHUD* h = huds[i].get();
    // Matched by the owner pointer set in NewPlayerCrt, so vehicle labels, which are given no
    // owner there, are left to RemoveCarTeamIndicator.
    if (h && h->owner == player) {
      context().Destroy(&h->gameObject());
      huds.erase(huds.begin() + static_cast<long>(i));
      return;
    }
  }
}

void HUDManager::ShowHUDofPlayer(MatchCharacter& player, bool show) {
  if (PlayerUIHUD* h = LabelOf(player.ViewId()))
    if (h->gameObject().activeSelf() != show) h->gameObject().SetActive(show);
}

void HUDManager::CreateCarTeamIndicator(IHudVehicle& car) {
  // The interface can't be held weakly here, so the vehicle is kept as its Component and cast back
  // when the sequence resumes.
  auto* c = dynamic_cast<Component*>(&car);
  if (!c) return;
  if (!gameObject().activeInHierarchy()) {
    pendingCars_.emplace_back(c);
    return;
  }
  StartSequence(CarTeamIndicatorCrt(Weak<Component>(c)));
}

Sequence HUDManager::CarTeamIndicatorCrt(Weak<Component> carRef) {
  // The seat settles over the next frames (driver, ownership).
  for (int i = 0; i < 3; ++i) co_await NextFrame{};
  GameController* gc = GameController::instance();
  if (!gc || !gc->ourPlayer()) co_return;
  auto* car = dynamic_cast<IHudVehicle*>(carRef.get());
  // Ends when the vehicle was destroyed during the wait or already has a label under its view id.
  if (!car || LabelOf(car->HudViewId())) co_return;
  MatchCharacter* driver = car->HudDriver();
  PlayerUIHUD* h = MakeLabel(car->HudViewId(), driver ? driver->playerInfo.name : std::string("lol car"),
                             driver ? driver->myTeam : TeamID::None);
  if (!h) co_return;
  Transform* pivot = car->HudPivot();
  h->SetTarget(pivot ? &pivot->gameObject() : &carRef->gameObject(), vec3(0.0f));
  // UpdateLabels feeds health only to labels that have a player, so a vehicle's label goes without
  // the line.
  h->ShowHPLine(false);
}

void HUDManager::RemoveCarTeamIndicator(IHudVehicle& car) {
  const int32_t id = car.HudViewId();
  // The index moves on only when nothing was erased, because an erase shifts the next label into
  // the current slot.
  for (size_t i = 0; i < huds.size();) {
    PlayerUIHUD* h = huds[i].get();
    if (h && h->id == id) {
      context().Destroy(&h->gameObject());
      huds.erase(huds.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
}

void HUDManager::LateUpdate() {
  UpdateLabels();
  UpdateDamageTexts();
}

void HUDManager::UpdateLabels() {
  GameController* gc = GameController::instance();
  // Runs once, as soon as our player exists, to cover everyone already in the match. Players who
  // have a label by then are turned away in NewPlayerCrt.
  if (!initialized && gc && gc->ourPlayer()) {
    for (auto& p : gc->Players) OnNewPlayerConnected(p.get());
    initialized = true;
  }
  const float now = static_cast<float>(context().time().time);
  for (size_t i = 0; i < huds.size(); ++i) {
    PlayerUIHUD* h = huds[i].get();
    CharacterMotor* p = h ? h->player.get() : nullptr;
    // Drops a label that was destroyed elsewhere, lost its target or belongs to a player who is
    // gone. The loop stops after one removal, so the labels behind it keep their last position
    // until the next frame.
    if (!h || !h->target() || (h->forPlayer && !p)) {
      if (h) context().Destroy(&h->gameObject());
      huds.erase(huds.begin() + static_cast<long>(i));
      break;
    }
    if (p) {
      // A player's label shows only while the player is alive and for kAimedLabelSeconds after
      // last being aimed at. This is decided anew each frame and so overrides ShowHUDofPlayer.
      const bool show = p->IsAlive() && now - p->lastAtGunPointTime < kAimedLabelSeconds;
      if (h->gameObject().activeSelf() != show) h->gameObject().SetActive(show);
      if (!p->IsAlive()) continue;
      const float max = static_cast<float>(p->playerInfo.max_hp);
      h->UpdateHP_K(max > 0.0f ? p->HP() / max : 0.0f);
    }
    // Living players' labels are placed even while hidden, so they appear in the right spot when
    // shown.
    Place(h->rectTransform(), h->TargetPoint());
  }
  SpreadLabels();
}

// Moves overlapping labels apart by lifting the upper ones. With labels 40 high in one column at
// 100, 120 and 130, the first keeps 100, the second goes to 140 and the third is pushed to 140 and
// then to 180. Place sets every position afresh, so the lifts don't add up from frame to frame.
void HUDManager::SpreadLabels() {
  spreadOrder_.clear();
  for (size_t i = 0; i < huds.size(); ++i) {
    PlayerUIHUD* h = huds[i].get();
    RectTransform* r = h ? h->rectTransform() : nullptr;
    // The exact comparison works because Place writes this same constant for points behind the
    // camera.
    if (r && h->gameObject().activeSelf() && r->anchoredPosition.x != kOffScreen) spreadOrder_.push_back(i);
  }
  if (spreadOrder_.size() < 2) return;
  auto y = [this](size_t i) { return huds[i].get()->rectTransform()->anchoredPosition.y; };
  // The lower label is as a rule the nearer player's: it keeps its place.
  std::sort(spreadOrder_.begin(), spreadOrder_.end(), [&](size_t a, size_t b) { return y(a) < y(b); });
  spreadTaken_.clear();
  for (size_t i : spreadOrder_) {
    PlayerUIHUD* h = huds[i].get();
    RectTransform* r = h->rectTransform();
    // The name as drawn, not the label's wide frame, and the frame's height.
    float halfWidth = 0.5f * r->sizeDelta.x;
    // A name 60 wide in a frame 200 wide counts as 38 to each side instead of 100. Without a
    // measured name the frame's width stands.
    if (const float w = h->nameWidth(); w > 0.0f) halfWidth = std::min(halfWidth, 0.5f * w + 8.0f);
    const float height = r->sizeDelta.y;
    vec2 p = r->anchoredPosition;
    // Each push lifts the label over one placed label for good, so this ends.
    for (bool pushed = true; pushed;) {
      pushed = false;
      // Each entry holds left, bottom, right and top, with the position taken as the bottom
      // centre. Edges that merely touch don't overlap, so a label lifted onto another's top is
      // clear of it. The outer loop repeats because a lift may run into a rectangle checked
      // earlier.
      for (const vec4& q : spreadTaken_)
        if (p.x + halfWidth > q.x && p.x - halfWidth < q.z && p.y + height > q.y && p.y < q.w) {
          p.y = q.w;
          pushed = true;
        }
    }
    r->anchoredPosition = p;
    spreadTaken_.push_back(vec4(p.x - halfWidth, p.y, p.x + halfWidth, p.y + height));
  }
}

// ---- damage numbers ----------------------------------------------------------------

void HUDManager::ShowTextDamage(float dmg, const vec3& point) {
  if (!damagePool_) return;
  GameObject* g = damagePool_->Take(vec3(0.0f), mathf::kIdentity);
  if (!g) return;
  DamageText d;
  d.obj = g;
  d.rect = g->GetComponent<RectTransform>();
  // The number itself; a shadow copy may sit under it.
  Transform* value = g->transform().Find("Value");
  d.text = value ? value->gameObject().GetComponent<Text>() : g->GetComponentInChildren<Text>();
  d.group = g->GetComponent<CanvasGroup>();
  d.startedAt = context().time().time;
  // Pooled objects come back with the scale and opacity their last use ended with, so both are
  // reset here and below.
  g->transform().SetLocalScale(vec3(1.0f));
  char buf[32];
  // Writes the shortest form that reads back as the same float, such as 12.5 or 30. No terminator
  // is added, so the length comes from the returned pointer.
  auto res = std::to_chars(buf, buf + sizeof buf, dmg);
  const std::string_view number(buf, static_cast<size_t>(res.ptr - buf));
  // The outline copies under the number say the same.
  for (Transform* child : g->transform().children())
    if (auto* copy = child->gameObject().GetComponent<Text>()) copy->SetText(number);
  if (d.text) {
    d.text->SetText(number);
    d.text->color = dmgTextColor;
  }
  if (d.group) d.group->alpha = 1.0f;
  // The point is projected only once: the number rises from where the hit was on screen and does
  // not follow the world as the camera turns.
  Place(d.rect, point);
  if (d.rect) d.from = d.rect->anchoredPosition;
  damageTexts_.push_back(d);
}

Text* HUDManager::LastDamageText() const { return damageTexts_.empty() ? nullptr : damageTexts_.back().text; }

void HUDManager::UpdateDamageTexts() {
  const double now = context().time().time;
  // The rise is a share of the screen's height, converted to canvas units to match
  // anchoredPosition.
  const float rise = kDamageTextRise * static_cast<float>(context().screen().height) / ScaleFactor();
  for (size_t i = 0; i < damageTexts_.size();) {
    DamageText& d = damageTexts_[i];
    GameObject* g = d.obj.get();
    // Runs from 0 to 1 over kDamageTextSeconds. An object that no longer exists counts as
    // finished, so the code after the check can rely on it.
    const float t = g ? static_cast<float>((now - d.startedAt) / kDamageTextSeconds) : 1.0f;
    if (t >= 1.0f) {
      if (g) damagePool_->Return(g);
      damageTexts_.erase(damageTexts_.begin() + static_cast<long>(i));
      continue;
    }
    g->transform().SetLocalScale(vec3(mathf::Lerp(1.0f, kDamageTextEndScale, t)));
    if (d.rect) d.rect->anchoredPosition = d.from + vec2(0.0f, rise * t);
    // Worked out from the full opacity each frame, not from the last value, so the fade doesn't
    // depend on the frame rate. Without a group, only the number's own colour fades.
    const float alpha = mathf::Lerp(1.0f, kDamageTextEndAlpha, t);
    if (d.group)
      d.group->alpha = alpha;
    else if (d.text)
      d.text->color.w = dmgTextColor.w * alpha;
    ++i;
  }
}

}  // namespace roost
