#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace vorlane {

// A list of objects switched on or off together by a scene binding.
class ActivateObjects : public engine::Component {
  VORLANE_COMPONENT(ActivateObjects)

 public:
  void Read(engine::Fields& f) override;
  bool ReceiveMessage(std::string_view name, const engine::MessageArg& arg) override;

  void Activate();
  void Deactivate();

  std::vector<engine::Ref<engine::GameObject>> objects;
};

}  // namespace vorlane
