#pragma once

#include <string>
#include <vector>

#include "game/world/InteractiveObject.h"

namespace vorlane {

// A save point on a lamp post: using it outside a fight asks whether to save, which makes the
// lamp the respawn point and writes the manual slot. Once the lamps are powered the save points
// are fast-travel points too: the shop's takes the player back to the current checkpoint, every
// other one to the shop. The travel offer comes from a control in the scene (OnWarp, or
// OnWarpDisabled where the lamp is dead).
class InteractiveCheckpoint : public InteractiveObject {
  VORLANE_COMPONENT(InteractiveCheckpoint)

 public:
  static constexpr const char* DEFAULT_DISABLED_MESSAGE =
      "Nothing happens.  The <Streetlamps> are not powered.";

  void Read(engine::Fields& f) override;
  bool ReceiveMessage(std::string_view name, const engine::MessageArg& arg) override;

  void Create() override;
  void OnAreaLoadedComplete() override;
  void OnInteract() override;

  // Called by the objective chain on every save point once it has set warpingEnabled.
  void Refresh();
  void OnWarp();
  void OnWarpDisabled();
  void OnSave();
  void OnMessageClose();
  void OnReturnConfirm();
  void OnWarpConfirm();
  void OnWarpCancel();

  // Off at first in each World; the objective chain turns it on once the lamps are powered.
  static bool warpingEnabled();
  static void SetWarpingEnabled(bool enabled);
  // What the dead lamp says (markup converted once the first save point completes its load),
  // and the question of the points that return to the shop.
  static std::vector<std::string>& disabledMessage();
  static const std::vector<std::string>& formattedMessage();
  static std::string& returnMessage();

  bool isPawnShop = false;
  int spawnPointIndex = 0;
};

}  // namespace vorlane
