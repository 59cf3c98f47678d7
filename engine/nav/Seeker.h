#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/base/Vec.h"
#include "engine/nav/Path.h"
#include "engine/scene/Component.h"

namespace engine {

// Asks the active navigation graph for paths. A request is computed at the frame's end;
// the callback is read from pathCallback at that moment, so clearing it drops the result.
class Seeker : public Component {
  VORLANE_COMPONENT(Seeker)

 public:
  using PathCallback = std::function<void(const std::shared_ptr<Path>&)>;

  void Read(Fields& f) override;

  // Replaces any pending request. The overload with a callback sets pathCallback first.
  void StartPath(Vec3 start, Vec3 end, PathCallback callback);
  void StartPath(Vec3 start, Vec3 end);
  // Drops the pending request; its callback is never called.
  void CancelCurrentPathRequest();
  // No request pending.
  bool IsDone() const { return pending_ == 0; }
  // The last completed path (also when nobody was called back).
  const std::shared_ptr<Path>& lastPath() const { return lastPath_; }

  bool CanTraverse(int tag) const;
  void SetTraversable(int tag, bool on);

  PathCallback pathCallback;
  std::uint32_t traversableTags = 0xFFFFFFFFu;  // bit t: tag t may be crossed

 private:
  friend class NavSystem;
  void Complete(std::uint64_t request, std::shared_ptr<Path> path);

  std::uint64_t pending_ = 0;
  std::shared_ptr<Path> lastPath_;
};

}  // namespace engine
