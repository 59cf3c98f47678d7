/*
 * Reads a phase's title, lead-in pages and sound from named fields.
 */
#include "game/core/PhaseLeadIn.h"

#include "engine/data/Fields.h"

namespace vorlane {

void PhaseLeadIn::Read(engine::Fields& f) { f.field("title", title).field("leadIn", leadIn).field("introSound", introSound); }

}  // namespace vorlane
