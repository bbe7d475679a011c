#pragma once
// One running game: its objects and scenes, clock, random numbers, log, timed
// sequences, delayed calls, back-end systems and every value the game treats
// as process-wide. Several contexts can live in one process and share
// nothing; code reaches the one it runs in through Context::Current().

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/engine_system.h"
#include "platform/engine/event.h"
#include "platform/engine/layers.h"
#include "platform/engine/log.h"
#include "platform/engine/mathf.h"
#include "platform/engine/object.h"
#include "platform/engine/object_list.h"
#include "platform/engine/random.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"

namespace roost {

class SequenceRunner;
class InvokeScheduler;
class SceneManager;
class TemplateLibrary;
class TweenRunner;

struct ContextOptions {
  std::string contentDir;  // empty: the source tree's content/
  std::string dataDir;     // where the preference store and other files live
  uint64_t seed = 0x5EED;
  bool headless = true;
  bool echoLog = true;
};

namespace detail {
int NextSlotId();
template <class T>
int SlotId() {
  static const int id = NextSlotId();
  return id;
}
}  // namespace detail

class Context {
 public:
  explicit Context(ContextOptions options = {});
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // The context the calling code runs in (set while a context steps, or by
  // ContextScope).
  static Context& Current();
  static Context* CurrentOrNull();

  const ContextOptions& options() const { return options_; }
  const std::string& contentDir() const { return options_.contentDir; }
  const std::string& dataDir() const { return options_.dataDir; }
  bool headless() const { return options_.headless; }

  Time& time() { return time_; }
  Log& log() { return log_; }
  Random& random() { return random_; }
  Layers& layers() { return layers_; }
  Screen& screen() { return screen_; }
  SequenceRunner& sequences() { return *sequences_; }
  InvokeScheduler& invokes() { return *invokes_; }
  SceneManager& scenes() { return *scenes_; }
  TemplateLibrary& templates() { return *templates_; }
  TweenRunner& tweens() { return *tweens_; }

  // Per-context values: one T per context, created on first use, destroyed
  // with the context (after its objects). Game statics live here. A T that
  // takes a Context& is given this one (back ends that join the frame loop).
  template <class T>
  T& Get() {
    int id = detail::SlotId<T>();
    if (id >= static_cast<int>(slots_.size())) slots_.resize(id + 1);
    if (!slots_[id].ptr) {
      if constexpr (std::is_constructible_v<T, Context&>)
        slots_[id].ptr = new T(*this);
      else
        slots_[id].ptr = new T();
      slots_[id].del = [](void* p) { delete static_cast<T*>(p); };
      slotOrder_.push_back(id);
    }
    return *static_cast<T*>(slots_[id].ptr);
  }
  template <class T>
  T* TryGet() {
    int id = detail::SlotId<T>();
    return id < static_cast<int>(slots_.size()) ? static_cast<T*>(slots_[id].ptr) : nullptr;
  }

  // Objects.
  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  // Instantiates a template by name; null (and a log line) if it fails.
  GameObject* Instantiate(std::string_view templateName, const vec3& position = vec3(0),
                          const quat& rotation = mathf::kIdentity, Transform* parent = nullptr);
  // Destroys at the end of the frame, or after `delay` seconds.
  void Destroy(GameObject* obj, float delay = 0.0f);
  void Destroy(Component* c);
  // Destroys now (tests and teardown).
  void DestroyImmediate(GameObject* obj);
  void DontDestroyOnLoad(GameObject* obj);

  const std::vector<GameObject*>& rootObjects() const { return roots_.items(); }
  // Every live object in the world, inactive ones included.
  const std::vector<GameObject*>& allObjects() const { return all_.items(); }
  // Finds an active object by name, or by a path from a root ("UI/Canvas/Panel").
  GameObject* Find(std::string_view nameOrPath) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (GameObject* g : all_.items()) {
      if (g->pendingDestroy() || (!includeInactive && !g->activeInHierarchy())) continue;
      for (auto& c : g->components())
        if (!c->destroyed() && (includeInactive || c->enabled()))
          if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    }
    return out;
  }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (GameObject* g : all_.items()) {
      if (g->pendingDestroy() || (!includeInactive && !g->activeInHierarchy())) continue;
      if (auto* t = g->GetComponent<T>()) return t;
    }
    return nullptr;
  }

  // The frame loop. One call is one frame of `dt` seconds of wall time.
  void Step(float dt);
  void StepFrames(int frames, float dt = 1.0f / 60.0f);
  void StepSeconds(float seconds, float dt = 1.0f / 60.0f);

  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  void AddSystem(EngineSystem* s);
  void RemoveSystem(EngineSystem* s);

  // Raised after a scene load finished (the new scene's objects have started
  // their lives), with the scene's name.
  Event<const std::string&> sceneLoaded;

  // Engine use.
  void RegisterObject(GameObject* g);
  void EnterWorld(GameObject* root, int sceneIndex);
  void AddToTick(Component* c);
  void RemoveFromTick(Component* c);
  void QueueStart(Component* c);
  // An object outside the world (scene and template building).
  GameObject* CreateStaged(std::string name);
  void DestroyNow(GameObject* g);
  void DetachRoot(GameObject* g);
  void AttachRoot(GameObject* g);
  uint64_t NextObjectId() { return ++lastObjectId_; }
  bool inFrame() const { return inFrame_; }
  // While life-cycle callbacks run outside a frame (an object entering the
  // world, a component waking), a Destroy waits until the outermost one
  // returns: an Awake that destroys its own object must not pull the object
  // out from under the loop that is waking it.
  void BeginCallbacks() { ++callbackDepth_; }
  void EndCallbacks();

 private:
  void RunStarts();
  void RunFixedSteps();
  template <void (Component::*Fn)()>
  void RunPhase(std::vector<Component*>& list);
  void CompactTick();
  void FlushDestroys();

  ContextOptions options_;
  Time time_;
  Log log_;
  Random random_;
  Layers layers_;
  Screen screen_;
  std::unique_ptr<SequenceRunner> sequences_;
  std::unique_ptr<InvokeScheduler> invokes_;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<TemplateLibrary> templates_;
  std::unique_ptr<TweenRunner> tweens_;

  // Objects are owned here; the hierarchy is in the transforms.
  std::vector<std::unique_ptr<GameObject>> owned_;
  ObjectList<GameObject, &GameObject::allSlot_> all_;
  ObjectList<GameObject, &GameObject::rootSlot_> roots_;
  GameObject* Own(std::string name);
  void Disown(GameObject* g);
  struct PendingDestroy {
    Weak<GameObject> obj;
    double at;
  };
  std::vector<PendingDestroy> destroyQueue_;
  std::vector<Weak<Component>> componentDestroyQueue_;
  bool flushing_ = false;

  std::vector<Component*> updateList_, lateList_, fixedList_;
  std::vector<Component*> startQueue_;
  bool tickDirty_ = false;

  std::vector<EngineSystem*> systems_;
  struct Slot {
    void* ptr = nullptr;
    void (*del)(void*) = nullptr;
  };
  std::vector<Slot> slots_;
  std::vector<int> slotOrder_;
  double fixedAccumulator_ = 0.0;
  uint64_t lastObjectId_ = 0;
  bool inFrame_ = false;
  int callbackDepth_ = 0;
  bool quitRequested_ = false;
  friend class SceneManager;
};

// Makes a context current for a scope (tests that call into game code
// between frames).
class ContextScope {
 public:
  explicit ContextScope(Context& ctx);
  ~ContextScope();

 private:
  Context* previous_;
};

}  // namespace roost
