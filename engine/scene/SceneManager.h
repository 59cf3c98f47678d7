#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"

namespace engine {

class GameObject;
class World;

// A scene load in progress. The file is read at once; the scene replaces the old one at the
// end of the frame (when activation is allowed).
class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool failed() const { return failed_; }
  bool allowSceneActivation = true;
  const std::string& sceneName() const { return scene_; }

 private:
  friend class SceneManager;
  std::string scene_;
  std::optional<nlohmann::json> doc_;
  // A scene already built by LoadScene inside a frame, waiting for the frame's end.
  Scene* built_ = nullptr;
  std::vector<Ref<GameObject>> roots_;
  float progress_ = 0.0f;
  bool done_ = false;
  bool failed_ = false;
};

// Loads scenes from assets/scenes/<name>.json in single mode: the persistent objects stay,
// every other object is destroyed, and the new scene becomes the active one.
class SceneManager {
 public:
  explicit SceneManager(World& world) : world_(world) {}

  Scene& CreatePersistentScene();
  Scene& CreateScene(std::string name);

  // Loads now; false (with a log line) when the file is missing or broken, and then
  // the current scene is left as it was. Called inside a frame, the new scene is built at
  // once (so a broken file is still refused here) but replaces the old one at the frame's
  // end, like every other destroy: the frame's callers never see their objects go.
  bool LoadScene(std::string_view name);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);

  Scene* GetActiveScene() const;
  Scene* GetSceneByName(std::string_view name) const;
  int sceneCount() const;

  // Called with each scene once it has loaded and its objects are awake.
  int AddSceneLoaded(std::function<void(Scene&)> listener);
  void RemoveSceneLoaded(int id);

  // The World calls this at the end of each frame.
  void EndOfFrame();

 private:
  bool Activate(const std::string& name, const nlohmann::json& doc);
  // The new scene's objects, built unactivated; null (and the scene dropped) when broken.
  std::optional<std::vector<GameObject*>> Build(const std::string& name,
                                                const nlohmann::json& doc, Scene& scene);
  void SwitchTo(const std::string& name, Scene& scene, const std::vector<GameObject*>& roots);
  bool IsPendingBuild(const Scene* s) const;

  World& world_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::vector<std::shared_ptr<AsyncOperation>> pending_;
  std::vector<std::pair<int, std::function<void(Scene&)>>> loaded_;
  int nextHandle_ = 1;
  int nextListener_ = 1;
};

}  // namespace engine
