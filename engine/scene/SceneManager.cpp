/*
 * Turns a scene's JSON document into live objects and swaps them in for the old ones. ReadScene
 * supplies the document from a prefetch or the disk, Build makes unactivated objects from it, and
 * SwitchTo destroys the old objects before waking the new. Outside a frame LoadScene does all this
 * at once; inside one it builds at once and queues the switch in pending_, while LoadSceneAsync
 * queues the unbuilt document. EndOfFrame works through that queue. What a switch keeps depends on
 * each scene's loaded_ flag and on the pending operations that point at it.
 */
#include "engine/scene/SceneManager.h"

#include "engine/data/Resources.h"
#include "engine/data/SceneBuilder.h"
#include "engine/scene/World.h"

namespace engine {

// The World makes this scene first, so it gets handle 1 and the first ordinary scene gets 2.
// Scenes are held by unique_ptr, so the returned reference survives growth of the vector.
Scene& SceneManager::CreatePersistentScene() {
  scenes_.push_back(std::make_unique<Scene>(world_, "DontDestroyOnLoad", nextHandle_++));
  return *scenes_.back();
}

Scene& SceneManager::CreateScene(std::string name) {
  scenes_.push_back(std::make_unique<Scene>(world_, std::move(name), nextHandle_++));
  return *scenes_.back();
}

Scene* SceneManager::GetActiveScene() const { return world_.activeScene(); }

// The earliest made scene wins when names repeat; one built but not yet switched in is passed
// over.
Scene* SceneManager::GetSceneByName(std::string_view name) const {
  for (const auto& s : scenes_)
    if (s->loaded_ && s->name() == name) return s.get();
  return nullptr;
}

int SceneManager::sceneCount() const {
  int n = 0;
  for (const auto& s : scenes_)
    if (s->loaded_ && s.get() != &world_.persistentScene()) ++n;
  return n;
}

SceneManager::~SceneManager() {
  if (prefetch_ && prefetch_->parsed.valid()) prefetch_->parsed.wait();
  if (retiring_.valid()) retiring_.wait();
}

std::optional<SceneManager::FileStamp> SceneManager::StampOf(const std::filesystem::path& file) {
  std::error_code ec;
  FileStamp stamp;
  stamp.size = std::filesystem::file_size(file, ec);
  if (ec) return std::nullopt;
  stamp.time = std::filesystem::last_write_time(file, ec);
  if (ec) return std::nullopt;
  return stamp;
}

void SceneManager::PrefetchScene(std::string_view name) {
  std::filesystem::path file = world_.resources().ScenePath(name);
  std::optional<FileStamp> stamp = file.empty() ? std::nullopt : StampOf(file);
  // The same file asked for again is already on its way.
  if (stamp && prefetch_ && prefetch_->name == name && prefetch_->stamp == stamp) return;
  // The old one goes first (its worker finishing, if still reading).
  prefetch_.reset();
  // A name the load will refuse, or a file it can't find, is left to the load to report.
  if (!stamp) return;
  // The worker has its own copy of the path, so file can be moved from here. The stamp predates
  // the read, which lets ReadScene notice a write made meanwhile.
  try {
    std::future<Resources::ParsedFile> parsed =
        std::async(std::launch::async, [file] { return Resources::ParseFile(file); });
    prefetch_ = Prefetch{std::string(name), std::move(file), stamp, std::move(parsed)};
  } catch (const std::system_error& e) {
    // No thread to spare: the load reads the file itself.
    world_.log().Warningf("scene '{}' is read when it loads: {}", name, e.what());
  }
}

std::optional<nlohmann::json> SceneManager::ReadScene(std::string_view name) {
  if (prefetch_ && prefetch_->name == name) {
    // Taken out before use: one prefetch serves one load, and a second load of the name reads the
    // disk.
    Prefetch p = std::move(*prefetch_);
    prefetch_.reset();
    Resources::ParsedFile parsed = p.parsed.get();
    // A stored prefetch has a stamp, so a file deleted since then, which gives nullopt, also
    // counts as changed.
    if (StampOf(p.file) == p.stamp) {
      for (const std::string& line : parsed.errors) world_.log().Error(line);
      return std::move(parsed.doc);
    }
    // Changed since the worker read it: what loads is the file as it is now.
    std::optional<nlohmann::json> stale = std::move(parsed.doc);
    Retire(stale);
  }
  return world_.resources().LoadScene(name);
}

void SceneManager::Retire(std::optional<nlohmann::json>& doc) {
  if (!doc) return;
  if (retiring_.valid()) retiring_.wait();
  try {
    retiring_ = std::async(std::launch::async,
                           [d = std::move(*doc)]() mutable { nlohmann::json gone = std::move(d); });
  } catch (const std::system_error&) {
    // No thread to spare: freed here.
  }
  doc.reset();
}

bool SceneManager::LoadScene(std::string_view name) {
  auto doc = ReadScene(name);
  if (!doc) {
    world_.log().Errorf("scene '{}' could not be loaded", name);
    return false;
  }
  if (!world_.inFrame()) {
    const bool ok = Activate(std::string(name), *doc);
    Retire(doc);
    return ok;
  }
  Scene& scene = CreateScene(std::string(name));
  scene.loaded_ = false;  // not a loaded scene until it switches in
  auto roots = Build(std::string(name), *doc, scene);
  Retire(doc);
  // Build has already dropped the scene on failure, so the reference must not be used past this
  // point.
  if (!roots) return false;
  auto op = std::make_shared<AsyncOperation>();
  op->scene_ = std::string(name);
  op->built_ = &scene;
  // Held as Refs, since the rest of the frame may destroy a root before the switch.
  for (GameObject* r : *roots) op->roots_.emplace_back(r);
  op->progress_ = 0.9f;
  pending_.push_back(op);
  return true;
}

// Only the building and the switch are put off; the file is read, or its prefetch waited for,
// inside this call. A failed read returns an operation that is already done and is not queued.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  auto op = std::make_shared<AsyncOperation>();
  op->scene_ = std::string(name);
  op->doc_ = ReadScene(name);
  if (!op->doc_) {
    world_.log().Errorf("scene '{}' could not be loaded", name);
    op->failed_ = true;
    op->done_ = true;
    op->progress_ = 1.0f;
    return op;
  }
  op->progress_ = 0.9f;
  pending_.push_back(op);
  return op;
}

void SceneManager::EndOfFrame() {
  // The size is read again each turn, so loads queued by an Awake or a listener during a switch
  // are handled in this call too. With a blocked A, then B and C, i moves to 1, B is erased, and C
  // is then found at 1.
  for (size_t i = 0; i < pending_.size();) {
    auto op = pending_[i];
    if (!op->allowSceneActivation) {
      ++i;
      continue;
    }
    pending_.erase(pending_.begin() + static_cast<long>(i));
    bool ok = true;
    if (op->built_) {
      std::vector<GameObject*> roots;
      for (auto& r : op->roots_)
        if (r) roots.push_back(r.Get());
      // Must come before SwitchTo, which erases scenes that are neither loaded nor pending; this
      // one has just left the queue.
      op->built_->loaded_ = true;
      SwitchTo(op->scene_, *op->built_, roots);
      op->roots_.clear();
      op->built_ = nullptr;
    } else {
      ok = Activate(op->scene_, *op->doc_);
    }
    Retire(op->doc_);
    op->failed_ = !ok;
    op->progress_ = 1.0f;
    op->done_ = true;
  }
}

bool SceneManager::Activate(const std::string& name, const nlohmann::json& doc) {
  Scene& scene = CreateScene(name);
  // Built first, so a broken file leaves the current scene as it was.
  auto roots = Build(name, doc, scene);
  if (!roots) return false;
  SwitchTo(name, scene, *roots);
  return true;
}

std::optional<std::vector<GameObject*>> SceneManager::Build(const std::string& name,
                                                            const nlohmann::json& doc,
                                                            Scene& scene) {
  auto roots = SceneBuilder::BuildScene(world_, doc, "scenes/" + name + ".json", scene);
  if (!roots) {
    std::erase_if(scenes_, [&](const std::unique_ptr<Scene>& s) { return s.get() == &scene; });
    world_.log().Errorf("scene '{}' failed to load", name);
  }
  return roots;
}

bool SceneManager::IsPendingBuild(const Scene* s) const {
  for (const auto& op : pending_)
    if (op->built_ == s) return true;
  return false;
}

void SceneManager::SwitchTo(const std::string& name, Scene& scene,
                            const std::vector<GameObject*>& roots) {
  Scene* persistent = &world_.persistentScene();
  // The old scenes' objects go before the new ones wake, so Awake finds only survivors.
  // Scenes built for a later switch in this frame wait for their own turn.
  std::vector<Ref<GameObject>> doomed;
  // Only roots are tested, since children go with them. They are gathered first because destroying
  // runs OnDestroy, which can change the object list.
  for (const auto& go : world_.objects()) {
    if (!go || !go->IsAlive() || go->transform().parent()) continue;
    Scene* s = go->scene();
    if (s != persistent && s != &scene && !IsPendingBuild(s)) doomed.emplace_back(go.get());
  }
  for (auto& r : doomed)
    if (r) world_.DestroyImmediate(r.Get());
  for (auto& s : scenes_)
    if (s.get() != persistent && s.get() != &scene && !IsPendingBuild(s.get())) s->loaded_ = false;
  std::erase_if(scenes_, [&](const std::unique_ptr<Scene>& s) {
    return !s->loaded_ && !IsPendingBuild(s.get());
  });
  // Set before waking, so objects created by an Awake are put in the new scene.
  world_.SetActiveScene(&scene);
  world_.ActivateBuilt(roots);
  world_.log().Infof("scene loaded: {}", name);
  // Walking a copy lets a listener add or remove listeners; one removed during the walk is still
  // called this time.
  auto listeners = loaded_;
  for (auto& [id, fn] : listeners) fn(scene);
}

int SceneManager::AddSceneLoaded(std::function<void(Scene&)> listener) {
  loaded_.emplace_back(nextListener_, std::move(listener));
  return nextListener_++;
}

void SceneManager::RemoveSceneLoaded(int id) {
  std::erase_if(loaded_, [id](const auto& l) { return l.first == id; });
}

}  // namespace engine
