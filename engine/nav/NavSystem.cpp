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
bool Leaving(const Seeker& s) {
  const auto live = s.gameObject().GetComponents<Seeker>();
  return std::find(live.begin(), live.end(), &s) == live.end();
}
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

void NavSystem::EndOfFrame() {
  if (requests_.empty()) return;
  std::vector<Request> batch;
  batch.swap(requests_);
  for (auto& r : batch) {
    Seeker* s = r.seeker.Get();
    if (!s || s->pending_ != r.id || Leaving(*s)) continue;
    auto path = std::make_shared<Path>();
    if (NavGraph* graph = ActiveGraph()) {
      *path = graph->FindPath(r.start, r.end, r.tags);
    } else {
      path->errorLog = "no navigation graph";
      world().log().Warningf("Seeker '{}': no path: there is no navigation graph",
                             s->gameObject().name());
    }
    s->Complete(r.id, std::move(path));
  }
}

}  // namespace engine
