#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Renderer;
}

namespace vorlane {

// Switches a renderer between two materials (a window lit or dark); scene events call
// SwapToA and SwapToB by name.
class SwapMaterial : public engine::Component {
  VORLANE_COMPONENT(SwapMaterial)

 public:
  void Read(engine::Fields& f) override;
  void Awake() override;
  bool ReceiveMessage(std::string_view name, const engine::MessageArg& arg) override;

  void SwapToA() { Swap(materialA); }
  void SwapToB() { Swap(materialB); }

  engine::Ref<engine::Renderer> targetRenderer;
  std::string materialA;
  std::string materialB;

 private:
  void Swap(const std::string& material);
};

}  // namespace vorlane
