/*
 * Runs coroutines step by step from three frame stages, each resuming the entries whose wait is
 * over. Start and a routine awaiting a child both go through Register and Resume, and a child that
 * ends wakes its parent through Finish. Ended entries keep their place in entries_ with an empty
 * handle until Compact, which does nothing while a routine is mid-step, so a step cannot shift the
 * list a pass is walking.
 */
#include "engine/routine/Routines.h"

#include <algorithm>

#include "engine/scene/World.h"

namespace engine {

Routines::~Routines() { StopEverything(); }

std::uint64_t Routines::Register(const Component* owner, Routine::Handle h,
                                 std::string_view name, std::uint64_t parent) {
  std::unique_ptr<Entry> e;
  if (!spare_.empty()) {
    e = std::move(spare_.back());
    spare_.pop_back();
  } else {
    e = std::make_unique<Entry>();
  }
  // child, running and stopped are not set here: new entries have the defaults and Compact resets
  // reused ones. Rising ids appended at the end keep entries_ sorted for FindEntry.
  e->id = nextId_++;
  e->handle = h;
  e->ownerKey = owner;
  e->owner = Ref<Component>(const_cast<Component*>(owner));
  e->name.assign(name);
  e->parent = parent;
  h.promise().scheduler = this;
  h.promise().id = e->id;
  std::uint64_t id = e->id;
  entries_.push_back(std::move(e));
  return id;
}

RoutineHandle Routines::Start(Component* owner, Routine routine, std::string_view name) {
  if (!routine.valid()) return {};
  std::uint64_t id = Register(owner, routine.Release(), name, 0);
  if (Entry* e = FindEntry(id)) Resume(*e);
  return RoutineHandle{id};
}

Routines::Entry* Routines::FindEntry(std::uint64_t id) const {
  if (id == 0) return nullptr;
  // Entries are in id order, so a binary search finds live ones.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const std::unique_ptr<Entry>& e, std::uint64_t v) { return e->id < v; });
  if (it == entries_.end() || (*it)->id != id || !(*it)->handle) return nullptr;
  return it->get();
}

void Routines::Resume(Entry& e) {
  std::uint64_t id = e.id;
  e.running = true;
  ++depth_;
  e.handle.resume();
  --depth_;
  Entry* again = FindEntry(id);
  if (!again) return;
  again->running = false;
  if (again->stopped) {
    StopEntry(*again);
  } else if (again->handle.done()) {
    Finish(id);
  }
}

void Routines::Finish(std::uint64_t id) {
  Entry* e = FindEntry(id);
  if (!e) return;
  std::uint64_t parent = e->parent;
  e->handle.destroy();
  e->handle = {};
  dirty_ = true;
  Entry* p = FindEntry(parent);
  if (!p || p->stopped) return;
  p->child = 0;
  p->handle.promise().wait = WaitKind::Ready;
  // A running parent is still inside its await of this child; it sees Ready there and goes on
  // without suspending, so it must not be resumed a second time here.
  if (!p->running) Resume(*p);
}

void Routines::StopEntry(Entry& e) {
  if (!e.handle) return;
  // The child's frame was released to the scheduler, so destroying the parent's frame would not
  // end it.
  if (Entry* c = FindEntry(e.child)) StopEntry(*c);
  if (e.running) {
    e.stopped = true;  // destroyed when its current step returns
    return;
  }
  e.handle.destroy();
  e.handle = {};
  dirty_ = true;
}

void Routines::Stop(RoutineHandle handle) {
  if (Entry* e = FindEntry(handle.id)) StopEntry(*e);
}

void Routines::StopNamed(const Component* owner, std::string_view name) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    // Children are registered with an empty name and a parent id; only roots match here, and
    // StopEntry takes their children along.
    if (e.handle && e.ownerKey == owner && e.parent == 0 && e.name == name) StopEntry(e);
  }
}

void Routines::StopAll(const Component* owner) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    if (e.handle && e.ownerKey == owner) StopEntry(e);
  }
}

void Routines::StopEverything() {
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    if (e.handle && !e.running) {
      e.handle.destroy();
      e.handle = {};
    } else if (e.handle) {
      e.stopped = true;
    }
  }
  dirty_ = true;
  if (depth_ == 0) Compact();
}

bool Routines::IsRunning(RoutineHandle handle) const {
  const Entry* e = FindEntry(handle.id);
  return e && !e->stopped;
}

// Nested routines count too: a parent waiting on one child makes 2.
int Routines::Count() const {
  int n = 0;
  for (const auto& e : entries_)
    if (e->handle && !e->stopped) ++n;
  return n;
}

int Routines::CountFor(const Component* owner) const {
  int n = 0;
  for (const auto& e : entries_)
    if (e->handle && !e->stopped && e->ownerKey == owner) ++n;
  return n;
}

void Routines::Compact() {
  if (!dirty_ || depth_ != 0) return;
  // Finished entries go back on the spare shelf with their name's capacity, for the next start.
  size_t kept = 0;
  // Survivors slide down in order, which keeps the ids sorted: live, ended, live moves the third
  // entry to slot 1 and leaves kept at 2.
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i]->handle) {
      if (kept != i) entries_[kept] = std::move(entries_[i]);
      ++kept;
      continue;
    }
    std::unique_ptr<Entry> e = std::move(entries_[i]);
    if (spare_.size() >= kMaxSpareEntries) continue;
    *e = Entry{std::move(e->name)};
    e->name.clear();
    spare_.push_back(std::move(e));
  }
  entries_.resize(kept);
  dirty_ = false;
}

template <typename Pred>
void Routines::ResumeWhere(Pred ready) {
  // Entries added during the pass lie beyond n and wait for a later one.
  const size_t n = entries_.size();
  for (size_t i = 0; i < n && i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    if (!e.handle || e.running || e.stopped) continue;
    if (e.ownerKey && !e.owner) {  // owner gone without telling us
      StopEntry(e);
      continue;
    }
    RoutinePromise& p = e.handle.promise();
    if (!ready(p)) continue;
    // Cleared before resuming, because the step fills them in again at its next wait.
    p.wait = WaitKind::Ready;
    p.predicate = nullptr;
    Resume(e);
  }
  Compact();
}

void Routines::ResumeFixedStep() {
  const std::int64_t step = world_.time().fixedStepCount();
  ResumeWhere([step](const RoutinePromise& p) {
    return p.wait == WaitKind::FixedUpdate && p.mark < step;
  });
}

void Routines::ResumeFrame() {
  Time& t = world_.time();
  const int frame = t.frameCount();
  const double now = t.time();
  const double real = t.realtimeSinceStartupAsDouble();
  ResumeWhere([&](RoutinePromise& p) {
    if (p.mark >= frame) return false;  // waits begun this frame resume next frame
    switch (p.wait) {
      case WaitKind::Ready:
      case WaitKind::NextFrame: return true;
      // A 0.5 second wait begun at time 2.0 has until at 2.5 and resumes in the first later frame
      // whose time reaches that.
      case WaitKind::Seconds: return now >= p.until;
      case WaitKind::SecondsRealtime: return real >= p.until;
      case WaitKind::Until: return !p.predicate || p.predicate();
      default: return false;
    }
  });
}

void Routines::ResumeEndOfFrame() {
  const int frame = world_.time().frameCount();
  ResumeWhere([frame](const RoutinePromise& p) {
    // Unlike in ResumeFrame, a wait begun this frame qualifies; a routine that waits again during
    // its step is not revisited, because the pass has moved on.
    return p.wait == WaitKind::EndOfFrame && p.mark <= frame;
  });
}

}  // namespace engine
