#pragma once

#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class Button;
class Fields;
class GameObject;
class Label;

// The UI theme's yes/no window: shows a header and a text and runs the yes or no callback
// once when answered, then hides. The window object (its own when unset) is switched on
// and off; the optional labels and buttons are filled in and listened to.
class ModalWindow : public Component {
  VORLANE_COMPONENT(ModalWindow)

 public:
  void Read(Fields& f) override;
  void Awake() override;

  Ref<GameObject> window;
  Ref<Label> headerLabel;
  Ref<Label> textLabel;
  Ref<Button> yesButton;
  Ref<Button> noButton;

  void Show(std::string header, std::string text, std::function<void()> onYes,
            std::function<void()> onNo = {});
  // Answers; false when the window isn't open.
  bool Yes();
  bool No();
  void Close();

  bool isOpen() const { return open_; }
  const std::string& header() const { return header_; }
  const std::string& text() const { return text_; }

 private:
  GameObject* Window() const;
  bool Answer(bool yes);

  bool open_ = false;
  std::string header_, text_;
  std::function<void()> onYes_, onNo_;
};

}  // namespace engine
