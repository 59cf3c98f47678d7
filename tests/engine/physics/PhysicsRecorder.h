/*
 * Collects the physics messages sent to one object so that a test can check afterwards what
 * arrived and in what order. Each handler turns its message into a string and appends it to one
 * shared list, which the counting method then searches; contact details are kept beside it.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace enginetest {

// Writes down every physics message its object receives, as "Enter:<other object>".
class PhysicsRecorder : public engine::Component {
  VORLANE_COMPONENT(PhysicsRecorder)

 public:
  void OnTriggerEnter(engine::Collider& o) override { Note("TriggerEnter", o.gameObject().name()); }
  void OnTriggerStay(engine::Collider& o) override { Note("TriggerStay", o.gameObject().name()); }
  void OnTriggerExit(engine::Collider& o) override { Note("TriggerExit", o.gameObject().name()); }
  void OnCollisionEnter(const engine::Collision& c) override {
    // A collision may carry no collider, in which case the other object is written as "?".
    Note("CollisionEnter", c.collider ? c.collider->gameObject().name() : "?");
    lastEnter = c;
  }
  void OnCollisionStay(const engine::Collision& c) override {
    Note("CollisionStay", c.collider ? c.collider->gameObject().name() : "?");
    if (keepStays) stays.push_back(c);
  }
  void OnCollisionExit(const engine::Collision& c) override {
    Note("CollisionExit", c.collider ? c.collider->gameObject().name() : "?");
  }

  // Matches the whole string, kind included: "TriggerEnter:Ball" counts, "Ball" alone does not.
  int Count(const std::string& what) const {
    int n = 0;
    for (const auto& e : events)
      if (e == what) ++n;
    return n;
  }
  void Note(const std::string& kind, const std::string& other) {
    events.push_back(kind + ":" + other);
  }

  std::vector<std::string> events;
  // Overwritten by each new enter, so it holds the latest one only.
  engine::Collision lastEnter;
  bool keepStays = false;  // then every stay's collision is kept in `stays`
  std::vector<engine::Collision> stays;
};

}  // namespace enginetest
