#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace vorlane {

// Plays a list of textures as a flip-book on its renderer's own material, `fps` pictures a
// second, stepping with the physics.
class TextureSequenceAnim : public engine::Component {
  VORLANE_COMPONENT(TextureSequenceAnim)

 public:
  void Read(engine::Fields& f) override;
  void Start() override;
  void FixedUpdate() override;

  std::vector<std::string> sequence;
  float fps = 30.0f;
  float timer = 0.0f;
  int texIndex = 0;
};

}  // namespace vorlane
