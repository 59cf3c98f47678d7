#include <string>

#include <gtest/gtest.h>

#include "engine/testing/TestWorld.h"
#include "game/core/Manager.h"
#include "game/core/objectives/ObjectiveReference.h"
#include "tests/play/MainStreetScenario.h"

namespace vorlane {
namespace {

using ObjectiveTargetsPlayTest = testing::MainStreetScenario<engine::testing::TestWorld>;

struct Target {
  const char* area;
  const char* objective;  // for an optional target, the main objective it is paired with
  const char* target;
  bool optional = false;
};

// Every objective that waits for an action on an object names that object in its area: an
// objective without its target is never completed by the action.
constexpr Target kTargets[] = {
    {"Area1", "TalkPawnbroker", "A1Vendor"},
    {"Area1", "LookOutside", "A1PoliceTape"},
    {"Area1", "RefuelGenerator", "A1Generator"},
    {"Area1", "StartGenerator", "A1GeneratorMotor"},
    {"Area1", "ReportPower", "A1Vendor"},
    {"Area1", "IntoSewers", "A1Manhole"},
    {"Area1", "OpenChurch", "A1ChurchDoors"},
    {"Area1", "PlayHymn", "A1CryptHatch"},
    {"Area1", "ResetBreakers", "A1ParkTransformer"},
    {"Area1", "CallForHelp", "A1RadioMast"},
    {"Area1", "FindGasCan", "A1SlotArm", true},
    {"Area1", "FetchSupplies", "A1MotelTV", true},
    {"Sewers", "StopPumps", "SOilPanel"},
    {"Sewers", "DrainRoom", "SWaterPanel"},
    {"Sewers", "FindLadder", "SChurchLadder"},
    {"Sewers", "DrainFully", "SWaterPanel"},
    {"Sewers", "OpenOutflow", "SOutflowGate"},
    {"Sewers", "StopPumps", "SMaintenanceLog", true},
};

TEST_F(ObjectiveTargetsPlayTest, EachAreaNamesTheTargetsOfItsObjectives) {
  StartOnMainStreet();
  for (const char* area : {"Area1", "Sewers"}) {
    if (Manager::areaName() != area) Travel(area);
    ASSERT_EQ(Manager::areaName(), area);
    const ObjectiveReference* ref = ObjectiveReference::instance();
    ASSERT_NE(ref, nullptr) << area;
    for (const Target& t : kTargets) {
      if (std::string(t.area) != area) continue;
      EXPECT_EQ(t.optional ? ref->GetOptionalObjectiveTargetID(t.objective)
                           : ref->GetObjectiveTargetID(t.objective),
                t.target)
          << area << " " << t.objective;
    }
  }
}

}  // namespace
}  // namespace vorlane
