#pragma once

#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

// A strip through a list of points, with a width that runs from start to end.
class LineRenderer : public Renderer {
  VORLANE_COMPONENT(LineRenderer)

 public:
  void Read(Fields& f) override;

  float startWidth = 1.0f;
  float endWidth = 1.0f;
  bool useWorldSpace = true;
  Color startColor = Color::white;
  Color endColor = Color::white;

  int positionCount() const { return static_cast<int>(positions_.size()); }
  void SetPositionCount(int n) { positions_.resize(n < 0 ? 0 : static_cast<size_t>(n)); }
  // Indexes outside the list are ignored (read as zero).
  void SetPosition(int index, Vec3 p);
  Vec3 GetPosition(int index) const;
  void SetPositions(std::vector<Vec3> points) { positions_ = std::move(points); }
  const std::vector<Vec3>& positions() const { return positions_; }

 private:
  std::vector<Vec3> positions_;
};

}  // namespace engine
