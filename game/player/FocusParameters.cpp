/*
 * Loads a focus from named data fields; focalPoint is read as a reference to a transform, the
 * others as plain values.
 */
#include "game/player/FocusParameters.h"

#include "engine/data/Fields.h"

namespace vorlane {

void FocusParameters::Read(engine::Fields& f) {
  f.ref("focalPoint", focalPoint)
      .field("barsOffset", barsOffset)
      .field("direction", direction)
      .field("duration", duration)
      .field("width", width)
      .field("distance", distance)
      .field("angle", angle)
      .field("offset", offset)
      .field("lockFocus", lockFocus);
}

}  // namespace vorlane
