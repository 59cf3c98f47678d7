#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/Resources.h"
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
  // Waits for the workers: a file still being read, a document still being freed.
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  Scene& CreatePersistentScene();
  Scene& CreateScene(std::string name);

  // Loads now; false (with a log line) when the file is missing or broken, and then
  // the current scene is left as it was. Called inside a frame, the new scene is built at
  // once (so a broken file is still refused here) but replaces the old one at the frame's
  // end, like every other destroy: the frame's callers never see their objects go.
  bool LoadScene(std::string_view name);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  // Starts reading and parsing the scene's file on a worker thread (while a loading screen
  // waits) for the next load of that name, which takes the document, waiting for the worker
  // when it is not done: the load's frames and log lines are the same as without. A file
  // that changed in between is read again; a later prefetch replaces this one.
  void PrefetchScene(std::string_view name);
  bool IsPrefetching(std::string_view name) const { return prefetch_ && prefetch_->name == name; }
  // True when a prefetch's worker has finished reading.
  bool PrefetchDone() const {
    return prefetch_ && prefetch_->parsed.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  }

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
  // The scene's document: the prefetched one when it is for this name and the file is
  // unchanged, else read now; failures are logged here either way.
  std::optional<nlohmann::json> ReadScene(std::string_view name);
  // Frees a used document on a worker: a big scene's tree takes a millisecond to free.
  void Retire(std::optional<nlohmann::json>& doc);

  // A file's size and change time, to tell whether it changed after a prefetch read it.
  struct FileStamp {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time{};
    bool operator==(const FileStamp&) const = default;
  };
  static std::optional<FileStamp> StampOf(const std::filesystem::path& file);
  struct Prefetch {
    std::string name;
    std::filesystem::path file;
    std::optional<FileStamp> stamp;
    std::future<Resources::ParsedFile> parsed;
  };

  World& world_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::vector<std::shared_ptr<AsyncOperation>> pending_;
  std::vector<std::pair<int, std::function<void(Scene&)>>> loaded_;
  std::optional<Prefetch> prefetch_;
  std::future<void> retiring_;
  int nextHandle_ = 1;
  int nextListener_ = 1;
};

}  // namespace engine
