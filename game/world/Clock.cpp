/*
 * Adds up scaled frame time into seconds, minutes and hours and turns three pointer transforms to
 * match. Start finds the pointers by name, and Update sets absolute angles from the counters, so
 * no rounding error builds up in the hands.
 */
#include "game/world/Clock.h"

#include <string_view>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(Clock)

namespace {

// Searches depth first below t, without testing t itself. The first match wins, and null means no
// such name.
engine::Transform* FindBelow(engine::Transform& t, std::string_view name) {
  for (engine::Transform* c : t.children()) {
    if (c->gameObject().name() == name) return c;
    if (engine::Transform* found = FindBelow(*c, name)) return found;
  }
  return nullptr;
}

}  // namespace

void Clock::Read(engine::Fields& f) {
  f.field("minutes", minutes).field("hour", hour).field("clockSpeed", clockSpeed);
}

void Clock::Start() {
  pointerSeconds.Reset(FindBelow(transform(), SECONDS_POINTER));
  pointerMinutes.Reset(FindBelow(transform(), MINUTES_POINTER));
  pointerHours.Reset(FindBelow(transform(), HOURS_POINTER));
  seconds = 0;
  msecs = 0.0f;
}

void Clock::Update() {
  // Holds a fraction of a second, not milliseconds. With clockSpeed 2, a frame of 0.25 s adds 0.5,
  // so a second passes every other frame.
  msecs += world().time().deltaTime() * clockSpeed;
  // At most one second a frame: a long frame does not make the hands jump ahead.
  if (msecs >= 1.0f) {
    ++seconds;
    msecs -= 1.0f;
  }
  if (seconds >= 60) {
    seconds = 0;
    ++minutes;
  }
  if (minutes >= 60) {
    minutes = 0;
    ++hour;
  }
  if (hour >= 24) hour = 0;
  if (engine::Transform* p = pointerSeconds.Get())
    p->SetLocalEulerAngles(engine::Vec3(0.0f, 0.0f, static_cast<float>(seconds) * 6.0f));
  if (engine::Transform* p = pointerMinutes.Get())
    p->SetLocalEulerAngles(engine::Vec3(0.0f, 0.0f, static_cast<float>(minutes) * 6.0f));
  // The hour hand creeps with the minutes: 3:30 gives 30 * 0.5 + 3 * 30 = 105 degrees. 15:00 gives
  // 450, the same position as 90.
  if (engine::Transform* p = pointerHours.Get())
    p->SetLocalEulerAngles(engine::Vec3(
        0.0f, 0.0f, static_cast<float>(minutes) * 0.5f + static_cast<float>(hour) * 30.0f));
}

}  // namespace vorlane
