#pragma once

#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"

namespace engine {
class Component;
class Fields;
class GameObject;
}  // namespace engine

namespace vorlane {

// Tells scene objects chosen in the editor that something happened to a body (it was damaged,
// it died): each receiver gets a named message, after its own delay in scaled time.
struct SignalSender {
  struct ReceiverItem {
    engine::Ref<engine::GameObject> receiver;
    std::string action = "OnSignal";
    float delay = 0.0f;

    void Read(engine::Fields& f);
    // Waits `delay`, then tells the receiver (or warns that there is none).
    engine::Routine SendWithDelay(engine::Component& sender) const;
  };

  std::string signalName;
  bool onlyOnce = false;
  std::vector<ReceiverItem> receivers;
  bool hasFired = false;

  void Read(engine::Fields& f);
  // Starts one routine per receiver on `sender`; at most once when `onlyOnce`.
  void SendSignals(engine::Component& sender);
};

}  // namespace vorlane
