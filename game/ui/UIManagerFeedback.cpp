// Combat feedback and overlay messages: the enemy panel's requests, floating texts,
// notifications, objective messages, the world cursor and the debug read-outs.
#include "engine/scene/World.h"
#include "engine/ui/Label.h"
#include "game/core/Settings.h"
#include "game/ui/EnemyInfoHUD.h"
#include "game/ui/UIManager.h"

namespace vorlane {

void UIManager::SelectEnemy(ITargetable* enemy) {
  if (disableFloatingHud) return;
  selectedEnemy = enemy;
}

void UIManager::DeSelectEnemy() {
  if (disableFloatingHud) return;
  selectedEnemy = nullptr;
}

void UIManager::SetEnemyText(const std::string& /*enemyName*/, int /*level*/) {}

bool UIManager::StartTargetLock(float /*lockTime*/, OnUpdateValueDelegate /*onUpdate*/,
                                std::function<void()> /*callback*/) {
  return false;
}

void UIManager::ReticleFire() {}
void UIManager::StopTargetLock() {}
void UIManager::UpdateStunDisplay(float /*stunRatio*/) {}

void UIManager::SpawnFloatingText(const std::string& /*str*/) {}
void UIManager::SpawnFloatingText(const std::string& /*str*/, engine::Color /*c*/) {}
void UIManager::SpawnFloatingText(const std::string& /*str*/, engine::Color /*c*/,
                                  engine::Transform* /*t*/) {}
void UIManager::SpawnFloatingNumbers(int /*val*/, HUDText::EntryType /*type*/) {}
void UIManager::SpawnFloatingNumbers(int /*val*/, HUDText::EntryType /*type*/,
                                     engine::Transform* /*t*/) {}
void UIManager::SpawnStatusEffectText(StatusEffectType /*type*/) {}
void UIManager::SpawnStatusEffectText(StatusEffectType /*type*/, engine::Transform* /*t*/) {}

void UIManager::Notify(UIPlayerEvent /*e*/) {}
void UIManager::ShowNotificationIcon(UIPlayerEvent e, const std::string& /*arg*/) {
  Notify(e);
}
void UIManager::RemoveNotification() {
  showingNotification = false;
}

void UIManager::EnableObjectiveButton(bool doEnable) {
  if (objectiveButtonGO) objectiveButtonGO->SetActive(doEnable);
}
void UIManager::DisplayObjective() {}
void UIManager::DisplayObjective(bool /*defaultDelay*/) {}
void UIManager::DisplayObjective(float /*delay*/) {}
void UIManager::QueueObjectiveMessage(const std::string& /*str*/) {}
void UIManager::ForceObjectiveMessage(const std::string& /*str*/) {}
void UIManager::HideObjective() {}
void UIManager::LoadNewObjectives(const std::vector<std::string>& /*objDescriptions*/) {}
void UIManager::DisplayNewObjectives() {}

void UIManager::SetupCursor() {}
void UIManager::HandleCursorAlignment(engine::Vec3 /*pos*/) {}
engine::Routine UIManager::FollowTarget(engine::Transform* /*target*/,
                                        engine::Transform* /*follower*/) {
  co_return;
}
void UIManager::FollowWorldPosition(engine::Transform& /*target*/,
                                    engine::Transform& /*follower*/) {}

void UIManager::SendStickDebugInfo(const std::string& stickName, int touchId, float force) {
  const std::string text = fmt::format("{} - {}", touchId, force);
  if (stickName == "MOVE" && moveDebugLabel) moveDebugLabel->SetText(text);
  if (stickName == "FIRE" && fireDebugLabel) fireDebugLabel->SetText(text);
}

void UIManager::PrintDebug(const std::string& input) {
  if (movementDebugLabel) movementDebugLabel->SetText(input);
}

void UIManager::PrintSecondaryDebug(const std::string& input) {
  if (fireDebugLabel) fireDebugLabel->SetText(input);
}

void UIManager::PrintSecondaryDebug2(const std::string& input) {
  if (moveDebugLabel) moveDebugLabel->SetText(input);
}

}  // namespace vorlane
