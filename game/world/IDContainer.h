#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/world/InteractiveBase.h"

namespace vorlane {

// Gives a saved world object its persistent id; the area load hands the id to the object.
class IDContainer : public engine::Component {
  VORLANE_COMPONENT(IDContainer)

 public:
  void Read(engine::Fields& f) override;

  engine::Ref<InteractiveBase> obj;
  std::string id;
};

}  // namespace vorlane
