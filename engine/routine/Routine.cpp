#include "engine/routine/Routine.h"

#include <exception>

#include "engine/base/Log.h"
#include "engine/routine/Routines.h"
#include "engine/scene/World.h"

namespace engine {

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = std::exchange(o.h_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

bool Routine::await_suspend(std::coroutine_handle<RoutinePromise> parent) {
  RoutinePromise& pp = parent.promise();
  Routines* s = pp.scheduler;
  Routines::Entry* pe = s ? s->FindEntry(pp.id) : nullptr;
  if (!pe) {
    Log::Current().Error("a routine awaited another routine outside the scheduler");
    return false;
  }
  pp.wait = WaitKind::Child;
  std::uint64_t cid = s->Register(pe->owner.Get(), Release(), {}, pp.id);
  pe->child = cid;
  if (Routines::Entry* ce = s->FindEntry(cid)) s->Resume(*ce);
  // A child that ended in its first step lets the parent go straight on.
  return pp.wait == WaitKind::Child;
}

void RoutinePromise::unhandled_exception() noexcept {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Current().Errorf("a routine threw: {}", e.what());
  } catch (...) {
    Log::Current().Error("a routine threw");
  }
}

namespace {
Time& TimeOf(RoutineHandleType h) { return h.promise().scheduler->world().time(); }
}  // namespace

void NextFrame::await_suspend(RoutineHandleType h) const {
  auto& p = h.promise();
  p.wait = WaitKind::NextFrame;
  p.mark = TimeOf(h).frameCount();
}

void WaitForFixedUpdate::await_suspend(RoutineHandleType h) const {
  auto& p = h.promise();
  p.wait = WaitKind::FixedUpdate;
  p.mark = TimeOf(h).fixedStepCount();
}

void WaitForEndOfFrame::await_suspend(RoutineHandleType h) const {
  auto& p = h.promise();
  p.wait = WaitKind::EndOfFrame;
  p.mark = TimeOf(h).frameCount();
}

void WaitForSeconds::await_suspend(RoutineHandleType h) const {
  auto& p = h.promise();
  Time& t = TimeOf(h);
  p.wait = WaitKind::Seconds;
  p.until = static_cast<double>(t.time()) + seconds;
  p.mark = t.frameCount();
}

void WaitForSecondsRealtime::await_suspend(RoutineHandleType h) const {
  auto& p = h.promise();
  Time& t = TimeOf(h);
  p.wait = WaitKind::SecondsRealtime;
  p.until = t.realtimeSinceStartupAsDouble() + seconds;
  p.mark = t.frameCount();
}

void WaitUntil::await_suspend(RoutineHandleType h) const {
  auto& p = h.promise();
  p.wait = WaitKind::Until;
  p.predicate = predicate;
  p.mark = TimeOf(h).frameCount();
}

void WaitWhile::await_suspend(RoutineHandleType h) const {
  auto& p = h.promise();
  p.wait = WaitKind::Until;
  auto pred = predicate;
  p.predicate = [pred] { return !pred(); };
  p.mark = TimeOf(h).frameCount();
}

}  // namespace engine
