// The user interface's side of the objective chain: its button on the overlay.
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/ui/ObjectiveButton.h"
#include "game/ui/UIManager.h"

namespace vorlane {

// Finds the objective button once and forwards show, queue, force and hide requests to it. The
// lookup tries the cached reference, then the object in objectiveButtonGO, then a search of the
// whole world, and it stores what it finds. The forwarding methods do nothing when no button turns
// up.
ObjectiveButton* UIManager::objectiveButton() {
  if (objectiveButton_) return objectiveButton_.Get();
  if (objectiveButtonGO) {
    objectiveButton_ = objectiveButtonGO->GetComponent<ObjectiveButton>();
    if (objectiveButton_) return objectiveButton_.Get();
  }
  std::vector<ObjectiveButton*> all = world().FindObjectsOfType<ObjectiveButton>(true);
  if (all.empty()) {
    // The flag limits the warning to one, although later calls still search again.
    if (!objectiveButtonMissingTold_)
      world().log().Warning("[Warning] The overlay has no objective button");
    objectiveButtonMissingTold_ = true;
    return nullptr;
  }
  objectiveButton_ = all.front();
  return objectiveButton_.Get();
}

void UIManager::EnableObjectiveButton(bool doEnable) {
  if (ObjectiveButton* b = objectiveButton()) b->gameObject().SetActive(doEnable);
}

void UIManager::DisplayObjective() {
  DisplayObjective(false);
}

void UIManager::DisplayObjective(bool defaultDelay) {
  if (ObjectiveButton* b = objectiveButton()) b->DisplayDialogSequence(defaultDelay);
}

// Pass a real float such as 2.0f: an int or a double would be ambiguous between this overload and
// the bool one. The button is looked up when the delay ends, not now.
void UIManager::DisplayObjective(float delay) {
  Manager::CallLater(*this, [this] { DisplayObjective(); }, delay);
}

void UIManager::QueueObjectiveMessage(const std::string& str) {
  if (ObjectiveButton* b = objectiveButton()) b->QueueDialog(str);
}

void UIManager::ForceObjectiveMessage(const std::string& str) {
  if (ObjectiveButton* b = objectiveButton()) b->ForceNewDialog(str);
}

void UIManager::HideObjective() {
  if (ObjectiveButton* b = objectiveButton()) b->Hide();
}

}  // namespace vorlane
