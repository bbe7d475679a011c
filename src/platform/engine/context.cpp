/*
 * Owns the objects of one game, brings them into the world, steps its frames and takes the objects
 * down again. Objects start out staged through Own and join lookups through EnterWorld; Destroy
 * queues them, and FlushDestroys later frees them through DestroyNow. Step fixes the order of a
 * frame: starts, fixed steps, updates, late updates, then queued destroys. The tick lists hold raw
 * pointers that are nulled on removal and squeezed out only by CompactTick, so a list can change
 * while it is being walked.
 */
#include "platform/engine/context.h"

#include <algorithm>
#include <cstdlib>

#include "platform/engine/invoke.h"
#include "platform/engine/object_builder.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/sequence_runner.h"
#include "platform/engine/template_library.h"
#include "platform/engine/tween.h"
#include "platform/engine/type_registry.h"

namespace roost {

namespace {
// One per thread, so a context stepping on one thread is not current on another.
thread_local Context* g_current = nullptr;

// A variable that is set but empty counts as unset and falls through to the compiled-in directory.
std::string DefaultContentDir() {
  if (const char* env = std::getenv("ROOST_CONTENT_DIR"); env && *env) return env;
  return ROOST_SOURCE_CONTENT_DIR;
}

// Makes a context current for the duration of a call and puts the previous
// one back, so nested steps of several contexts behave.
struct CurrentGuard {
  Context* prev;
  explicit CurrentGuard(Context* c) : prev(g_current) { g_current = c; }
  ~CurrentGuard() { g_current = prev; }
};
}  // namespace

namespace detail {
// Ids are shared by the whole process, one per type, so a type has the same index in the slots_ of
// every context.
int NextSlotId() {
  static int next = 0;
  return next++;
}
}  // namespace detail

// The seed is read from options_, as the parameter has been moved from; this needs options_ to
// stay declared before random_ in the class.
Context::Context(ContextOptions options) : options_(std::move(options)), random_(options_.seed) {
  if (options_.contentDir.empty()) options_.contentDir = DefaultContentDir();
  log_.SetEcho(options_.echoLog);
  CurrentGuard g(this);
  sequences_ = std::make_unique<SequenceRunner>(*this);
  invokes_ = std::make_unique<InvokeScheduler>(*this);
  scenes_ = std::make_unique<SceneManager>(*this);
  templates_ = std::make_unique<TemplateLibrary>(*this);
  tweens_ = std::make_unique<TweenRunner>(*this);
}

Context::~Context() {
  CurrentGuard g(this);
  // Objects first (their OnDestroy may still use the per-context values),
  // then the per-context values in reverse order of creation.
  // Weakly: one root's goodbye may destroy another.
  std::vector<Weak<GameObject>> roots(roots_.items().begin(), roots_.items().end());
  for (auto it = roots.rbegin(); it != roots.rend(); ++it)
    if (GameObject* g = it->get()) DestroyNow(g);
  while (!owned_.empty()) DestroyNow(owned_.back().get());
  // Dropped while the per-context values still exist, in case a sequence refers to one.
  sequences_->Clear();
  for (auto it = slotOrder_.rbegin(); it != slotOrder_.rend(); ++it) {
    Slot& s = slots_[*it];
    s.del(s.ptr);
    // From here on TryGet returns null for this type, which a value destroyed later can test.
    s.ptr = nullptr;
  }
}

Context& Context::Current() {
  if (!g_current) {
    // Game code runs inside a frame or a ContextScope; reaching here is a
    // programming error, so fail loudly rather than corrupt another game.
    std::fprintf(stderr, "roost: no current context\n");
    std::abort();
  }
  return *g_current;
}

Context* Context::CurrentOrNull() { return g_current; }

ContextScope::ContextScope(Context& ctx) : previous_(g_current) { g_current = &ctx; }
ContextScope::~ContextScope() { g_current = previous_; }

// ---- objects ------------------------------------------------------------

GameObject* Context::CreateObject(std::string name, Transform* parent) {
  CurrentGuard g(this);
  GameObject* obj = Own(std::move(name));
  if (parent) {
    // The parent is set before EnterWorld, which reads it to decide whether the object is a root
    // and whether it is active.
    obj->transform().SetParent(parent, false);
    EnterWorld(obj, scenes_->activeSceneIndex());
  } else {
    EnterWorld(obj, scenes_->activeSceneIndex());
  }
  return obj;
}

// The copy is built staged and enters the world only once its parent and pose are set, so waking
// components see it in place. A failed build is logged, discarded and returned as null.
GameObject* Context::Instantiate(std::string_view templateName, const vec3& position, const quat& rotation,
                                 Transform* parent) {
  CurrentGuard g(this);
  ObjectBuilder b(*this, "");
  GameObject* root = b.BuildTemplate(templateName, std::string(templateName) + "(Clone)");
  if (!root || !b.Finish()) {
    // An empty builder error is reported as a missing template; otherwise the builder's own text
    // is logged.
    log_.Error(b.error().empty() ? "Instantiate: no template '" + std::string(templateName) + "'" : b.error());
    b.Discard();
    return nullptr;
  }
  if (parent) root->transform().SetParent(parent, false);
  root->transform().SetPosition(position);
  root->transform().SetRotation(rotation);
  EnterWorld(root, scenes_->activeSceneIndex());
  return root;
}

// The object is owned but not registered, so lookups miss it until EnterWorld.
GameObject* Context::CreateStaged(std::string name) { return Own(std::move(name)); }

GameObject* Context::Own(std::string name) {
  owned_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject* g = owned_.back().get();
  // Remembering the index lets Disown remove the object without a search.
  g->ownedSlot_ = static_cast<int>(owned_.size()) - 1;
  return g;
}

void Context::Disown(GameObject* g) {
  // Swap with the last: the order of ownership means nothing.
  const int slot = g->ownedSlot_;
  if (slot < 0) return;
  // The object dies when this local goes out of scope, after the last write to g below. Callers
  // must not touch g afterwards.
  std::unique_ptr<GameObject> keep = std::move(owned_[slot]);
  if (slot != static_cast<int>(owned_.size()) - 1) {
    // With five objects, removing slot 1 moves the object of slot 4 into it and corrects its
    // index.
    owned_[slot] = std::move(owned_.back());
    owned_[slot]->ownedSlot_ = slot;
  }
  owned_.pop_back();
  g->ownedSlot_ = -1;
}

void Context::RegisterObject(GameObject* g) {
  if (g->inWorld_) return;
  g->inWorld_ = true;
  all_.Add(g);
}

void Context::EnterWorld(GameObject* root, int sceneIndex) {
  // Register the whole subtree first so lookups from Awake see every part.
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->sceneIndex_ = sceneIndex;
    RegisterObject(g);
    for (Transform* c : g->transform().children()) stack.push_back(&c->gameObject());
  }
  Transform* p = root->transform().parent();
  if (!p) AttachRoot(root);
  // Activation comes last, when the subtree is registered and the root attached. A root has no
  // parent to take its state from, so it counts as being under an active one.
  root->RefreshActive(p ? p->gameObject().activeInHierarchy() : true);
}

void Context::AttachRoot(GameObject* g) { roots_.Add(g); }

void Context::DetachRoot(GameObject* g) { roots_.Remove(g); }

void Context::Destroy(GameObject* obj, float delay) {
  if (!obj || obj->destroyed_) return;
  if (delay > 0.0f) {
    // Only the object itself is queued and it is not marked pending, so lookups still find it
    // until it is due. The due time is on the scaled clock: a delay of 2 asked for at 10 falls due
    // at 12, and a time scale of 0 holds it back.
    destroyQueue_.push_back({Weak<GameObject>(obj), time_.time + delay});
    return;
  }
  // The whole subtree is marked and queued before anything goes: destroying
  // a child takes it out of the list of children being walked.
  std::vector<GameObject*> stack{obj};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    if (g->destroyed_) continue;
    g->pendingDestroy_ = true;
    destroyQueue_.push_back({Weak<GameObject>(g), time_.time});
    for (Transform* c : g->transform().children()) stack.push_back(&c->gameObject());
  }
  // Inside a frame the flush at the end of Step picks the queue up; inside callbacks the outermost
  // EndCallbacks does.
  if (!inFrame_ && callbackDepth_ == 0) FlushDestroys();
}

void Context::Destroy(Component* c) {
  if (!c || c->destroyed_) return;
  // Nothing is marked here, so the component stays live until the flush. Queuing it twice is
  // harmless, because the flush skips an entry that is gone or already destroyed.
  componentDestroyQueue_.push_back(Weak<Component>(c));
  if (!inFrame_ && callbackDepth_ == 0) FlushDestroys();
}

void Context::DestroyImmediate(GameObject* obj) {
  if (obj && !obj->destroyed_) DestroyNow(obj);
}

// Works on the whole tree from the root down, even when called on a child.
void Context::DontDestroyOnLoad(GameObject* obj) {
  if (!obj) return;
  Transform* root = obj->transform().root();
  std::vector<GameObject*> stack{&root->gameObject()};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->dontDestroyOnLoad_ = true;
    g->sceneIndex_ = -1;
    for (Transform* c : g->transform().children()) stack.push_back(&c->gameObject());
  }
}

// Takes a subtree down in passes: collect and mark, disable every component, run OnDestroy, then
// unlink and free. No OnDestroy runs before the whole subtree has been disabled.
void Context::DestroyNow(GameObject* g) {
  if (g->destroyed_) return;
  CurrentGuard guard(this);
  // A goodbye that destroys another object of this subtree must wait until
  // the subtree is gone.
  BeginCallbacks();
  // Collect the subtree, then run the goodbyes while everything still exists.
  std::vector<GameObject*> subtree;
  std::vector<GameObject*> stack{g};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (o->destroyed_) continue;
    // Marked before any callback runs, so a nested DestroyNow on a part of this subtree returns at
    // once.
    o->destroyed_ = true;
    o->pendingDestroy_ = true;
    subtree.push_back(o);
    for (Transform* c : o->transform().children()) stack.push_back(&c->gameObject());
  }
  for (GameObject* o : subtree) {
    // Indexed with the size read anew, since a callback may add components and move the storage.
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->destroyed_) continue;
      if (c->live_) {
        c->live_ = false;
        RemoveFromTick(c);
        c->OnDisable();
      }
    }
  }
  for (GameObject* o : subtree) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->destroyed_) continue;
      c->destroyed_ = true;
      // A component that never woke gets no OnDestroy. Its weak handles are killed only after the
      // call, so they still resolve during it.
      if (c->awoken_) c->OnDestroy();
      c->life_.Kill();
      RemoveFromTick(c);
      if (c->startQueued_) std::replace(startQueue_.begin(), startQueue_.end(), c, static_cast<Component*>(nullptr));
    }
    o->activeInHierarchy_ = false;
    o->life_.Kill();
  }
  // Only the top of the subtree is tied to an object that survives; the links inside are cleared
  // below.
  g->transform().DetachFromParent();
  DetachRoot(g);
  for (GameObject* o : subtree) {
    // Parents are freed before their children here, so each transform drops its links before it is
    // destroyed.
    o->transform_.children_.clear();
    o->transform_.parent_ = nullptr;
    all_.Remove(o);
    Disown(o);
  }
  EndCallbacks();
}

void Context::EndCallbacks() {
  if (--callbackDepth_ == 0 && !inFrame_) FlushDestroys();
}

void Context::FlushDestroys() {
  // Destroying may queue more destroys (OnDestroy of one object removes
  // another): loop until quiet, with a bound against ping-pong. A destroy
  // queued by a goodbye waits for the next round rather than free what this
  // one is still using.
  if (flushing_) return;
  // DestroyNow ends in EndCallbacks, which outside a frame calls this method again; the flag makes
  // that nested call return.
  flushing_ = true;
  // Whatever is still queued after 16 rounds stays for the next flush.
  for (int round = 0; round < 16; ++round) {
    bool any = false;
    if (!componentDestroyQueue_.empty()) {
      // Moved to a local, so that a destroy queued by a callback lands in the member and does not
      // disturb this loop.
      auto queue = std::move(componentDestroyQueue_);
      componentDestroyQueue_.clear();
      for (auto& w : queue) {
        Component* c = w.get();
        if (!c || c->destroyed_) continue;
        any = true;
        GameObject* o = c->owner_;
        if (c->live_) {
          c->live_ = false;
          RemoveFromTick(c);
          c->OnDisable();
        }
        c->destroyed_ = true;
        if (c->awoken_) c->OnDestroy();
        RemoveFromTick(c);
        if (c->startQueued_) std::replace(startQueue_.begin(), startQueue_.end(), c, static_cast<Component*>(nullptr));
        auto& comps = o->components_;
        // Searched for only now, because the callbacks above may have changed the list.
        auto it = std::find_if(comps.begin(), comps.end(), [c](auto& p) { return p.get() == c; });
        if (it != comps.end()) {
          // Held past the erase, so the destructor runs when the list no longer contains the
          // component.
          std::unique_ptr<Component> keep = std::move(*it);
          comps.erase(it);
        }
      }
    }
    if (!destroyQueue_.empty()) {
      // Held weakly: an object queued twice, or a child queued beside its
      // parent, is freed by the first destroy and reads null after it.
      std::vector<Weak<GameObject>> due;
      const double now = time_.time;
      for (auto& p : destroyQueue_)
        if (p.obj && p.at <= now) due.push_back(p.obj);
      // Due entries are copied out and removed before any is destroyed, because goodbyes may push
      // to this queue. Entries whose object has already gone are dropped too.
      std::erase_if(destroyQueue_, [now](const PendingDestroy& p) { return !p.obj || p.at <= now; });
      for (const Weak<GameObject>& w : due) {
        if (GameObject* g = w.get(); g && !g->destroyed_) {
          any = true;
          DestroyNow(g);
        }
      }
    }
    // Delayed destroys that are not yet due do not count, so they cannot keep the loop going.
    if (!any) break;
  }
  flushing_ = false;
}

GameObject* Context::Find(std::string_view nameOrPath) const {
  // "A/B/C" looks for roots named "A" and asks each for "B/C"; if one root lacks the rest, the
  // next of that name is tried.
  size_t slash = nameOrPath.find('/');
  if (slash != std::string_view::npos) {
    std::string_view first = nameOrPath.substr(0, slash);
    for (GameObject* r : roots_.items()) {
      if (r->name != first || !r->activeInHierarchy()) continue;
      Transform* t = r->transform().Find(nameOrPath.substr(slash + 1));
      if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
    }
    return nullptr;
  }
  for (GameObject* g : all_.items())
    if (g->name == nameOrPath && g->activeInHierarchy() && !g->pendingDestroy()) return g;
  return nullptr;
}

GameObject* Context::FindWithTag(std::string_view t) const {
  for (GameObject* g : all_.items())
    if (g->tag == t && g->activeInHierarchy() && !g->pendingDestroy()) return g;
  return nullptr;
}

std::vector<GameObject*> Context::FindGameObjectsWithTag(std::string_view t) const {
  std::vector<GameObject*> out;
  for (GameObject* g : all_.items())
    if (g->tag == t && g->activeInHierarchy() && !g->pendingDestroy()) out.push_back(g);
  return out;
}

// ---- the frame ------------------------------------------------------------

void Context::AddToTick(Component* c) {
  const TypeDesc& t = c->type();
  // A slot of -1 means not listed, so adding a component twice has no effect.
  if (t.hasUpdate && c->updateSlot_ < 0) {
    c->updateSlot_ = static_cast<int>(updateList_.size());
    updateList_.push_back(c);
  }
  if (t.hasLateUpdate && c->lateSlot_ < 0) {
    c->lateSlot_ = static_cast<int>(lateList_.size());
    lateList_.push_back(c);
  }
  if (t.hasFixedUpdate && c->fixedSlot_ < 0) {
    c->fixedSlot_ = static_cast<int>(fixedList_.size());
    fixedList_.push_back(c);
  }
}

void Context::RemoveFromTick(Component* c) {
  if (c->updateSlot_ >= 0) {
    // Nulled rather than erased, so the other slots stay right and a phase walking the list does
    // not skip anyone.
    updateList_[c->updateSlot_] = nullptr;
    c->updateSlot_ = -1;
    tickDirty_ = true;
  }
  if (c->lateSlot_ >= 0) {
    lateList_[c->lateSlot_] = nullptr;
    c->lateSlot_ = -1;
    tickDirty_ = true;
  }
  if (c->fixedSlot_ >= 0) {
    fixedList_[c->fixedSlot_] = nullptr;
    c->fixedSlot_ = -1;
    tickDirty_ = true;
  }
}

// Closes the gaps and keeps the order: A, null, B becomes A, B, with B's slot going from 2 to 1.
// Must not run while a phase walks a list, so Step calls it before the phases.
void Context::CompactTick() {
  if (!tickDirty_) return;
  auto compact = [](std::vector<Component*>& list, int Component::*slot) {
    size_t w = 0;
    for (size_t r = 0; r < list.size(); ++r) {
      if (!list[r]) continue;
      list[w] = list[r];
      list[w]->*slot = static_cast<int>(w);
      ++w;
    }
    list.resize(w);
  };
  compact(updateList_, &Component::updateSlot_);
  compact(lateList_, &Component::lateSlot_);
  compact(fixedList_, &Component::fixedSlot_);
  tickDirty_ = false;
}

void Context::QueueStart(Component* c) {
  if (c->startQueued_) return;
  c->startQueued_ = true;
  startQueue_.push_back(c);
}

void Context::RunStarts() {
  // A Start may queue further starts, which run in the next round; after eight rounds the rest
  // wait for the next call.
  for (int round = 0; round < 8 && !startQueue_.empty(); ++round) {
    auto queue = std::move(startQueue_);
    startQueue_.clear();
    for (Component* c : queue) {
      if (!c) continue;
      c->startQueued_ = false;
      // A component disabled since it was queued is passed over and remains unstarted.
      if (!c->live_ || c->started_) continue;
      c->started_ = true;
      c->Start();
      // Checked again because Start may have disabled or destroyed the component.
      if (c->live_) AddToTick(c);
    }
  }
}

template <void (Component::*Fn)()>
void Context::RunPhase(std::vector<Component*>& list) {
  // Index loop: components enabled during the phase are appended and run.
  // Components sit wherever their objects were made, so fetch a few ahead.
  constexpr size_t kAhead = 8;
  for (size_t i = 0; i < list.size(); ++i) {
    // The entry may be null; prefetching a bad address does not fault.
    if (i + kAhead < list.size()) __builtin_prefetch(list[i + kAhead]);
    Component* c = list[i];
    if (c) (c->*Fn)();
  }
}

// Spends the frame's time in equal steps and carries the rest over. With a step of 0.02 and a
// frame of 0.05, two steps run and 0.01 is left for the next frame.
void Context::RunFixedSteps() {
  fixedAccumulator_ += time_.deltaTime;
  int steps = 0;
  const float dt = time_.fixedDeltaTime;
  const float frameDelta = time_.deltaTime;
  // The small tolerance keeps rounding error from pushing a step that is due into the next frame.
  while (fixedAccumulator_ >= dt - 1e-7 && steps < time_.maxFixedStepsPerFrame) {
    fixedAccumulator_ -= dt;
    ++steps;
    time_.inFixedStep = true;
    // Code that reads deltaTime during a fixed step sees the step's length; the frame's value is
    // put back afterwards.
    time_.deltaTime = dt;
    RunPhase<&Component::FixedUpdate>(fixedList_);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnFixedStep(dt);
    sequences_->TickFixedStep();
    time_.inFixedStep = false;
    time_.deltaTime = frameDelta;
  }
  // A slow frame drops what it could not simulate rather than spiral.
  if (steps == time_.maxFixedStepsPerFrame && fixedAccumulator_ > dt) fixedAccumulator_ = 0.0;
}

void Context::Step(float dt) {
  CurrentGuard guard(this);
  inFrame_ = true;
  const float maxDelta = 1.0f / 3.0f;
  // A negative dt counts as zero, so the clock does not run backwards through it.
  float unscaled = std::max(0.0f, dt);
  float clamped = std::min(unscaled, maxDelta);
  time_.unscaledDeltaTime = unscaled;
  // With dt 1 and a time scale of 0.5, the game advances by a sixth of a second while the unscaled
  // clock advances by the full second.
  time_.deltaTime = clamped * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.unscaledTime += unscaled;
  ++time_.frameCount;

  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnFrameStart();
  CompactTick();
  RunStarts();
  RunFixedSteps();
  // Run again so that components queued during the fixed steps start before this frame's updates.
  RunStarts();
  RunPhase<&Component::Update>(updateList_);
  sequences_->TickUpdate();
  invokes_->Tick();
  tweens_->Tick();
  RunPhase<&Component::LateUpdate>(lateList_);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnFrameEnd();
  sequences_->TickEndOfFrame();
  // Still counts as inside the frame, so callbacks that finish during the flush do not start
  // another.
  FlushDestroys();
  inFrame_ = false;
  // Loads wait until no list is being walked. With inFrame_ already false, a Destroy made here
  // outside callbacks is flushed at once.
  scenes_->RunPendingLoad();
}

void Context::StepFrames(int frames, float dt) {
  // A quit is noticed between frames; the frame that asked for it still finishes.
  for (int i = 0; i < frames && !quitRequested_; ++i) Step(dt);
}

void Context::StepSeconds(float seconds, float dt) {
  // Rounds up to whole frames: 0.05 seconds at 0.02 gives 3. The small subtraction keeps a
  // quotient such as 60.00001 from becoming 61.
  int frames = static_cast<int>(std::ceil(seconds / dt - 1e-4f));
  StepFrames(frames, dt);
}

void Context::AddSystem(EngineSystem* s) {
  // Adding a system twice would run it twice per frame, so repeats are ignored.
  if (std::find(systems_.begin(), systems_.end(), s) != systems_.end()) return;
  systems_.push_back(s);
  // Equal priorities keep the order in which they were added. Sorting happens only here, so
  // changing a priority later has no effect until another system is added.
  std::stable_sort(systems_.begin(), systems_.end(),
                   [](const EngineSystem* a, const EngineSystem* b) { return a->priority < b->priority; });
}

void Context::RemoveSystem(EngineSystem* s) {
  // Only forgets the pointer; the context does not own its systems.
  systems_.erase(std::remove(systems_.begin(), systems_.end(), s), systems_.end());
}

}  // namespace roost
