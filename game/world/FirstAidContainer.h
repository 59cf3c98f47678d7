#pragma once

#include <string>
#include <vector>

#include "engine/data/EnumNames.h"
#include "engine/scene/Ref.h"
#include "engine/ui/ClipPlayer.h"
#include "game/core/PlayerData.h"
#include "game/world/InteractiveObject.h"

namespace engine {
class Animation;
}  // namespace engine

namespace vorlane {

// A first-aid box: after a yes it heals a portion of the player's health, then stays empty,
// or with `staysFull` closes again after `refillTime` and is usable 2 s later. Its part of the
// state string is "1" (full) or "0" (empty); a refilling box always stores "1".
class FirstAidContainer : public InteractiveObject {
  VORLANE_COMPONENT(FirstAidContainer)

 public:
  using HealthRestorationAmount = PlayerData::HealthRestorationAmount;
  static constexpr const char* emptyState = "0";
  static constexpr const char* fullState = "1";
  static constexpr float defaultRefillTime = 30.0f;
  // From the start of the closing clip to the icon coming back.
  static constexpr float unhideDelay = 2.0f;

  void Read(engine::Fields& f) override;
  void Create() override;
  std::string state() const override;
  void Init(const std::string& stateStr) override;
  void OnAreaLoadedComplete() override;
  void OnInteract() override;

  // The yes of the confirmation.
  void OnHealConfirmation();
  // The no of the confirmation, and the end of a refill: the icon back without selecting it.
  void UnhideAction();
  // The close of the full-health message.
  void MessageCallback();
  void OnAnimationComplete(const std::string& activeAnim);
  void CloseContainer();
  void Disable(const std::string& /*activeAnim*/) { InteractiveObject::Disable(); }
  void PlayAnimation(engine::ClipPlayer::Finished callback);
  void PlaySound(const std::string& clip);

  bool empty() const { return empty_; }
  const std::vector<std::string>& fullHealthMessageArray() const { return fullHealthMessageArray_; }

  // --- Editor values ---
  HealthRestorationAmount restoreAmount = HealthRestorationAmount::Quarter;
  bool staysFull = false;
  float refillTime = defaultRefillTime;
  std::string healConfirmationMessage;
  std::string fullHealthMessage = "You feel fine and don't need <First Aid>";
  engine::Ref<engine::Animation> thisAnimation;
  std::string clipName = "open";
  std::string openSound;
  std::string closeSound;

 private:
  bool empty_ = false;
  // Each box shows its own full-health text, converted once.
  std::vector<std::string> fullHealthMessageArray_;
};

}  // namespace vorlane

VORLANE_ENUM_NAMES(vorlane::PlayerData::HealthRestorationAmount, {"Quarter", 0}, {"Half", 1},
                   {"Full", 2})
