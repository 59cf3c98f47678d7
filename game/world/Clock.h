#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Transform;
}  // namespace engine

namespace vorlane {

// A wall clock: from its editor time it turns its second, minute and hour pointers on the
// engine's scaled time (it stands still while the game is paused). The time is not saved.
class Clock : public engine::Component {
  VORLANE_COMPONENT(Clock)

 public:
  static constexpr const char* SECONDS_POINTER = "rotation_axis_pointer_seconds";
  static constexpr const char* MINUTES_POINTER = "rotation_axis_pointer_minutes";
  static constexpr const char* HOURS_POINTER = "rotation_axis_pointer_hour";

  void Read(engine::Fields& f) override;
  void Start() override;
  void Update() override;

  int minutes = 0;
  int hour = 0;
  float clockSpeed = 1.0f;
  int seconds = 0;
  float msecs = 0.0f;
  engine::Ref<engine::Transform> pointerSeconds;
  engine::Ref<engine::Transform> pointerMinutes;
  engine::Ref<engine::Transform> pointerHours;
};

}  // namespace vorlane
