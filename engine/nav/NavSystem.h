#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Vec.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/Path.h"
#include "engine/scene/Ref.h"
#include "engine/scene/WorldSystem.h"

namespace engine {

class NavGraph;
class Seeker;

// Keeps the World's navigation graphs and runs the seekers' path requests at the frame's end.
class NavSystem : public WorldSystem {
 public:
  explicit NavSystem(World& world);

  // Where built meshes are kept (NavMeshCache::DefaultDir() to start with); empty keeps none.
  void SetCacheDir(std::filesystem::path dir) { cache_ = NavMeshCache(std::move(dir)); }
  const NavMeshCache& cache() const { return cache_; }

  void Register(NavGraph& graph);
  void Unregister(NavGraph& graph);
  // The first live, enabled graph.
  NavGraph* ActiveGraph() const;

  // A request id; later requests of the same seeker replace it.
  std::uint64_t Enqueue(Seeker& seeker, Vec3 start, Vec3 end);
  int pendingCount() const { return static_cast<int>(requests_.size()); }

  // Requests made by callbacks wait for the next frame.
  void EndOfFrame() override;

 private:
  struct Request {
    Ref<Seeker> seeker;
    std::uint64_t id;
    Vec3 start;
    Vec3 end;
    std::uint32_t tags;
  };
  std::shared_ptr<Path> FreshPath();

  NavMeshCache cache_;
  std::vector<Ref<NavGraph>> graphs_;
  std::vector<Request> requests_;
  std::vector<Request> batch_;
  // Paths handed out; each is reused once no one else holds it.
  static constexpr std::size_t kMaxKeptPaths = 512;
  std::vector<std::shared_ptr<Path>> paths_;
  std::size_t nextPath_ = 0;
  std::uint64_t nextId_ = 1;
};

}  // namespace engine
