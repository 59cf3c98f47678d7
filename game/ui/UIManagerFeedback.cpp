// Combat feedback and overlay messages: the enemy panel's requests, floating texts,
// notifications, objective messages, the world cursor and the debug read-outs.
#include <fmt/format.h>

#include "engine/base/Mathf.h"
#include "engine/base/Quaternion.h"
#include "engine/data/Resources.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "game/combat/Health.h"
#include "game/combat/ITargetable.h"
#include "game/core/Settings.h"
#include "game/enemies/SpawnEntry.h"
#include "game/enemies/ZombieAI.h"
#include "game/fx/AudioManager.h"
#include "game/player/CameraManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMotion.h"
#include "game/ui/EnemyInfoHUD.h"
#include "game/ui/UIManager.h"

namespace vorlane {

namespace {

// Passes combat events on to the enemy panel and shows short-lived messages, the world cursor and
// debug text. The panel calls check that enemyHUD exists, and then either disableFloatingHud or a
// setting decides whether the call goes through. SelectEnemy fills the panel from the target's
// health and spawn entry, and DeSelectEnemy clears it. Notifications and objective messages are
// shown at once and taken down later by a delayed call or a routine. FollowTarget runs as a
// routine that repositions its follower every frame until followEvent_ is cleared.
std::string Upper(std::string s) {
  // The cast to unsigned char is needed because std::toupper is undefined for negative values,
  // which a plain char can hold for bytes above 127.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The enemy panel

void UIManager::SelectEnemy(ITargetable* enemy) {
  // With the floating panel switched off, the previous selectedEnemy stays as it was.
  if (disableFloatingHud) return;
  selectedEnemy = enemy;
  Health* health = enemy ? enemy->health.Get() : nullptr;
  // A target without health is still remembered in selectedEnemy, but the panel is emptied as if
  // nothing were selected.
  if (!enemy || !health) {
    if (enemyHUD) enemyHUD->SetTarget(nullptr, false);
    return;
  }
  Health::SetTargetHealth(health);
  if (enemyHUD) {
    enemyHUD->SetRatio(health->healthPercent());
    enemyHUD->SetTarget(enemy->hudTransform.Get(), health->stunned() || health->knockedDown());
  }
  ZombieAI* brain = health->gameObject().GetComponentInChildren<ZombieAI>(true);
  // Without a brain or a spawn entry the method stops here, and the name on the panel is not
  // updated.
  if (!brain || !brain->entry) return;
  SpawnEntry& entry = *brain->entry;
  // The name is drawn once and stored in the spawn entry through the reference, so selecting the
  // same enemy again shows the same name.
  if (entry.enemyName.empty()) {
    engine::Random& rnd = namesRandom_;
    // The Screamer test sits in the first branch, so that type gets a girl's name whatever its
    // gender field says. An enemy that is neither female nor male falls through to the mixed list.
    if (brain->gender == ZombieAI::Gender::Female || brain->zombieType == EnemyType::Screamer)
      entry.enemyName = RandomNames::GrabGirlName(rnd);
    else if (brain->gender == ZombieAI::Gender::Male)
      entry.enemyName = RandomNames::GrabBoyName(rnd);
    else
      entry.enemyName = RandomNames::GrabRandomName(rnd);
  }
  SetEnemyText(entry.enemyName, 0);
}

void UIManager::DeSelectEnemy() {
  if (disableFloatingHud) return;
  selectedEnemy = nullptr;
  if (enemyHUD) enemyHUD->DeselectTarget();
}

// Level 0 means that no level is shown. "Ann" with level 3 becomes two lines, "Ann" and "3"; with
// level 0 it stays "Ann".
void UIManager::SetEnemyText(const std::string& enemyName, int level) {
  if (!Settings::showEnemyHealth() || !enemyHUD) return;
  enemyHUD->SetName(level != 0 ? fmt::format("{}\n{}", enemyName, level) : enemyName);
}

// A false result without a panel, or with it switched off, means that no lock was started and that
// neither delegate has been passed on.
bool UIManager::StartTargetLock(float lockTime, OnUpdateValueDelegate onUpdate,
                                std::function<void()> callback) {
  if (disableFloatingHud || !enemyHUD) return false;
  return enemyHUD->StartTargetLock(lockTime, std::move(onUpdate), std::move(callback));
}

void UIManager::ReticleFire() {
  if (!disableFloatingHud && enemyHUD) enemyHUD->ReticleFire();
}

void UIManager::StopTargetLock() {
  if (!disableFloatingHud && enemyHUD) enemyHUD->StopTargetLock();
}

void UIManager::UpdateStunDisplay(float stunRatio) {
  if (!disableFloatingHud && enemyHUD) enemyHUD->SetStunAmount(stunRatio);
}

// ---------------------------------------------------------------------------------------------
// Floating texts: only with damage numbers on; the panel switch does not apply.

void UIManager::SpawnFloatingText(const std::string& str) {
  if (Settings::showDamageNumbers() && enemyHUD)
    enemyHUD->SpawnFloatingText(str, HUDText::EntryType::Text);
}

void UIManager::SpawnFloatingText(const std::string& str, engine::Color c) {
  if (Settings::showDamageNumbers() && enemyHUD) enemyHUD->SpawnFloatingText(str, c);
}

void UIManager::SpawnFloatingText(const std::string& str, engine::Color c, engine::Transform* t) {
  if (Settings::showDamageNumbers() && enemyHUD) enemyHUD->SpawnFloatingText(str, c, t);
}

void UIManager::SpawnFloatingNumbers(int val, HUDText::EntryType type) {
  if (Settings::showDamageNumbers() && enemyHUD) enemyHUD->SpawnFloatingNumbers(val, type);
}

void UIManager::SpawnFloatingNumbers(int val, HUDText::EntryType type, engine::Transform* t) {
  if (Settings::showDamageNumbers() && enemyHUD) enemyHUD->SpawnFloatingNumbers(val, type, t);
}

void UIManager::SpawnStatusEffectText(StatusEffectType type) {
  if (Settings::showDamageNumbers() && enemyHUD) enemyHUD->AddStatusEffect(type);
}

void UIManager::SpawnStatusEffectText(StatusEffectType type, engine::Transform* t) {
  if (Settings::showDamageNumbers() && enemyHUD) enemyHUD->AddStatusEffect(type, t);
}

// ---------------------------------------------------------------------------------------------
// The notification

void UIManager::Notify(UIPlayerEvent e) {
  std::string text;
  // The text is chosen inside this block together with the position, so without a notification
  // object the label is given an empty string.
  if (notificationGO) {
    engine::Transform& t = notificationGO->transform();
    switch (e) {
      case UIPlayerEvent::InCombat:
        text = "not while in combat";
        // The position is set again for this event because the other case moves the same object
        // elsewhere.
        t.SetLocalPosition(
            engine::Vec3(defaultNotificationPosition_.x, defaultNotificationPosition_.y, 0.0f));
        break;
      case UIPlayerEvent::CantRemoveEquipment:
        text = "too dark to remove";
        t.SetLocalPosition(engine::Vec3(180.0f, 115.0f, 0.0f));
        break;
    }
    notificationGO->SetActive(true);
  }
  if (notificationLabel) notificationLabel->SetText(Upper(text));
  showingNotification = true;
  if (AudioManager* audio = Manager::audioManager()) audio->PlayerEventSoundEffect(e);
  // Each notification takes down whatever shows when its own time is up.
  Manager::CallLater(*this, [this] { RemoveNotification(); }, notificationTime);
}

// The second argument is ignored; the text depends on the event alone.
void UIManager::ShowNotificationIcon(UIPlayerEvent e, const std::string& /*arg*/) {
  Notify(e);
}

void UIManager::RemoveNotification() {
  if (notificationGO) notificationGO->SetActive(false);
  showingNotification = false;
}

// ---------------------------------------------------------------------------------------------
// Objective messages: the objective button on the overlay shows them (UIManagerObjectives.cpp).

void UIManager::LoadNewObjectives(const std::vector<std::string>& objDescriptions) {
  std::string text;
  for (const std::string& d : objDescriptions) {
    // The break goes in before every entry that follows existing text, so "a" and "b" give "a", a
    // line break and "b", with none at the end. An empty list clears the label.
    if (!text.empty()) text += "\n";
    text += d;
  }
  if (hudObjectivesDisplay) hudObjectivesDisplay->SetText(std::move(text));
}

void UIManager::DisplayNewObjectives() {
  engine::Label* l = hudObjectivesDisplay.Get();
  if (!l) return;
  // Fade leaves the label at alpha zero and inactive after an earlier message, so both have to be
  // restored before the new one can be seen.
  l->SetAlpha(1.0f);
  l->gameObject().SetActive(true);
  // The lambda takes its values as parameters, not captures. Parameters are copied into the
  // coroutine's frame, while captures would live in a temporary closure that is destroyed before
  // the wait is over.
  StartRoutine(
      [](UIManager* self, engine::Ref<engine::Widget> w) -> engine::Routine {
        co_await engine::WaitForSeconds{self->objectivesDisplayDuration};
        // The label may have gone during the wait, so it is tested again. The fade starts from the
        // alpha it has now, and reaching zero also deactivates it.
        if (w) co_await self->Fade(w, w->alpha(), 0.0f, self->objectivesFadeDuration, nullptr);
      }(this, engine::Ref<engine::Widget>(l)),
      "DisplayNewObjectives");
}

// ---------------------------------------------------------------------------------------------
// World cursor and follower

void UIManager::SetupCursor() {
  if (cursorTemplate.empty()) return;
  const engine::Template* t = world().resources().LoadTemplate(cursorTemplate);
  if (!t) {
    world().log().Warningf("cursor template '{}' not found", cursorTemplate);
    return;
  }
  engine::GameObject* go = world().Instantiate(*t);
  if (!go) return;
  cursorObject = &go->transform();
  // The cursor's sprite is expected on the first child of the instance. Without a child,
  // cursorSprite stays null and the colour is not set.
  engine::Transform* first = go->transform().childCount() > 0 ? go->transform().GetChild(0) : nullptr;
  cursorSprite = first ? first->gameObject().GetComponent<engine::Sprite>() : nullptr;
  if (cursorSprite) cursorSprite->color = cursorColorEnd;
}

void UIManager::HandleCursorAlignment(engine::Vec3 /*pos*/) {
  // The cursor holds still whenever time runs below normal speed, in slow motion as well as in a
  // pause.
  if (!cursorObject || world().time().timeScale() < 1.0f) return;
  PlayerMotion* m = PlayerManager::motion();
  engine::Transform* player = PlayerManager::playerTransform();
  if (!m || !player) return;
  const engine::Vec3 dir = m->cursorDirection();
  cursorObject->SetPosition(player->position() + dir * cursorDistanceFromPlayer);
  // A zero vector has no direction to face, so the cursor keeps its last rotation and sits at the
  // player's position.
  if (dir != engine::Vec3(0.0f)) cursorObject->SetForward(dir);
  cursorObject->SetLocalScale(cursorScale);
}

// The target is held in a Ref and tested every frame, so the loop idles if it disappears. The
// follower lives in the member follower_, which the latest call replaces. The loop runs until
// followEvent_ is cleared, and since the flag is set after the first yield, clearing it before
// then does not stop the routine.
engine::Routine UIManager::FollowTarget(engine::Transform* target, engine::Transform* follower) {
  engine::Ref<engine::Transform> t(target);
  follower_ = follower;
  co_await engine::NextFrame{};
  followEvent_ = true;
  while (followEvent_) {
    if (t && follower_) FollowWorldPosition(*t, *follower_);
    co_await engine::NextFrame{};
  }
}

void UIManager::FollowWorldPosition(engine::Transform& target, engine::Transform& follower) {
  // The offset is in world axes, 1.2 up and 1.2 along z, and does not turn with the target.
  const engine::Vec3 point = target.position() + engine::Vec3(0.0f, 1.2f, 1.2f);
  engine::Camera* main = engine::Camera::main(world());
  CameraManager* rig = Manager::cam();
  engine::Camera* ui = rig ? rig->ui() : nullptr;
  if (!main || !ui) return;
  // Viewport coordinates are the common ground of the two cameras: the main camera turns the world
  // point into a place on the screen, and the interface camera turns that place into a point in
  // its own space.
  follower.SetPosition(ui->ViewportToWorldPoint(main->WorldToViewportPoint(point)));
  const engine::Vec3 lp = follower.localPosition();
  // Rounding happens in local space after the move, which keeps the follower on whole units and at
  // depth zero. A local position of (10.4, -3.6, 7) becomes (10, -4, 0).
  follower.SetLocalPosition(engine::Vec3(std::round(lp.x), std::round(lp.y), 0.0f));
}

// ---------------------------------------------------------------------------------------------
// Debug read-outs

void UIManager::SendStickDebugInfo(const std::string& stickName, int touchId, float force) {
  // Stick names other than "MOVE" and "FIRE" are dropped without a message.
  const std::string text = fmt::format("{} - {}", touchId, force);
  if (stickName == "MOVE" && moveDebugLabel) moveDebugLabel->SetText(text);
  if (stickName == "FIRE" && fireDebugLabel) fireDebugLabel->SetText(text);
}

void UIManager::PrintDebug(const std::string& input) {
  if (movementDebugLabel) movementDebugLabel->SetText(input);
}

// Writes to the label that also shows the "FIRE" stick's values, so whichever call comes last is
// what shows.
void UIManager::PrintSecondaryDebug(const std::string& input) {
  if (fireDebugLabel) fireDebugLabel->SetText(input);
}

// Shares its label with the "MOVE" stick's values in the same way.
void UIManager::PrintSecondaryDebug2(const std::string& input) {
  if (moveDebugLabel) moveDebugLabel->SetText(input);
}

}  // namespace vorlane
