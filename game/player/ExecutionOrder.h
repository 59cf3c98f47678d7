#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace vorlane {

// A component whose frame, animation-pass and late work must run in a fixed order with its
// siblings: the ExecutionOrderController on the same object calls it by ascending priority.
class ExecutionOrderBehaviour : public engine::Component {
  VORLANE_COMPONENT(ExecutionOrderBehaviour)

 public:
  void Read(engine::Fields& f) override;
  void OnEnable() override;

  virtual int CompareTo(const ExecutionOrderBehaviour& other) const;
  virtual void UpdateCustom() {}
  virtual void LateUpdateCustom() {}
  virtual void OnAnimatorIKCustom(int /*layerIndex*/) {}

  int priority = 0;
};

// Drives the ordered behaviours of its object. Registration is never undone: a disabled
// behaviour is still called. Nothing ordered runs while the frame time or time scale is 0.
class ExecutionOrderController : public engine::Component {
  VORLANE_COMPONENT(ExecutionOrderController)

 public:
  void Register(ExecutionOrderBehaviour* behaviour);

  void Update() override;
  void LateUpdate() override;
  void OnAnimatorIK(int layer) override;

  std::vector<engine::Ref<ExecutionOrderBehaviour>> behaviours;

 private:
  bool Stopped();
};

}  // namespace vorlane
