/*
 * Scans the recorded events once and folds repeated refusals of the same object by the same worker
 * into one entry.
 */
#include "inspect/stall_refusals.h"

#include <string>

#include "stage_route.h"

namespace varnel::inspect {

std::vector<RefusedRelease> RefusedReleases(const RunHistory& history) {
  std::vector<RefusedRelease> out;
  for (const port::Event& e : history.events()) {
    if (e.kind != port::EventKind::kRefused) continue;
    const ObjectInfo* o = history.FindObject(e.object);
    const auto b = o ? BufferOfObject(o->tag) : std::nullopt;
    // Skips an object the history cannot find or whose tag maps to no buffer.
    if (!b) continue;
    RefusedRelease r;
    r.worker = history.WorkerName(e.worker);
    r.object = {*b, o->tag.kind, e.object};
    // A lock has no maximum, so 0 stands in.
    r.maximum = o->semaphore ? o->maximum : 0;
    bool seen = false;
    for (RefusedRelease& known : out) {
      if (known.worker != r.worker || known.object.id != r.object.id) continue;
      ++known.times;
      seen = true;
    }
    if (!seen) out.push_back(std::move(r));
  }
  return out;
}

}  // namespace varnel::inspect
