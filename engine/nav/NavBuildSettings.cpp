/*
 * Ties a tag volume's members to named fields and reports a tag outside 0 to 31.
 */
#include "engine/nav/NavBuildSettings.h"

#include "engine/data/Fields.h"

namespace engine {

void NavTagVolume::Read(Fields& f) {
  f.field("center", center).field("size", size).field("tag", tag);
  if (tag < 0 || tag > 31) f.Error("tag", "expected a tag from 0 to 31");
}

}  // namespace engine
