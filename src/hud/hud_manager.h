#pragma once
// The labels that float over the other players while the local player aims
// at them and over occupied vehicles, and the damage numbers that rise from
// our hits. The numbers come from a pool made at creation and are animated
// here, so a burst of hits makes nothing new once the pool has grown to the
// most numbers that were ever up at once.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/identifiers.h"
#include "match/hud_link.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/life.h"
#include "platform/engine/pool.h"
#include "platform/engine/sequence.h"

namespace roost {

class Camera;
class Canvas;
class CanvasGroup;
class MatchCharacter;
class PlayerUIHUD;
class RectTransform;
class Text;

class HUDManager : public Component, public IHudOverlays {
  ROOST_COMPONENT(HUDManager)

 public:
  static constexpr int kDamageTextPool = 5;
  static constexpr float kDamageTextSeconds = 0.35f;
  static constexpr float kDamageTextEndScale = 1.4f;
  static constexpr float kDamageTextRise = 0.065f;  // of the screen height
  static constexpr float kDamageTextEndAlpha = 0.1f;
  // A label stays this long after the aim left its player.
  static constexpr float kAimedLabelSeconds = 0.13f;

  std::string hudPrefab = "PlayerUIHUD";
  std::string textDmgPrefab = "DamageText";
  Color dmgTextColor{1.0f, 0.84f, 0.25f, 1.0f};
  Canvas* canvas = nullptr;
  // Above a character's feet when it has no "HudPivot" child.
  float playerLabelHeight = 2.1f;
  static void Describe(TypeBuilder<HUDManager>& t);

  std::vector<Weak<PlayerUIHUD>> huds;
  bool initialized = false;

  static HUDManager* instance();

  // IHudOverlays
  void ShowTextDamage(float dmg, const vec3& point) override;
  void ShowHUDofPlayer(MatchCharacter& player, bool show) override;
  void CreateCarTeamIndicator(IHudVehicle& car) override;
  void RemoveCarTeamIndicator(IHudVehicle& car) override;

  PlayerUIHUD* LabelOf(int32_t id) const;
  // Damage numbers on screen now, and the pool they come from.
  int liveDamageTexts() const { return static_cast<int>(damageTexts_.size()); }
  const ObjectPool* damageTextPool() const { return damagePool_.get(); }
  // The text of the newest damage number on screen, or null.
  Text* LastDamageText() const;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  struct DamageText {
    Weak<GameObject> obj;
    RectTransform* rect = nullptr;
    Text* text = nullptr;
    CanvasGroup* group = nullptr;
    vec2 from{0.0f};
    double startedAt = 0.0;
  };

  void OnNewPlayerConnected(MatchCharacter* player);
  void OnNewPlayerDisonnected(MatchCharacter* player);
  Sequence NewPlayerCrt(Weak<MatchCharacter> player);
  Sequence CarTeamIndicatorCrt(Weak<Component> car);
  // Players and vehicles that came while the overlays were hidden (the player
  // dead, a result table up): their labels are made when the overlays show.
  std::vector<Weak<MatchCharacter>> pendingPlayers_;
  std::vector<Weak<Component>> pendingCars_;
  PlayerUIHUD* MakeLabel(int32_t id, const std::string& name, TeamID team);
  void UpdateLabels();
  // Labels that would cover each other (players standing together) are
  // moved up, one above the other, the lowest keeping its place.
  void SpreadLabels();
  void UpdateDamageTexts();
  void Place(RectTransform* r, const vec3& world);
  Camera* Cam();
  float ScaleFactor() const;

  std::unique_ptr<ObjectPool> damagePool_;
  std::vector<DamageText> damageTexts_;
  std::vector<size_t> spreadOrder_;  // kept, so spreading allocates nothing once grown
  std::vector<vec4> spreadTaken_;    // left, bottom, right, top of the labels placed
  Weak<Camera> cam_;
  Subscription joined_, left_;
};

}  // namespace roost
