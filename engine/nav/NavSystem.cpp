#include "engine/nav/NavSystem.h"

#include <algorithm>
#include <memory>

#include "engine/nav/NavGraph.h"
#include "engine/nav/Seeker.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
// A component marked for destruction this frame is still alive until the sweep.
bool Leaving(const Seeker& s) { return s.destroying() || !s.IsAlive(); }
}  // namespace

NavSystem::NavSystem(World& world) : WorldSystem(world), cache_(NavMeshCache::DefaultDir()) {}

void NavSystem::Register(NavGraph& graph) {
  std::erase_if(graphs_, [](const Ref<NavGraph>& g) { return !g; });
  for (const auto& g : graphs_) {
    if (g.Get() == &graph) return;
    if (g->gameObject().scene() == graph.gameObject().scene())
      world().log().Warningf("[Warning] a second NavGraph '{}' in one scene; paths use '{}'",
                             graph.gameObject().name(), g->gameObject().name());
  }
  graphs_.emplace_back(&graph);
}

void NavSystem::Unregister(NavGraph& graph) {
  std::erase_if(graphs_, [&](const Ref<NavGraph>& g) { return !g || g.Get() == &graph; });
}

NavGraph* NavSystem::ActiveGraph() const {
  for (const auto& g : graphs_)
    if (g && g->isActiveAndEnabled()) return g.Get();
  return nullptr;
}

std::uint64_t NavSystem::Enqueue(Seeker& seeker, Vec3 start, Vec3 end) {
  const std::uint64_t id = nextId_++;
  requests_.push_back({Ref<Seeker>(&seeker), id, start, end, seeker.traversableTags});
  return id;
}

std::shared_ptr<Path> NavSystem::FreshPath() {
  // A path nobody but this system holds any more is taken again, with its points' capacity.
  for (size_t n = 0; n < paths_.size(); ++n) {
    nextPath_ = (nextPath_ + 1) % paths_.size();
    std::shared_ptr<Path>& p = paths_[nextPath_];
    if (p.use_count() == 1) {
      p->status = PathStatus::None;
      p->error = true;
      p->errorLog.clear();
      p->vectorPath.clear();
      return p;
    }
  }
  auto p = std::make_shared<Path>();
  if (paths_.size() < kMaxKeptPaths) paths_.push_back(p);
  return p;
}

void NavSystem::EndOfFrame() {
  if (requests_.empty()) return;
  // Requests made by the callbacks below go to requests_ for the next frame; both lists keep
  // their capacity.
  batch_.swap(requests_);
  for (auto& r : batch_) {
    Seeker* s = r.seeker.Get();
    if (!s || s->pending_ != r.id || Leaving(*s)) continue;
    std::shared_ptr<Path> path = FreshPath();
    if (NavGraph* graph = ActiveGraph()) {
      graph->FindPath(r.start, r.end, r.tags, *path);
    } else {
      path->errorLog = "no navigation graph";
      world().log().Warningf("Seeker '{}': no path: there is no navigation graph",
                             s->gameObject().name());
    }
    s->Complete(r.id, std::move(path));
  }
  batch_.clear();
}

}  // namespace engine
