#include "engine/routine/Routine.h"

#include <cstddef>
#include <exception>
#include <new>
#include <vector>

#include "engine/base/Log.h"
#include "engine/routine/Routines.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

// Frames are shelved by size in steps of kFrameStep bytes up to kMaxShelved; larger ones go
// straight to the heap. Under the address sanitizer every frame is its own allocation, so a
// use of a finished routine's frame is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kShelveFrames = false;
#else
constexpr bool kShelveFrames = true;
#endif
constexpr std::size_t kFrameStep = 64;
constexpr std::size_t kMaxShelved = 4096;
constexpr std::size_t kShelves = kMaxShelved / kFrameStep;
// Spare frames kept per size; beyond that a finished frame is freed.
constexpr std::size_t kMaxSparePerShelf = 256;

// Set once the thread's shelves are gone: frames freed later (a World that outlives them at
// exit) go straight back to the heap.
thread_local bool tShelvesGone = false;

struct FrameShelves {
  std::vector<void*> spare[kShelves];
  ~FrameShelves() {
    tShelvesGone = true;
    for (auto& shelf : spare)
      for (void* p : shelf) ::operator delete(p);
  }
};

FrameShelves& Shelves() {
  thread_local FrameShelves shelves;
  return shelves;
}

bool Shelved(std::size_t size) {
  return kShelveFrames && size > 0 && size <= kMaxShelved && !tShelvesGone;
}

std::size_t ShelfOf(std::size_t size) { return (size + kFrameStep - 1) / kFrameStep - 1; }

}  // namespace

void* RoutinePromise::operator new(std::size_t size) {
  if (!Shelved(size)) return ::operator new(size);
  const std::size_t i = ShelfOf(size);
  std::vector<void*>& shelf = Shelves().spare[i];
  if (!shelf.empty()) {
    void* p = shelf.back();
    shelf.pop_back();
    return p;
  }
  return ::operator new((i + 1) * kFrameStep);
}

void RoutinePromise::operator delete(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (!Shelved(size)) {
    ::operator delete(p);
    return;
  }
  std::vector<void*>& shelf = Shelves().spare[ShelfOf(size)];
  if (shelf.size() >= kMaxSparePerShelf) {
    ::operator delete(p);
    return;
  }
  try {
    shelf.push_back(p);
  } catch (...) {
    ::operator delete(p);
  }
}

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
