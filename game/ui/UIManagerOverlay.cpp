// The in-game overlay: weapon controls, health and ammunition, the death window.
#include <algorithm>

#include "engine/data/Fields.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/core/Settings.h"
#include "game/ui/CooldownButton.h"
#include "game/ui/EnemyInfoHUD.h"
#include "game/ui/UIManager.h"

namespace vorlane {

void UIManager::AmmoTypeIcon::Read(engine::Fields& f) {
  f.field("gunType", gunType).field("sprite", sprite);
}

void UIManager::HideHUD(float /*duration*/) {
  guiEnabled_ = false;
}

void UIManager::SwitchWeaponSet(WeaponSet w) {
  weaponSet = w;
  firestickEnabled = w == WeaponSet::Ranged;
}

void UIManager::InitMelee(GunType gType, float cooldown) {
  meleeCooldown = cooldown;
  SwitchWeaponSet(gType == GunType::None ? WeaponSet::Melee : WeaponSet::Ranged);
  EnableMelee();
  if (meleeButton) meleeButton->Enable();
}

void UIManager::EnableMelee() {}
void UIManager::EnableMeleeImmediately() {}
void UIManager::AllowMelee(bool /*doEnable*/) {}
void UIManager::EnableMeleeButton(bool /*doEnable*/) {}

void UIManager::EnableReloadMelee(bool doEnable) {
  world().log().Info("EnableReloadMelee");
  if (reloadButton) reloadButton->SetActive(doEnable);
  EnableMeleeButton(doEnable);
}

void UIManager::ActivateMelee() {
  ++meleePresses_;
  if (meleeButton) meleeButton->OnPress();
}

void UIManager::OnMelee() {}
void UIManager::EnablePushBack() {}

void UIManager::OnPushBack() {
  world().log().Info("$N- PUSH BACK!!!");
}

void UIManager::EnableSpecialMelee() {}
void UIManager::OnSpecialMelee() {}

void UIManager::ShowSpecialMeleeButton(bool show) {
  specialMeleeShown_ = show;
}

void UIManager::ShowStunEvent() {}
void UIManager::OnReload(float /*reloadTime*/) {}
void UIManager::CancelReload() {}
void UIManager::DisableReloadProgressSprite() {}

void UIManager::OnDamage(float amt, float total, bool isPlayer) {
  const float ratio = total != 0.0f ? amt / total : 0.0f;
  if (isPlayer) {
    SetHealth(ratio);
  } else if (Settings::showEnemyHealth()) {
    enemyHealth = ratio;
  }
}

void UIManager::SetHealth(float newValue) {
  if (healthbar) healthbar->SetFillAmount(newValue);
}

void UIManager::OnHealthUpdate(float amt, float total) {
  SetHealth(total != 0.0f ? amt / total : 0.0f);
}

void UIManager::OnEnemyHealthUpdate(float /*healthRatio*/) {}

void UIManager::OnDeath(engine::GameObject& go) {
  if (go.CompareTag("Player")) SetHealth(0.0f);
}

UIManager::HealthQuadrant UIManager::GetQuadrant(float amt) {
  if (amt > 0.75f) return HealthQuadrant::Fourth;
  if (amt > 0.5f) return HealthQuadrant::Third;
  if (amt > 0.25f) return HealthQuadrant::Second;
  return HealthQuadrant::First;
}

float UIManager::GetQuadrantFill(HealthQuadrant q) {
  return 0.25f * static_cast<float>(static_cast<int>(q) + 1);
}

void UIManager::ChangeAlpha(engine::Image* sprite, float a) {
  if (sprite) sprite->SetAlpha(a);
}

void UIManager::UpdateGunType(GunType type) {
  const auto it = std::find_if(ammoTypeIcons.begin(), ammoTypeIcons.end(),
                               [type](const AmmoTypeIcon& i) { return i.gunType == type; });
  if (it != ammoTypeIcons.end() && ammoIcon) ammoIcon->SetSpriteName(it->sprite);
}

void UIManager::UpdateAmmo(const std::string& numBullets, const std::string& extraBullets) {
  if (ammoLabel) ammoLabel->SetText(numBullets);
  if (totalAmmoLabel) totalAmmoLabel->SetText(extraBullets);
}

void UIManager::OnDeath() {
  EnableSticks(false);
}

void UIManager::ShowDeathMessage() {
  world().log().Info("SHOW DEATH");
}

void UIManager::RespawnPlayer() {
  world().log().Info("RESPAWN");
}

}  // namespace vorlane
