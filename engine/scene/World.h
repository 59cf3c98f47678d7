#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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
  Input& input() { return *input_; }
  Paths& paths() { return *paths_; }
  Prefs& prefs() { return *prefs_; }
  Resources& resources() { return *resources_; }
  SceneManager& scenes() { return *scenes_; }
  Routines& routines() { return routines_; }
  Layers& layers() { return layers_; }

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
    for (const auto* list : {&systems_, &pendingSystems_})
      for (auto& [type, sys] : *list)
        if (type == std::type_index(typeid(S))) return static_cast<S*>(sys.get());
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
  template <typename T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Component* c : components_)
      if (c && Findable(*c, includeInactive))
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Component* c : components_)
      if (c && Findable(*c, includeInactive))
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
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
  void AddSystem(std::type_index type, std::unique_ptr<WorldSystem> system);
  bool Findable(const Component& c, bool includeInactive) const;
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

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> components_;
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
