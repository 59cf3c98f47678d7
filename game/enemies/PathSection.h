#pragma once

#include <vector>

#include "engine/base/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace vorlane {

class EnemyArea;

// One waypoint of a patrol route.
class PathPoint : public engine::Component {
  VORLANE_COMPONENT(PathPoint)

 public:
  void Read(engine::Fields& f) override;
  void Awake() override { _xform = &transform(); }

  engine::Vec3 position() const;
  engine::Transform* xform() const { return _xform; }

  int index = 0;
  // Points reachable from here in a straight line.
  std::vector<int> connections;

 private:
  engine::Transform* _xform = nullptr;
};

// A patrol route: the waypoints an enemy area's pathing enemies walk, on a child of the area.
class PathSection : public engine::Component {
  VORLANE_COMPONENT(PathSection)

 public:
  void Read(engine::Fields& f) override;
  void Awake() override;
  void Start() override;

  // A waypoint at random among the points counted at creation; null for an empty route.
  PathPoint* random() const;
  int nodeCount() const { return numPoints; }

  std::vector<engine::Ref<PathPoint>> waypoints;
  int numPoints = 0;
  EnemyArea* area = nullptr;
  // Walked back and forth rather than round; only the editing tools read it.
  bool pingPong = false;
};

}  // namespace vorlane
