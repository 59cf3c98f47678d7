#pragma once

#include <functional>

#include "engine/scene/Component.h"

namespace vorlane {

// The vendor window: opened and closed through the UI manager (its trading comes later).
class NPCWindow : public engine::Component {
  VORLANE_COMPONENT(NPCWindow)

 public:
  using OnCloseDelegate = std::function<void()>;

  void Open(OnCloseDelegate onCloseDel);
  // Closes the window and runs the close callback once.
  void OnClose();

  bool isOpen() const { return gameObject().activeSelf(); }

 private:
  OnCloseDelegate onClose_;
};

}  // namespace vorlane
