// Observation: the snapshot of every worker and object, and the drain of
// the event stream.

#include <algorithm>
#include <stdexcept>

#include "port/env_core.h"

namespace varnel::port {

Snapshot EnvCore::Inspect() {
  if (CallerHoldsLayer()) {
    mu_.AssertHeld();
    return InspectLocked();
  }
  LayerLock lk(mu_);
  return InspectLocked();
}

Snapshot EnvCore::InspectLocked() {
  Snapshot s;
  s.nowUs = clock_->NowUs();
  s.nowMs = clock_->NowMs();
  s.pendingViewCalls = calls_.Size();
  // Waiters in the order they will be served: those that can be served
  // (neither suspended nor stopped) by arrival, then the others.
  std::vector<const WorkerRecord*> byArrival;
  for (auto& w : workers_) {
    WorkerInfo info;
    info.id = w->id;
    info.name = w->name;
    info.tag = w->tag;
    info.activity = w->activity;
    info.block = w->block;
    if (w->block == Block::kSemaphore && w->sem) {
      info.waitingFor = w->sem->name();
      info.waitingOn = w->sem->id_;
      info.waitingTag = w->sem->tag_;
    }
    if (w->block == Block::kMutex && w->mutex) {
      info.waitingFor = w->mutex->name();
      info.waitingOn = w->mutex->id_;
      info.waitingTag = w->mutex->tag_;
    }
    info.suspended = w->suspended;
    info.stopped = w->stopped;
    info.holds = w->holds;
    info.sinceUs = w->sinceUs;
    s.workers.push_back(std::move(info));
    if (!w->exited) byArrival.push_back(w.get());
  }
  std::stable_sort(byArrival.begin(), byArrival.end(),
                   [](const WorkerRecord* a, const WorkerRecord* b) {
                     const bool aHeld = a->suspended || a->stopped;
                     const bool bHeld = b->suspended || b->stopped;
                     if (aHeld != bHeld) return !aHeld;
                     return a->parkSeq < b->parkSeq;
                   });
  for (auto& weak : mutexes_) {
    auto m = weak.lock();
    if (!m) continue;
    LockInfo info;
    info.name = m->name();
    info.owner = m->owner_;
    info.count = m->count_;
    info.id = m->id_;
    info.tag = m->tag_;
    for (const WorkerRecord* w : byArrival) {
      if (w->block != Block::kMutex || w->mutex != m) continue;
      if (w->id == m->owner_) {
        // Handed to it and it has not run since, or it takes it again.
        info.handedOver = m->count_ == 0;
        continue;
      }
      info.waiters.push_back(w->id);
    }
    s.locks.push_back(std::move(info));
  }
  for (auto& weak : semaphores_) {
    auto sem = weak.lock();
    if (!sem) continue;
    SemaphoreInfo info;
    info.name = sem->name();
    info.count = sem->count_;
    info.maximum = sem->maximum_;
    info.id = sem->id_;
    info.tag = sem->tag_;
    info.tag.partner = sem->partner_;
    for (const WorkerRecord* w : byArrival)
      if (w->block == Block::kSemaphore && w->sem == sem)
        info.waiters.push_back(w->id);
    s.semaphores.push_back(std::move(info));
  }
  return s;
}

EventBatch EnvCore::DrainEvents() {
  EventBatch batch;
  batch.unitUs = clock_->EventUnitUs();
  // Drains run on the window thread; the ring's own lock keeps them apart
  // from the workers' records.
  if (CallerIsWorker()) throw std::logic_error("events drained by a worker");
  batch.lost = events_.DrainInto(batch.events);
  return batch;
}

}  // namespace varnel::port
