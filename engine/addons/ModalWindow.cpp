/*
 * Asks a yes/no question and runs the callback for the answer. Show stores the texts and callbacks
 * and opens the window; a button or a direct Yes or No call then goes through Answer, which closes
 * the window before it runs the callback. The open flag lets one Show take at most one answer.
 */
#include "engine/addons/ModalWindow.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

namespace engine {

VORLANE_REGISTER_COMPONENT(ModalWindow)

void ModalWindow::Read(Fields& f) {
  f.ref("window", window)
      .ref("headerLabel", headerLabel)
      .ref("textLabel", textLabel)
      .ref("yesButton", yesButton)
      .ref("noButton", noButton);
}

void ModalWindow::Awake() {
  // The listeners hold a Ref rather than a bare pointer, so a click after this component is gone
  // does nothing.
  Ref<ModalWindow> self(this);
  if (Button* b = yesButton.Get())
    b->AddListener([self] {
      if (self) self->Yes();
    });
  if (Button* b = noButton.Get())
    b->AddListener([self] {
      if (self) self->No();
    });
}

GameObject* ModalWindow::Window() const {
  GameObject* w = window.Get();
  return w ? w : &gameObject();
}

void ModalWindow::Show(std::string header, std::string text, std::function<void()> onYes,
                       std::function<void()> onNo) {
  header_ = std::move(header);
  text_ = std::move(text);
  onYes_ = std::move(onYes);
  onNo_ = std::move(onNo);
  // Showing an already open window replaces the question, and the earlier callbacks are dropped
  // without running.
  open_ = true;
  if (Label* l = headerLabel.Get()) l->SetText(header_);
  if (Label* l = textLabel.Get()) l->SetText(text_);
  Window()->SetActive(true);
}

bool ModalWindow::Answer(bool yes) {
  if (!open_) return false;
  // Taken before running: a callback may open the window again with new ones.
  auto callback = std::move(yes ? onYes_ : onNo_);
  onYes_ = nullptr;
  onNo_ = nullptr;
  // Closing after the callback instead would hide a window that the callback had just opened.
  Close();
  if (callback) callback();
  return true;
}

bool ModalWindow::Yes() {
  return Answer(true);
}
bool ModalWindow::No() {
  return Answer(false);
}

void ModalWindow::Close() {
  // Called directly, this dismisses the question without running either callback.
  open_ = false;
  onYes_ = nullptr;
  onNo_ = nullptr;
  Window()->SetActive(false);
}

}  // namespace engine
