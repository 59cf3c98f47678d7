#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Vec.h"
#include "engine/routine/Routines.h"
#include "engine/scene/Clock.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Time.h"
#include "engine/scene/TypeSlot.h"
#include "engine/scene/WorldSystem.h"

namespace engine {

class Input;
class Paths;
class Prefs;
class Resources;
class Scene;
class SceneManager;
class Template;

struct WorldOptions {
  std::unique_ptr<Clock> clock;  // SteadyClock when empty
  std::uint32_t seed = 0;
  std::filesystem::path dataDir;    // Paths::DefaultDataDir() when empty
  std::filesystem::path assetsDir;  // "assets" when empty
  // Runs on the World's log before anything else, so start-up lines can be captured.
  std::function<void(Log&)> configureLog;
};

// Owns everything of one running game: scenes and their objects, the persistent
// objects, time, randomness, the log, input, data and the frame-taking systems.
class World {
 public:
  explicit World(WorldOptions options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The World the game's static accessors read from.
  static World* Current();
  void MakeCurrent();

  // One frame, in the order the game relies on (see World.cpp).
  void Tick();

  Time& time() { return time_; }
  Clock& clock() { return *clock_; }
  Random& random() { return random_; }
  Log& log() { return log_; }
  // Changes whenever a component may have become active and enabled (added, enabled, started,
  // its object activated) or dead ones left: a system may keep the live part of a list of
  // components while it stands still.
  std::uint64_t liveEpoch() const { return liveEpoch_; }
  Input& input() { return *input_; }
  Paths& paths() { return *paths_; }
  Prefs& prefs() { return *prefs_; }
  Resources& resources() { return *resources_; }
  SceneManager& scenes() { return *scenes_; }
  Routines& routines() { return routines_; }
  Layers& layers() { return layers_; }
  // True while the World is being destroyed: OnDestroy then must not reach other objects.
  bool tearingDown() const { return tearingDown_; }

  // The system of type S, created on first use.
  template <typename S>
  S& System() {
    if (S* s = FindSystem<S>()) return *s;
    auto sys = std::make_unique<S>(*this);
    S& ref = *sys;
    AddSystem(std::type_index(typeid(S)), std::move(sys));
    return ref;
  }
  template <typename S>
  S* FindSystem() const {
    const std::size_t slot = detail::TypeSlot<S>();
    if (slot < systemsBySlot_.size() && systemsBySlot_[slot]) return static_cast<S*>(systemsBySlot_[slot]);
    for (const auto* list : {&systems_, &pendingSystems_})
      for (auto& [type, sys] : *list)
        if (type == std::type_index(typeid(S))) {
          RememberSystem(slot, sys.get());
          return static_cast<S*>(sys.get());
        }
    return nullptr;
  }

  // A new active object at the root of the active scene.
  GameObject* CreateGameObject(std::string name);
  // A new object that stays inactive until ActivateBuilt (scene and template building).
  GameObject* CreateUnactivated(std::string name);
  // Runs Awake on every object of the batch, then OnEnable: references are all set first.
  void ActivateBuilt(const std::vector<GameObject*>& roots);

  GameObject* Instantiate(const Template& t, Vec3 position, Quat rotation,
                          Transform* parent = nullptr);
  GameObject* Instantiate(const Template& t);

  // Removed at the end of the frame (or after `delay` seconds of scaled time).
  void Destroy(Object* object, float delay = 0.0f);
  void DestroyImmediate(Object* object);
  void DontDestroyOnLoad(GameObject* object);

  // Finding. Objects of loaded scenes and persistent ones, in creation (file) order.
  // Find: a name or a path "a/b/c", active objects only.
  GameObject* Find(std::string_view nameOrPath) const;
  GameObject* FindIncludingInactive(std::string_view nameOrPath) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  // Components by type (subclasses and interfaces too), in creation order, without a scan:
  // each queried type keeps its own list, built on first use and kept current as components
  // come and go. Whether an object is active in the hierarchy is checked at the query.
  // Most members sit on inactive objects (closed windows, pools): a query of active ones
  // reads the type's members that were active when the live epoch last moved.
  template <typename T>
  T* FindObjectOfType(bool includeInactive = false) const {
    T* found = nullptr;
    ForEachObjectOfType<T>(includeInactive, [&](T& t) {
      found = &t;
      return false;
    });
    return found;
  }
  template <typename T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    ForEachObjectOfType<T>(includeInactive, [&](T& t) { out.push_back(&t); });
    return out;
  }
  // Calls f(T&) for each live match without building a list (f must not destroy objects
  // immediately; marking them for the frame's end is fine). An f that answers bool stops the
  // walk by answering false. Ones that become active during the walk are met in order.
  template <typename T, typename F>
  void ForEachObjectOfType(bool includeInactive, F&& f) const {
    const TypeIndex& index = IndexOf<T>();
    const auto& members = index.members;
    const auto call = [&](size_t i) {
      T& t = *static_cast<T*>(members[i].typed);
      if constexpr (std::is_same_v<decltype(f(t)), bool>) {
        return f(t);
      } else {
        f(t);
        return true;
      }
    };
    size_t from = 0;
    if (!includeInactive) {
      if (index.activeEpoch != liveEpoch_) RebuildActive(index);
      const std::uint64_t epoch = liveEpoch_;
      from = members.size();
      for (size_t k = 0; k < index.active.size(); ++k) {
        const size_t i = index.active[k];
        if (Findable(*members[i].component, false) && !call(i)) return;
        if (liveEpoch_ != epoch) {
          from = i + 1;  // something may have become active: the rest reads them all
          break;
        }
      }
    }
    for (size_t i = from; i < members.size(); ++i)
      if (Findable(*members[i].component, includeInactive) && !call(i)) return;
  }

  // Services: the one instance of T the game reaches from anywhere (the player hub, the UI
  // manager, ...). Registered by the instance itself, or else the first live T, found once
  // through the type lists and remembered until it goes.
  template <typename T>
  void RegisterService(T& instance) {
    ServiceSlot& s = ServiceAt(detail::TypeSlot<T>());
    s.component.Reset(&instance);
    s.typed = &instance;
  }
  // Forgets the instance (only when it is the registered one).
  template <typename T>
  void UnregisterService(T& instance) {
    ServiceSlot& s = ServiceAt(detail::TypeSlot<T>());
    if (s.typed == &instance) s = {};
  }
  // Only an instance that registered itself (and has not gone), else null.
  template <typename T>
  T* RegisteredService() const {
    ServiceSlot& s = ServiceAt(detail::TypeSlot<T>());
    if (Component* c = s.component.Get())
      if (Findable(*c, true)) return static_cast<T*>(s.typed);
    return nullptr;
  }
  template <typename T>
  T* Service() const {
    if (T* registered = RegisteredService<T>()) return registered;
    ServiceSlot& s = ServiceAt(detail::TypeSlot<T>());
    T* found = FindObjectOfType<T>(true);
    s.component.Reset(found);
    s.typed = found;
    return found;
  }
  // The single instance of T; a log line when there is none or several.
  template <typename T>
  T* FindSingle(bool includeInactive = true) const {
    auto all = FindObjectsOfType<T>(includeInactive);
    if (all.size() == 1) return all.front();
    log_.Warningf("[Warning] expected one {} but found {}", T::kTypeName, all.size());
    return all.empty() ? nullptr : all.front();
  }
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

  // Every live component in creation order (null slots are skipped by callers).
  const std::vector<Component*>& components() const { return components_; }
  // True while Tick runs (frame hooks, component calls, end-of-frame work).
  bool inFrame() const { return inFrame_; }

  // Scenes (SceneManager does the loading).
  Scene& persistentScene() { return *persistentScene_; }
  Scene* activeScene() const { return activeScene_; }
  void SetActiveScene(Scene* s) { activeScene_ = s; }

  // Hooks for the engine's own parts.
  void RegisterComponent(Component& c);
  void CallAwake(Component& c);
  void CallOnEnable(Component& c);
  void CallOnDisable(Component& c);
  template <typename F>
  void Guard(Component& c, const char* what, F&& f);

 private:
  struct TypeMember {
    Component* component;
    void* typed;  // the component as the queried type (interfaces sit at other addresses)
  };
  struct TypeIndex {
    void* (*cast)(Component&);
    std::vector<TypeMember> members;
    // The places of the members active in the hierarchy as of activeEpoch (the live epoch
    // moves whenever one may become active, and when the list loses members).
    mutable std::uint64_t activeEpoch = 0;
    mutable std::vector<std::uint32_t> active;
  };
  void RebuildActive(const TypeIndex& index) const;
  struct ServiceSlot {
    Ref<Component> component;
    void* typed = nullptr;
  };
  template <typename T>
  const TypeIndex& IndexOf() const {
    const std::size_t slot = detail::TypeSlot<T>();
    if (slot < typeIndexes_.size() && typeIndexes_[slot]) return *typeIndexes_[slot];
    return BuildIndex(slot, [](Component& c) -> void* {
      if constexpr (std::is_base_of_v<Component, T>) {
        return dynamic_cast<T*>(&c);
      } else {
        return static_cast<void*>(dynamic_cast<T*>(&c));
      }
    });
  }
  const TypeIndex& BuildIndex(std::size_t slot, void* (*cast)(Component&)) const;
  ServiceSlot& ServiceAt(std::size_t slot) const;
  void RememberSystem(std::size_t slot, WorldSystem* system) const;
  void AddSystem(std::type_index type, std::unique_ptr<WorldSystem> system);
  bool Findable(const Component& c, bool includeInactive) const {
    if (c.destroyed_ || !c.IsAlive()) return false;
    const GameObject& go = *c.gameObject_;
    if (!go.activated_ || go.destroyed_) return false;  // templates being built
    return includeInactive || go.activeInHierarchy_;
  }
  void BeginFrameTime();
  void SampleInput();
  void RunFixedSteps();
  void RunStarts();
  void RunUpdate();
  void RunAnimationPass();
  void RunLateUpdate();
  void EndOfFrame();
  void SweepDestroyed();
  void DestroyNow(GameObject& go);
  void DestroyComponentNow(Component& c);
  void ForgetComponent(Component& c);
  void MarkDestroyed(GameObject& go);

  template <typename F>
  void ForEachSystem(F&& f);
  template <typename F>
  void ForEachLive(Component::Phase phase, F&& f);

  std::unique_ptr<Clock> clock_;
  Time time_;
  Random random_;
  mutable Log log_;
  Layers layers_;
  Routines routines_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<Paths> paths_;
  std::unique_ptr<Prefs> prefs_;
  std::unique_ptr<Resources> resources_;
  std::unique_ptr<SceneManager> scenes_;
  std::vector<std::pair<std::type_index, std::unique_ptr<WorldSystem>>> systems_;
  // Systems created while a hook walks the list join it when the walk ends.
  std::vector<std::pair<std::type_index, std::unique_ptr<WorldSystem>>> pendingSystems_;
  int systemWalks_ = 0;
  // Systems by type slot, filled as they are looked up (they live as long as the World).
  mutable std::vector<WorldSystem*> systemsBySlot_;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> components_;
  // By type slot; null until that type is first queried.
  mutable std::vector<std::unique_ptr<TypeIndex>> typeIndexes_;
  mutable std::vector<TypeIndex*> builtIndexes_;
  mutable std::vector<ServiceSlot> services_;
  // The frame's walks: components that may still use each phase, and those not started yet,
  // in creation order. A component leaves a phase's list once it shows it has no such step.
  std::vector<Component*> phaseLists_[3];
  std::vector<Component*> unstarted_;
  // Bumped whenever a component may have become ready to start (added, awoken, enabled, or its
  // object activated); the start pass skips its walk while it and the list stand still.
  std::uint64_t readyEpoch_ = 1;
  std::uint64_t startsSeenEpoch_ = 0;
  // A component may have joined the ones a phase walk runs (added, enabled, started, its
  // object activated), or a list lost members.
  void NoteReady() {
    ++readyEpoch_;
    ++liveEpoch_;
  }
  std::uint64_t liveEpoch_ = 1;
  // Most members of the phase lists sit on inactive objects (pools, closed panels): each walk
  // goes over the ones that were live when its cache was last brought up to date, in list
  // order, while nothing could have made another one live. The cache is kept current from
  // the components that may have become live since (started, enabled, or their object
  // switched on) rather than by reading the whole list again.
  struct LiveCache {
    std::uint64_t epoch = 0;
    std::uint64_t joinedSeen = 0;  // how many of the joined ones it has taken in
    bool full = true;              // read the whole list next time
    std::vector<Component*> members;  // in creation order
  };
  LiveCache liveCaches_[3];
  // Components that may have become live, for the caches to take in; null once dead.
  std::vector<Component*> joined_;
  std::uint64_t joinedBase_ = 0;  // how many have been dropped from the front
  std::uint64_t nextSerial_ = 1;
  void JoinLive(Component& c);
  void RebuildLive(int which, Component::Phase phase);
  static bool LiveFor(const Component& c, Component::Phase phase);
  bool componentsRemoved_ = false;  // the lists hold dead members until the sweep
  bool inFrame_ = false;
  std::vector<Scene*> sceneOrder_;
  Scene* persistentScene_ = nullptr;
  Scene* activeScene_ = nullptr;

  struct DelayedDestroy {
    Ref<Object> target;
    double at;
  };
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<std::unique_ptr<GameObject>> graveyardObjects_;
  std::vector<std::unique_ptr<Component>> graveyardComponents_;
  bool objectsDirty_ = false;
  bool anyDestroyed_ = false;
  bool tearingDown_ = false;
  friend class SceneManager;
  friend class GameObject;
  friend class Component;
};

template <typename F>
void World::Guard(Component& c, const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    log_.Errorf("{} of {} on '{}' threw: {}", what, c.TypeName(), c.gameObject().name(), e.what());
  } catch (...) {
    log_.Errorf("{} of {} on '{}' threw", what, c.TypeName(), c.gameObject().name());
  }
}

}  // namespace engine
