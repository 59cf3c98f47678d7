/*
 * Sends each receiver its named message through a routine of its own, so a long delay holds up no
 * other receiver. The routines run on the sending component, which is also the one named in the
 * warning when a receiver is gone.
 */
#include "game/combat/SignalSender.h"

#include "engine/data/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"

namespace vorlane {

void SignalSender::ReceiverItem::Read(engine::Fields& f) {
  f.ref("receiver", receiver).field("action", action).field("delay", delay);
}

engine::Routine SignalSender::ReceiverItem::SendWithDelay(engine::Component& sender) const {
  // Copies: the routine may outlive the record's place in its list.
  engine::Ref<engine::GameObject> target = receiver;
  const std::string name = action;
  engine::Component* self = &sender;
  if (delay > 0.0f) co_await engine::WaitForSeconds{delay};
  // The receiver is looked up after the wait, so one destroyed in the meantime gets the warning
  // instead of the message.
  if (engine::GameObject* go = target.Get()) {
    go->SendMessage(name);
  } else {
    self->world().log().Warningf("No receiver of signal \"{}\" on object {} ({})", name,
                                 self->gameObject().name(), self->TypeName());
  }
}

void SignalSender::Read(engine::Fields& f) {
  f.field("signalName", signalName).field("onlyOnce", onlyOnce).field("receivers", receivers);
}

void SignalSender::SendSignals(engine::Component& sender) {
  if (hasFired && onlyOnce) return;
  for (const ReceiverItem& item : receivers) sender.StartRoutine(item.SendWithDelay(sender));
  // Set even when onlyOnce is off, so turning onlyOnce on later blocks further sends.
  hasFired = true;
}

}  // namespace vorlane
