/*
 * Listen attaches OnDamaged to the local player's motor, and each hurt either adds an arrow to the
 * ring or starts the flash. LateUpdate then turns the ring, fades and retires the arrows, and
 * steps the flash. Arrows keep their angle relative to the ring, so rotating this one transform
 * moves them together.
 */
#include "hud/damage_fx_widget.h"

#include <cmath>

#include "character/character_motor.h"
#include "match/game_controller.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/net/net_view.h"
#include "platform/net/network_service.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"

namespace roost {

ROOST_COMPONENT_IMPL(DamageFXWidget)

namespace {
// The z rotation, degrees counter-clockwise, that turns the screen's up into
// the direction (x, y).
float AngleOfUp(float x, float y) { return std::atan2(-x, y) * mathf::kRad2Deg; }

// Maps into [-180, 180): 270 becomes fmod(450, 360) = 90, then -90. fmod keeps the sign of its
// dividend, hence the added turn for negative results.
float Wrap180(float a) {
  a = std::fmod(a + 180.0f, 360.0f);
  if (a < 0.0f) a += 360.0f;
  return a - 180.0f;
}
}  // namespace

void DamageFXWidget::Describe(TypeBuilder<DamageFXWidget>& t) {
  t.Field("fxPrefab", &DamageFXWidget::fxPrefab).Field("rangeDmgFXImg", &DamageFXWidget::rangeDmgFXImg);
}

void DamageFXWidget::Awake() {
  pool_ = std::make_unique<ObjectPool>(context(), fxPrefab, &transform());
  // One over the cap: the newest arrow comes up before the oldest goes.
  pool_->Prewarm(kMaxArrows + 1);
  FXList.reserve(kMaxArrows + 1);
}

void DamageFXWidget::Start() {
  // The player may have been created before this widget started; the subscription below covers
  // those created later.
  if (GameController* gc = GameController::instance()) Listen(gc->ourPlayer());
  created_ = Subscription(GameController::events().OurPlayerCreated, [this](MatchCharacter* p) { Listen(p); });
  if (rangeDmgFXImg) rangeDmgFXImg->gameObject().SetActive(false);
}

void DamageFXWidget::OnDestroy() {
  created_.Reset();
  StopListening();
}

void DamageFXWidget::StopListening() {
  if (CharacterMotor* old = ourPlayer.get(); old && damagedSub_) old->DamagedBySomeone.Remove(damagedSub_);
  damagedSub_ = 0;
  ourPlayer.Reset();
}

void DamageFXWidget::Listen(MatchCharacter* player) {
  auto* c = dynamic_cast<CharacterMotor*>(player);
  // Being told of the same player twice must not add a second handler, or one hurt would give two
  // arrows.
  if (!c || c == ourPlayer.get()) return;
  StopListening();
  ourPlayer = c;
  damagedSub_ = c->DamagedBySomeone.Add([this](int32_t fromWhom) { OnDamaged(fromWhom); });
}

void DamageFXWidget::OnDamaged(int32_t fromWhom) {
  CharacterMotor* me = ourPlayer.get();
  if (!me) return;
  net::NetView* attacker = fromWhom > 0 ? net::NetworkService::For(context()).FindView(fromWhom) : nullptr;
  if (!attacker) {
    // Nothing to point at: flash the whole screen.
    if (rangeDmgFXImg) {
      rangeDmgFXImg->gameObject().SetActive(true);
      rangeDmgFXImg->color = Color(1.0f, 1.0f, 1.0f, 0.0f);
    }
    flashing_ = true;
    flashStartedAt_ = context().time().time;
    return;
  }
  TurnWithPlayer();  // the player may have turned since the last frame
  const vec3 local = me->transform().InverseTransformPoint(attacker->gameObject().transform().position());
  GameObject* g = pool_->Take(transform().position(), mathf::kIdentity);
  if (!g) return;
  g->transform().SetLocalPosition(vec3(0.0f));
  g->transform().SetLocalScale(vec3(1.0f));
  Arrow a;
  a.obj = g;
  a.group = g->GetComponent<CanvasGroup>();
  a.bornAt = context().time().time;
  // On screen the arrow points at (x, z) of the attacker as the player
  // stands now; inside the ring that is less the ring's own turn.
  a.localAngle = Wrap180(AngleOfUp(local.x, local.z) - ringAngle_);
  g->transform().SetLocalEulerAngles(vec3(0.0f, 0.0f, a.localAngle));
  if (a.group) a.group->alpha = 1.0f;
  FXList.push_back(a);
  if (static_cast<int>(FXList.size()) > kMaxArrows) {
    if (GameObject* old = FXList.front().obj.get()) pool_->Return(old);
    FXList.erase(FXList.begin());
  }
}

// Undoes the subtraction in OnDamaged: an attacker straight to the right is at -90, is stored as
// -120 while the ring stands at 30, and comes out as -90 again.
float DamageFXWidget::ScreenAngleOf(const Arrow& a) const { return Wrap180(ringAngle_ + a.localAngle); }

void DamageFXWidget::LateUpdate() {
  TurnWithPlayer();
  const double now = context().time().time;
  for (size_t i = 0; i < FXList.size();) {
    Arrow& a = FXList[i];
    GameObject* g = a.obj.get();
    // An arrow whose object has been destroyed counts as expired, so its entry is dropped without
    // being returned to the pool.
    const float t = g ? static_cast<float>((now - a.bornAt) / kArrowSeconds) : 1.0f;
    if (t >= 1.0f) {
      if (g) pool_->Return(g);
      FXList.erase(FXList.begin() + static_cast<long>(i));
      // The erase moved the next arrow into slot i, so i stays put.
      continue;
    }
    if (a.group) a.group->alpha = 1.0f - t;
    ++i;
  }
  UpdateFlash();
}

void DamageFXWidget::TurnWithPlayer() {
  CharacterMotor* me = ourPlayer.get();
  if (!me) return;
  const vec3 f = me->transform().forward();
  // Looking straight up or down gives no heading, so the ring keeps its last angle.
  if (std::fabs(f.x) + std::fabs(f.z) < 1e-6f) return;
  // The ring turns against the player: facing +z gives a half turn (-180) and facing +x gives -90,
  // so a quarter turn to the right moves the arrows a quarter counter-clockwise.
  ringAngle_ = AngleOfUp(f.x, -f.z);
  transform().SetLocalEulerAngles(vec3(0.0f, 0.0f, ringAngle_));
}

void DamageFXWidget::UpdateFlash() {
  if (!flashing_) return;
  const float t = static_cast<float>(context().time().time - flashStartedAt_);
  float alpha = 0.0f;
  // Alpha rises and falls in a triangle: 0.5 at 0.15 s, 1 at 0.3 s, 0.5 again at 0.45 s, and the
  // flash ends at 0.6 s.
  if (t < kFlashHalfSeconds)
    alpha = t / kFlashHalfSeconds;
  else if (t < 2.0f * kFlashHalfSeconds)
    alpha = 1.0f - (t - kFlashHalfSeconds) / kFlashHalfSeconds;
  else
    flashing_ = false;
  if (!rangeDmgFXImg) return;
  rangeDmgFXImg->color.w = alpha;
  if (!flashing_) rangeDmgFXImg->gameObject().SetActive(false);
}

}  // namespace roost
