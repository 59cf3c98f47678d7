/*
 * Registers Probe, so that scene files can name it as a type.
 */
#include "tests/engine/scene/Probe.h"

using enginetest::Probe;
VORLANE_REGISTER_COMPONENT(Probe)
