// The names of the layer's states and kinds, and the readable dump of a
// Snapshot.

#include <sstream>

#include "port/env.h"

namespace varnel::port {

// The switch has no default label, so a compiler can point out a new value that lacks a name; a
// value outside the enum ends at "?".
const char* ActivityName(Activity a) {
  switch (a) {
    case Activity::kStarting:
      return "starting";
    case Activity::kPacing:
      return "pacing";
    case Activity::kProducing:
      return "producing";
    case Activity::kWaiting:
      return "waiting";
    case Activity::kTransferring:
      return "transferring";
    case Activity::kPublishing:
      return "publishing";
  }
  return "?";
}

// ToString puts this name after the activity, as in "waiting, semaphore"; kIo reads as "file".
const char* BlockName(Block b) {
  switch (b) {
    case Block::kRunning:
      return "running";
    case Block::kStarting:
      return "starting";
    case Block::kSleeping:
      return "sleeping";
    case Block::kSemaphore:
      return "semaphore";
    case Block::kMutex:
      return "mutex";
    case Block::kViewCall:
      return "view call";
    case Block::kIo:
      return "file";
    case Block::kSuspended:
      return "suspended";
    case Block::kExited:
      return "exited";
  }
  return "?";
}

// Returns string literals, like the two functions above, so the pointers stay valid for the whole
// run and nobody frees them.
const char* EventKindName(EventKind k) {
  switch (k) {
    case EventKind::kWorkerCreated:
      return "created";
    case EventKind::kActivity:
      return "activity";
    case EventKind::kBlock:
      return "block";
    case EventKind::kTook:
      return "took";
    case EventKind::kGaveBack:
      return "gave back";
    case EventKind::kRefused:
      return "refused";
    case EventKind::kCallPosted:
      return "call posted";
    case EventKind::kCallDone:
      return "call done";
    case EventKind::kCallDropped:
      return "call dropped";
    case EventKind::kSuspended:
      return "suspended";
    case EventKind::kResumed:
      return "resumed";
    case EventKind::kStopped:
      return "stopped";
    case EventKind::kExited:
      return "exited";
    case EventKind::kItemEntered:
      return "item entered";
    case EventKind::kItemLeft:
      return "item left";
  }
  return "?";
}

// Searches in order and returns a pointer into `workers`, or nullptr for an unknown id. The
// pointer holds only while this Snapshot lives and the vector is left unchanged.
const WorkerInfo* Snapshot::FindWorker(WorkerId id) const {
  for (const WorkerInfo& w : workers)
    if (w.id == id) return &w;
  return nullptr;
}

const LockInfo* Snapshot::FindLock(ObjectId id) const {
  for (const LockInfo& l : locks)
    if (l.id == id) return &l;
  return nullptr;
}

const SemaphoreInfo* Snapshot::FindSemaphore(ObjectId id) const {
  for (const SemaphoreInfo& s : semaphores)
    if (s.id == id) return &s;
  return nullptr;
}

// Locks are searched before semaphores, so an id found in both would give the lock's name. An
// unknown id gives the empty text, just as an unnamed object does.
std::string Snapshot::ObjectName(ObjectId id) const {
  if (const LockInfo* l = FindLock(id)) return l->name;
  if (const SemaphoreInfo* s = FindSemaphore(id)) return s->name;
  return std::string();
}

// Writes a header line, then one line for each worker, lock and semaphore in the order the vectors
// hold them. Optional parts appear only when they have something to tell.
std::string Snapshot::ToString() const {
  std::ostringstream out;
  out << "t=" << nowMs << "ms, pending view calls " << pendingViewCalls << "\n";
  for (const WorkerInfo& w : workers) {
    out << "  worker " << w.id << " " << w.name << ": "
        << ActivityName(w.activity) << ", " << BlockName(w.block);
    // Follows the block name directly, so a line may read "worker 3 loader: waiting, semaphore
    // slots".
    if (!w.waitingFor.empty()) out << " " << w.waitingFor;
    if (w.suspended) out << " [suspended]";
    if (w.stopped) out << " [stopped]";
    if (!w.holds.empty()) {
      out << " holds";
      for (const Holding& h : w.holds) {
        const std::string name = ObjectName(h.object);
        // An object without a name is shown by its id: two units of object 7 print as "#7x2",
        // while a single unit gets no suffix.
        out << " " << (name.empty() ? "#" + std::to_string(h.object) : name);
        if (h.units != 1) out << "x" << h.units;
      }
    }
    out << "\n";
  }
  // Shared by the lock and semaphore lines: ids 4 and 9 add ", waiters 4 9" in stored order, and
  // an empty list adds nothing.
  const auto waiters = [&](const std::vector<WorkerId>& ids) {
    if (ids.empty()) return;
    out << ", waiters";
    for (WorkerId id : ids) out << " " << id;
  };
  for (const LockInfo& l : locks) {
    out << "  lock " << l.name << " owner " << l.owner;
    if (l.handedOver) out << " (handed over)";
    if (l.count > 1) out << " (taken " << l.count << " times)";
    waiters(l.waiters);
    out << "\n";
  }
  for (const SemaphoreInfo& s : semaphores) {
    // A count of 2 with a maximum of 5 prints as "2/5".
    out << "  semaphore " << s.name << " " << s.count << "/" << s.maximum;
    waiters(s.waiters);
    out << "\n";
  }
  return out.str();
}

}  // namespace varnel::port
