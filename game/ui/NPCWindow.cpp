#include "game/ui/NPCWindow.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

namespace vorlane {

VORLANE_REGISTER_COMPONENT(NPCWindow)

void NPCWindow::Open(OnCloseDelegate onCloseDel) {
  onClose_ = std::move(onCloseDel);
  gameObject().SetActive(true);
}

void NPCWindow::OnClose() {
  gameObject().SetActive(false);
  if (onClose_) {
    auto cb = std::move(onClose_);
    onClose_ = nullptr;
    cb();
  }
}

}  // namespace vorlane
