#pragma once

#include <memory>
#include <string>

#include "engine/data/EnumNames.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Material;
class Renderer;
}  // namespace engine

namespace vorlane {

// A roof that dissolves while the camera rig reports it between the player and the camera,
// and comes back once the reports stop.
class TransparentCeiling : public engine::Component {
  VORLANE_COMPONENT(TransparentCeiling)

 public:
  enum class UpdateState { Updating = 0, AllClear = 1, AllOpaque = 2 };

  void Read(engine::Fields& f) override;
  void Start() override;

  // The camera rig's report for this frame: the roof is in the way.
  void Colliding();

  UpdateState state() const { return state_; }
  float dValue() const { return dValue_; }

  engine::Ref<engine::Renderer> ceilingRenderer;
  bool useDissolve = true;
  std::string dissolveMaterial;
  float dissolveDuration = 1.0f;
  float dissolveRate = 1.0f;
  // The see-through material the camera rig hands every ceiling.
  static std::string clearMaterial;

 private:
  engine::Routine UpdateRoutine();
  // One frame of dissolving; true when it has gone all the way.
  bool Dissolve(bool forward);

  std::shared_ptr<engine::Material> defaultMaterial_;
  std::shared_ptr<engine::Material> dissolve_;
  bool obstructing_ = false;
  UpdateState state_ = UpdateState::AllOpaque;
  float dValue_ = 0.0f;
};

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::TransparentCeiling::UpdateState, {"Updating", 0}, {"AllClear", 1},
                   {"AllOpaque", 2})
