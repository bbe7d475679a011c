/*
 * Runs each character's hold on one sandbox object. The owning peer checks the rules and sends an
 * RPC; the handlers end in Hold or Release, which set up and clear the held object, selection
 * point and line together. While something is held, Update on the owning peer eases the selection
 * point, with the object parented to it, toward a spot fixed relative to the muzzle; other peers
 * just move the line's end to the object. Awake has to run first, as it supplies the pivot that
 * the rest use unchecked.
 */
#include "sandbox/player_inventary_manager.h"

#include <algorithm>
#include <vector>

#include "character/character_motor.h"
#include "core/game_config.h"
#include "core/localization.h"
#include "hud/game_window.h"
#include "match/arena_script.h"
#include "match/game_controller.h"
#include "menus/game_message_logger.h"
#include "platform/engine/context.h"
#include "platform/engine/instance.h"
#include "platform/engine/object.h"
#include "platform/engine/time.h"
#include "platform/engine/type_registry.h"
#include "platform/input/input.h"
#include "platform/net/net_view.h"
#include "platform/net/network_service.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "sandbox/inventory_object.h"
#include "sandbox/sandbox_sounds.h"
#include "weapons/player_weapon_manager.h"

namespace roost {

ROOST_COMPONENT_IMPL(InventoryConnectionLine)
ROOST_COMPONENT_IMPL(PlayerInventaryManager)

// ---- the line ----------------------------------------------------------------------------------

void InventoryConnectionLine::Describe(TypeBuilder<InventoryConnectionLine>& t) {
  t.Field("lineRenderer", &InventoryConnectionLine::lineRenderer);
}

// Copies the position once and does not follow the transform, so Update has to call this again
// each frame.
void InventoryConnectionLine::SetEndPos(const Transform& point) { endPos = point.position(); }

void InventoryConnectionLine::Show(bool on) { gameObject().SetActive(on); }

// Starts at the muzzle given in startPos, or at the line's own position once that object is gone.
// The renderer is brought to exactly two points first, because indices 0 and 1 are written next.
void InventoryConnectionLine::LateUpdate() {
  if (!lineRenderer) return;
  const vec3 start = startPos.get() ? startPos.get()->transform().position() : transform().position();
  if (lineRenderer->positionCount() != 2) lineRenderer->positions.assign(2, vec3(0.0f));
  lineRenderer->SetPosition(0, start);
  lineRenderer->SetPosition(1, endPos);
}

// ---- the manager -------------------------------------------------------------------------------

void PlayerInventaryManager::Describe(TypeBuilder<PlayerInventaryManager>& t) {
  // The RPC calls below name their handlers by these strings, so a renamed entry must be changed
  // at its callers too.
  t.Field("connectionLine", &PlayerInventaryManager::connectionLine)
      .Rpc("ItemSelectedRPC", &PlayerInventaryManager::ItemSelectedRPC)
      .Rpc("DecelectItemRPC", &PlayerInventaryManager::DecelectItemRPC)
      .Rpc("RemoveObject", &PlayerInventaryManager::RemoveObject)
      .Rpc("UpdStateOnNew", &PlayerInventaryManager::UpdStateOnNew);
}

PlayerInventaryManager* PlayerInventaryManager::Local(Context& ctx) {
  GameController* gc = GameController::instance(ctx);
  MatchCharacter* me = gc ? gc->ourPlayer() : nullptr;
  return me ? me->gameObject().GetComponent<PlayerInventaryManager>() : nullptr;
}

bool PlayerInventaryManager::IsItemPlacementAllowed() { return GameConfigData::instance().IsItemPlacementAllowed(); }

net::NetView* PlayerInventaryManager::view() const { return gameObject().GetComponent<net::NetView>(); }
CharacterMotor* PlayerInventaryManager::motor() const { return gameObject().GetComponent<CharacterMotor>(); }
// Without a NetView this is false, so the owner-only actions refuse.
bool PlayerInventaryManager::isMine() const {
  net::NetView* v = view();
  return v && v->isMine();
}
// Turns null by itself when the object is destroyed, which Update relies on to notice a lost item.
InventoryObject* PlayerInventaryManager::held() const { return currentItemObject.get(); }
Transform* PlayerInventaryManager::point() const {
  GameObject* g = selectionPoint.get();
  return g ? &g->transform() : nullptr;
}

void PlayerInventaryManager::Awake() {
  // The pivot in front of the chest that creations start from, and the
  // holding line: made here when the character does not author them.
  if (!itemPivotContainer) {
    GameObject* p = context().CreateObject("ItemPivot", &transform());
    p->transform().SetLocalPosition(vec3(0.0f, 1.2f, 2.0f));
    itemPivotContainer = &p->transform();
  }
  if (!connectionLine) {
    GameObject* l = context().CreateObject("InventoryConnectionLine", &transform());
    LineRenderer* lr = l->AddComponent<LineRenderer>();
    lr->startWidth = lr->endWidth = 0.04f;
    lr->startColor = Color(0.3f, 0.9f, 1.0f, 1.0f);
    lr->endColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    connectionLine = l->AddComponent<InventoryConnectionLine>();
    connectionLine->lineRenderer = lr;
    // Hidden until Hold shows it.
    l->SetActive(false);
  }
}

void PlayerInventaryManager::Start() {
  if (GameController* gc = GameController::instance(context())) {
    Weak<PlayerInventaryManager> self(this);
    // A newcomer missed the RPC that began this hold, so the holder's peer sends it again. It goes
    // to all the others, not just the newcomer; for those who already know, Hold meets the same
    // object and only refreshes its point and distance.
    joinSub_ = gc->events().PlayerJoined.Add([self](MatchCharacter*) {
      PlayerInventaryManager* m = self.get();
      if (!m || !m->held()) return;
      net::NetView* item = m->held()->gameObject().GetComponent<net::NetView>();
      if (m->view() && item && m->isMine())
        m->view()->RPC("UpdStateOnNew", net::Target::Others, item->viewID, m->held()->transform().position());
    });
  }
  if (CharacterMotor* c = motor()) {
    Weak<PlayerInventaryManager> self(this);
    // Only the owning peer reacts to the crash; its RPC then makes the others let go.
    crashSub_ = c->PlayerCrashed.Add([self](CharacterMotor*) {
      if (PlayerInventaryManager* m = self.get(); m && m->isMine()) m->DeselectCurrentItem();
    });
  }
}

// Cleans up on this peer alone, without an RPC. An id of -1 means Start never subscribed. The held
// object is unparented before the selection point is destroyed, so it does not go down with it.
// The point has no parent of its own and has to be destroyed explicitly.
void PlayerInventaryManager::OnDestroy() {
  if (GameController* gc = GameController::instance(context()); gc && joinSub_ >= 0)
    gc->events().PlayerJoined.Remove(joinSub_);
  if (CharacterMotor* c = motor(); c && crashSub_ >= 0) c->PlayerCrashed.Remove(crashSub_);
  if (InventoryObject* o = held()) {
    o->transform().SetParent(nullptr, true);
    o->Deselect(0);
  }
  if (GameObject* p = selectionPoint.get()) context().Destroy(p);
}

// Looked up afresh on each call, so after a weapon change the carry is measured from the new
// pivot.
Transform* PlayerInventaryManager::Muzzle() const {
  if (auto* w = gameObject().GetComponent<PlayerWeaponManager>())
    if (Transform* t = w->FirstBulletPivot()) return t;
  return itemPivotContainer;
}

// ---- creating ----------------------------------------------------------------------------------

namespace {

// Works on templates and on live objects alike, so MakeRoomFor can use it both for the request and
// for the count.
bool IsZombieTemplate(const GameObject& g) { return g.GetComponentByTypeName("ZombieAI") != nullptr; }

void ShowLimit(const std::string& text) { GameMessageLogger::Log(text); }

}  // namespace

// Decides whether one more object may be made, and may ask for an old one to go. Zombies are
// refused outright at five and never replaced. Vehicles are counted against their own limit, the
// rest against the object limit. At a limit, a random unheld object of that kind is given up; if
// there is none, the player gets a message and the result is false.
bool PlayerInventaryManager::MakeRoomFor(InventoryObject* item) {
  Context& ctx = context();
  ArenaScript* arena = ArenaScript::instance();
  const int maxObjects = arena ? arena->maxInvObjectsCount : 100;
  const int maxVehicles = arena ? arena->maxVehiclesCount : 10;
  // Needs a non-empty list, which both callers check. The call goes to everyone because only the
  // peer that owns the object will destroy it. Nothing waits for that, so the new object can
  // appear before the old one is gone.
  auto removeOneOf = [&](std::vector<InventoryObject*>& free) {
    InventoryObject* pick = free[static_cast<size_t>(ctx.random().Range(0, static_cast<int>(free.size())))];
    if (net::NetView* v = pick->gameObject().GetComponent<net::NetView>())
      view()->RPC("RemoveObject", net::Target::All, v->viewID);
  };
  if (IsZombieTemplate(item->gameObject())) {
    int zombies = 0;
    for (InventoryObject* o : ctx.FindObjectsOfType<InventoryObject>())
      if (IsZombieTemplate(o->gameObject())) ++zombies;
    if (zombies >= kMaxZombies) {
      ShowLimit("too many zombies");
      return false;
    }
  }
  if (item->category == InventoryCategoryType::Vehicles) {
    std::vector<InventoryCarObject*> cars = ctx.FindObjectsOfType<InventoryCarObject>();
    if (static_cast<int>(cars.size()) < maxVehicles) return true;
    std::vector<InventoryObject*> free;
    // A car that is held or already breaking is not offered for removal.
    for (InventoryCarObject* c : cars)
      if (!c->isSelected() && !c->isBreaking) free.push_back(c);
    if (free.empty()) {
      ShowLimit(LocalizatioManager::GetStringByKey("too_many_vehicles"));
      return false;
    }
    removeOneOf(free);
    return true;
  }
  std::vector<InventoryObject*> all = ctx.FindObjectsOfType<InventoryObject>();
  if (static_cast<int>(all.size()) < maxObjects) return true;
  std::vector<InventoryObject*> free;
  for (InventoryObject* o : all)
    if (!o->isSelected() && !dynamic_cast<InventoryCarObject*>(o)) free.push_back(o);
  if (free.empty()) {
    ShowLimit(LocalizatioManager::GetStringByKey("too_many_objects"));
    return false;
  }
  removeOneOf(free);
  return true;
}

bool PlayerInventaryManager::CreateItem(InventoryObject* item) {
  if (!item || !isMine() || !IsItemPlacementAllowed()) return false;
  if (InventoryObject* h = held(); h && h->isSelected()) return false;
  // Comes after the other refusals because it can remove somebody's object.
  if (!MakeRoomFor(item)) return false;
  Context& ctx = context();
  vec3 pos = itemPivotContainer->position();
  quat rot = itemPivotContainer->rotation();
  // Zombies and flagged items are put on the ground below the pivot, searched for up to 250 units
  // down. They are never placed lower than the character's own position: with ground at 0 and the
  // character at 2, the height is 2. If nothing is hit, the pivot's height stays.
  if (IsZombieTemplate(item->gameObject()) || item->raycastGroundForSpawnPoint) {
    RaycastHit hit;
    if (PhysicsWorld::Of(ctx).Raycast(pos, vec3(0, -1, 0), hit, 250.0f, layermask::DefaultRaycastLayers,
                                      QueryTriggers::Ignore)) {
      pos = hit.point;
      pos.y = std::max(pos.y, transform().position().y);
    }
  }
  // Deep objects start half their depth further on, vehicles turned to the
  // right: both decided before the object exists, so its body starts there.
  const vec3 size = item->Size();
  // A depth of 8 moves the start 4 units further along the pivot's forward; a depth of 3 or less
  // leaves it alone.
  if (size.z > kCreateDistance) pos += itemPivotContainer->forward() * (size.z * 0.5f);
  if (item->category == InventoryCategoryType::Vehicles) rot = mathf::AngleAxis(90.0f, mathf::kUp) * rot;
  net::NetworkService& net = net::NetworkService::For(ctx);
  GameObject* made = net.Instantiate(item->prefabName(), pos, rot);
  InventoryObject* obj = made ? made->GetComponent<InventoryObject>() : nullptr;
  // A prefab that yields no InventoryObject is of no use here, so whatever was made is destroyed
  // again through the network service.
  if (!obj) {
    ctx.log().Warning("Sandbox: '" + item->prefabName() + "' could not be made");
    if (made) net.Destroy(made);
    return false;
  }
  distanceToSelectedItem = kCreateDistance;
  lastCreated = obj;
  SandboxSounds::Play(ctx, SandboxSounds::kPlace, made->transform().position());
  // Release acts on the held object, so the new one is put in that slot just to be deselected.
  // This happens on this peer only, with no RPC.
  if (obj->shouldDeselectAfterCreation) {
    currentItemObject = obj;
    Release(view()->viewID);
  } else {
    net::NetView* v = made->GetComponent<net::NetView>();
    // The object's own position serves as the hit point, so Hold takes the carry direction and
    // distance from where it was made.
    view()->RPC("ItemSelectedRPC", net::Target::All, v->viewID, view()->viewID, made->transform().position());
    if (GameWindow* w = GameWindow::instance()) w->ShowGetInCarBtn(false);
  }
  if (GameWindow* w = GameWindow::instance()) w->ShowInventary(false);
  return true;
}

// ---- picking up, holding, releasing ------------------------------------------------------------

bool PlayerInventaryManager::SelectItemInFront() {
  if (!isMine() || !IsItemPlacementAllowed() || held()) return false;
  Context& ctx = context();
  Camera* cam = Camera::main(ctx);
  if (!cam) return false;
  vec2 aim(ctx.screen().width * 0.5f, ctx.screen().height * 0.5f);
  // The screen centre is the default aim; an open game window may move it to its crosshair.
  if (IGameWindow* w = GameWindowLink::Get()) w->AimCrossScreenPoint(aim);
  const Ray ray = cam->ScreenPointToRay(aim);
  RaycastHit hit;
  if (!PhysicsWorld::Of(ctx).Raycast(ray.origin, ray.direction, hit, kPickDistance, layermask::DefaultRaycastLayers,
                                     QueryTriggers::Ignore) ||
      !hit.collider)
    return false;
  // The collider may sit on a child, so the item is looked for up the hierarchy. SelectItem turns
  // down a null result.
  return SelectItem(hit.collider->gameObject().GetComponentInParent<InventoryObject>(), hit.point);
}

// Sends the hold to all peers, then asks for ownership if another peer has the object, since from
// here on this peer moves it. The checks before that are this peer's view only; Hold tests again
// on each peer whether someone else has the object.
bool PlayerInventaryManager::SelectItem(InventoryObject* obj, const vec3& hitPoint) {
  if (!isMine() || !IsItemPlacementAllowed() || held()) return false;
  if (!obj || obj->isSelected() || !obj->isSelectable) return false;
  net::NetView* item = obj->gameObject().GetComponent<net::NetView>();
  if (!item) return false;
  view()->RPC("ItemSelectedRPC", net::Target::All, item->viewID, view()->viewID, hitPoint);
  if (!item->isMine()) item->RequestOwnership();
  if (GameWindow* w = GameWindow::instance()) w->ShowGetInCarBtn(false);
  SandboxSounds::Play(context(), SandboxSounds::kPick, hitPoint);
  return true;
}

void PlayerInventaryManager::ItemSelectedRPC(int32_t itemViewId, int32_t selectorViewId, const vec3& hitPos,
                                             const net::CallInfo& info) {
  // Only the player whose character this is says what it holds, and only
  // for itself.
  net::NetView* me = view();
  if (!me || selectorViewId != me->viewID || (info.sender != 0 && !info.fromOwner())) return;
  Hold(itemViewId, selectorViewId, hitPos);
}

// Same sender rule as ItemSelectedRPC, but the selector is taken from this view instead of being
// sent.
void PlayerInventaryManager::UpdStateOnNew(int32_t itemViewId, const vec3& hitPoint, const net::CallInfo& info) {
  net::NetView* me = view();
  if (!me || (info.sender != 0 && !info.fromOwner())) return;
  Hold(itemViewId, me->viewID, hitPoint);
}

// Puts an object into this character's hands on the local peer. Does nothing if the view id is
// unknown here. Calling it again with the same object keeps the selection point and updates its
// position, direction and distance.
void PlayerInventaryManager::Hold(int32_t itemViewId, int32_t selectorViewId, const vec3& hitPos) {
  net::NetworkService& net = net::NetworkService::For(context());
  net::NetView* itemView = net.FindView(itemViewId);
  InventoryObject* obj = itemView ? itemView->gameObject().GetComponent<InventoryObject>() : nullptr;
  if (!obj) return;
  // Someone else's object stays with them; a repeat of our own hold is harmless.
  if (obj->isSelected() && obj->holderViewId() != 0 && obj->holderViewId() != selectorViewId) return;
  // Letting go of a different object also clears its selection point, so the old one is not left
  // selected.
  if (InventoryObject* prev = held(); prev && prev != obj) Release(selectorViewId);
  // One selection point per hold: the previous one goes.
  if (GameObject* old = selectionPoint.get(); old && (!held() || held() != obj)) {
    context().Destroy(old);
    selectionPoint = nullptr;
  }
  Transform* muzzle = Muzzle();
  Transform* point = this->point();
  if (!point) {
    GameObject* sp = context().CreateObject("SelectionPoint");
    point = &sp->transform();
    selectionPoint = sp;
  }
  point->SetPosition(hitPos);
  point->SetRotation(itemPivotContainer->rotation());
  const vec3 from = muzzle->position();
  const vec3 d = hitPos - from;
  const float dist = glm::length(d);
  // Kept in the muzzle's own space so the object swings with the aim. With an unrotated muzzle at
  // the origin and a hit at (0, 0, 4), this is (0, 0, 1) at distance 4; once the muzzle turns 90
  // degrees about up, Update aims for (4, 0, 0). A hit right on the muzzle gives a zero direction
  // instead of a division by zero.
  dirToItem = dist > 0.00001f ? glm::inverse(muzzle->rotation()) * (d / dist) : vec3(0.0f);
  distanceToSelectedItem = dist;
  currentItemObject = obj;
  obj->Select(selectorViewId);
  obj->tempHitPoint = &point->gameObject();
  // Only the owning peer parents the object to the point, and so carries it. Elsewhere it stays
  // where it is in the hierarchy, which is why Release compares the parent before detaching.
  if (isMine()) obj->transform().SetParent(point, true);
  if (connectionLine) {
    connectionLine->startPos = &muzzle->gameObject();
    connectionLine->SetEndPos(*point);
    connectionLine->Show(true);
  }
  if (!obj->isPhysicsObject)
    if (auto* b = obj->gameObject().GetComponent<Rigidbody>()) context().Destroy(static_cast<Component*>(b));
}

// Sends even when nothing is held; Release copes with that.
void PlayerInventaryManager::DeselectCurrentItem() {
  if (!isMine() || !IsItemPlacementAllowed()) return;
  view()->RPC("DecelectItemRPC", net::Target::All, view()->viewID);
}

void PlayerInventaryManager::DecelectItemRPC(int32_t selectorViewId, const net::CallInfo& info) {
  net::NetView* me = view();
  if (!me || (info.sender != 0 && !info.fromOwner())) return;
  Release(selectorViewId);
}

// Ends the hold on this peer. It also works when the object no longer exists: then only the line,
// point and references are cleared. The object is detached before the point is destroyed.
void PlayerInventaryManager::Release(int32_t selectorViewId) {
  if (InventoryObject* o = held()) {
    if (o->transform().parent() == point()) o->transform().SetParent(nullptr, true);
    o->Deselect(selectorViewId);
    o->tempHitPoint = nullptr;
  }
  if (connectionLine) connectionLine->Show(false);
  if (GameObject* p = selectionPoint.get()) context().Destroy(p);
  selectionPoint = nullptr;
  currentItemObject = nullptr;
}

void PlayerInventaryManager::ThrowItem(float strengthK) {
  if (!isMine() || !IsItemPlacementAllowed()) return;
  InventoryObject* o = held();
  if (!o) return;
  // Both ends and the object pointer are taken before the deselect, because Release clears the
  // held object.
  const vec3 end = connectionLine ? connectionLine->endPos : o->transform().position();
  const vec3 start = Muzzle()->position();
  DeselectCurrentItem();
  // An object with a concave collider is dropped but gets no throw.
  if (o->HasConcaveCollider()) return;
  // A quick tap still counts as 0.12, a speed of 9.6 with the factor of 80; a full wind-up of 1
  // gives 80.
  const float strength = std::max(strengthK, kMinThrowStrength);
  const vec3 d = end - start;
  const float len = glm::length(d);
  const vec3 dir = len > 0.00001f ? d / len : vec3(0.0f);
  o->Thow(dir * strength * kThrowSpeed);
  SandboxSounds::Play(context(), SandboxSounds::kThrow, o->transform().position());
}

void PlayerInventaryManager::RemoveSelectedItem() {
  if (!isMine() || !IsItemPlacementAllowed()) return;
  InventoryObject* o = held();
  if (!o) return;
  if (connectionLine) connectionLine->Show(false);
  o->transform().SetParent(nullptr, true);
  // The release goes out before the destroy, so the object still exists here when its hold is
  // ended. The local pointer keeps it reachable after held() is cleared.
  view()->RPC("DecelectItemRPC", net::Target::All, view()->viewID);
  net::NetworkService::For(context()).Destroy(&o->gameObject());
}

void PlayerInventaryManager::RemoveObject(int32_t id, const net::CallInfo& info) {
  // The limit rule's removal: only a free placeable object this peer owns,
  // asked for by the player whose manager this is, and only while the
  // scene is at its limit.
  if (info.sender != 0 && !info.fromOwner()) return;
  net::NetworkService& net = net::NetworkService::For(context());
  net::NetView* v = net.FindView(id);
  if (!v || !v->isMine()) return;
  InventoryObject* o = v->gameObject().GetComponent<InventoryObject>();
  if (!o || o->isSelected()) return;
  ArenaScript* arena = ArenaScript::instance();
  const bool car = dynamic_cast<InventoryCarObject*>(o) != nullptr;
  const int limit = car ? (arena ? arena->maxVehiclesCount : 10) : (arena ? arena->maxInvObjectsCount : 100);
  const int count = car ? static_cast<int>(context().FindObjectsOfType<InventoryCarObject>().size())
                        : static_cast<int>(context().FindObjectsOfType<InventoryObject>().size());
  // Counted again on the owner's peer. With a limit of 10, a request at 10 or 11 cars goes
  // through; at 9 it is ignored, so late or repeated requests do not thin out the scene.
  if (count < limit) return;
  net.Destroy(&v->gameObject());
}

void PlayerInventaryManager::SetRotationDelta(const vec2& delta) {
  InventoryObject* o = held();
  if (!o) return;
  // The holder's up direction expressed in the object's own space. Multiplying on the right then
  // turns the object about the holder's up however it is tilted. Only delta.x counts.
  const vec3 axis = glm::inverse(o->transform().rotation()) * itemPivotContainer->up();
  o->transform().SetLocalRotation(o->transform().localRotation() *
                                  mathf::AngleAxis(kTurnDegreesPerPixel * delta.x, axis));
}

void PlayerInventaryManager::UpdateDistance(int sign) {
  Transform* p = point();
  if (!p || !held()) return;
  const vec3 d = p->position() - Muzzle()->position();
  const float len = glm::length(d);
  if (len <= 0.00001f) return;
  p->SetPosition(p->position() + d / len * (kDistanceSpeed * context().time().deltaTime * static_cast<float>(sign)));
}

// ---- every frame -------------------------------------------------------------------------------

void PlayerInventaryManager::Update() {
  InventoryObject* o = held();
  if (!o) {
    // The object was destroyed by something else during the hold, so the leftover point and line
    // are cleared on whichever peer sees it.
    if (selectionPoint.get()) Release(0);
    if (isMine()) DesktopInput();
    return;
  }
  Transform* muzzle = Muzzle();
  if (isMine()) {
    if (Transform* p = point()) {
      p->SetRotation(itemPivotContainer->rotation());
      const vec3 target = muzzle->position() + (muzzle->rotation() * dirToItem) * distanceToSelectedItem;
      // Covers a share of the remaining gap each frame: about 13 percent at 60 frames a second.
      // From roughly 0.127 seconds a frame the clamp gives 1, so a slow frame lands on the target
      // and does not overshoot it.
      const float k = std::clamp(context().time().deltaTime * kCarryBlend, 0.0f, 1.0f);
      p->SetPosition(glm::mix(p->position(), target, k));
      if (connectionLine) connectionLine->SetEndPos(*p);
    }
    // Runs last because a key may end the hold, after which the object must not be used here.
    DesktopInput();
  } else if (connectionLine) {
    connectionLine->SetEndPos(o->transform().position());
  }
}

void PlayerInventaryManager::DesktopInput() {
  Input& in = context().Get<Input>();
  // Letters typed into the window must not act as commands.
  if (GameWindow* w = GameWindow::instance(); w && w->IsTyping()) return;
  if (in.GetKeyDown(Key::I))
    if (GameWindow* w = GameWindow::instance()) w->ShowInventary(true);
  if (in.GetKeyDown(Key::B)) {
    if (held())
      DeselectCurrentItem();
    else
      SelectItemInFront();
  }
  // Drops any wind-up, so a charge cannot carry over to the next object.
  if (!held()) {
    throwHeld_ = -1.0f;
    return;
  }
  const float dt = context().time().deltaTime;
  // 300 pixels a second times -0.505 degrees makes about 151.5 degrees a second, in opposite
  // directions for Z and C.
  if (in.GetKey(Key::Z)) SetRotationDelta(vec2(-300.0f * dt, 0.0f));
  if (in.GetKey(Key::C)) SetRotationDelta(vec2(300.0f * dt, 0.0f));
  if (in.GetKey(Key::Equals) || in.GetKey(Key::KeypadPlus)) UpdateDistance(1);
  if (in.GetKey(Key::Minus) || in.GetKey(Key::KeypadMinus)) UpdateDistance(-1);
  // Returns at once because nothing is left to throw.
  if (in.GetKeyDown(Key::Delete)) return RemoveSelectedItem();
  // X: hold to wind up (a full second is full strength), release to throw.
  if (in.GetKeyDown(Key::X)) throwHeld_ = 0.0f;
  // throwHeld_ counts seconds up to 1, and -1 means no wind-up. Half a second gives 0.5, a throw
  // speed of 40. If X was already down when the object was picked up, the count never started and
  // letting go throws nothing.
  if (throwHeld_ >= 0.0f && in.GetKey(Key::X)) throwHeld_ = std::min(1.0f, throwHeld_ + dt);
  if (throwHeld_ >= 0.0f && in.GetKeyUp(Key::X)) {
    const float k = throwHeld_;
    throwHeld_ = -1.0f;
    ThrowItem(k);
  }
}

}  // namespace roost
