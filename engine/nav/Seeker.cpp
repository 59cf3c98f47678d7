/*
 * Sends path requests to NavSystem and passes the finished path to a callback. pending_ holds the
 * id of the one request still wanted: StartPath replaces it and cancelling sets it to 0, which
 * matches no request because ids start at 1.
 */
#include "engine/nav/Seeker.h"

#include <vector>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/nav/NavSystem.h"
#include "engine/scene/World.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(Seeker)

void Seeker::Read(Fields& f) {
  if (!f.has("traversableTags")) return;
  std::vector<int> tags;
  f.field("traversableTags", tags);
  std::uint32_t mask = 0;
  for (int t : tags) {
    if (t < 0 || t > 31) {
      f.Error("traversableTags", "expected tags from 0 to 31");
      return;
    }
    mask |= 1u << t;
  }
  // Set only once the whole list has passed, so a bad tag leaves the old mask. Tags 0 and 3 give
  // 9.
  traversableTags = mask;
}

void Seeker::StartPath(Vec3 start, Vec3 end, PathCallback callback) {
  pathCallback = std::move(callback);
  StartPath(start, end);
}

void Seeker::StartPath(Vec3 start, Vec3 end) {
  pending_ = world().System<NavSystem>().Enqueue(*this, start, end);
}

void Seeker::CancelCurrentPathRequest() {
  pending_ = 0;
}

bool Seeker::CanTraverse(int tag) const {
  return tag >= 0 && tag <= 31 && ((traversableTags >> tag) & 1u);
}

void Seeker::SetTraversable(int tag, bool on) {
  if (tag < 0 || tag > 31) return;
  if (on)
    traversableTags |= 1u << tag;
  else
    traversableTags &= ~(1u << tag);
}

void Seeker::Complete(std::uint64_t request, std::shared_ptr<Path> path) {
  if (request != pending_) return;
  // Cleared before the callback runs, so that a StartPath made inside it keeps its new id.
  pending_ = 0;
  lastPath_ = path;
  // Read now: whoever cleared it meanwhile doesn't want this result.
  PathCallback callback = pathCallback;
  if (callback) world().Guard(*this, "path callback", [&] { callback(lastPath_); });
}

}  // namespace engine
