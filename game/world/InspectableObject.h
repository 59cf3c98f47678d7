#pragma once

#include "engine/base/Vec.h"
#include "game/ui/MapType.h"
#include "game/world/InteractiveObject.h"

namespace vorlane {

// Something in the world only to be looked at: it reads its observation texts, and in the dark
// it shows only the darkness message, whatever its own darkness setting.
class InspectableObject : public InteractiveObject {
  VORLANE_COMPONENT(InspectableObject)

 public:
  void Create() override;
  void OnInteract() override;
};

// A note left behind: its paper opens on every use, never only the first.
class InspectableNote : public InteractiveObject {
  VORLANE_COMPONENT(InspectableNote)

 public:
  void Create() override;
  void OnNoteClosed() override;
};

// A map on a wall: once its texts are read, each use opens the town or sewer map with a star
// where the player stands.
class Map : public InteractiveObject {
  VORLANE_COMPONENT(Map)

 public:
  void Read(engine::Fields& f) override;
  void Create() override;
  void OnInteract() override;
  void OnMapClosed();

  MapType mapType = MapType::Town;
  engine::Vec2 starPosition{0.0f, 0.0f};
};

}  // namespace vorlane
