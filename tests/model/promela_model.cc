/*
 * Builds Promela source in one string stream: global arrays, then a looping proctype for each
 * stage that has threads, then an init process. A stage's operations are written into its loop in
 * protocol order. Workers and init share the arrays by buffer number, so both must use the same
 * indices. The chosen property changes only the assertions, not the state changes.
 */
#include "promela_model.h"

#include <sstream>

#include "stage_route.h"

namespace varnel::model {

namespace {

// Each buffer has two neighbouring entries in count and maximum, free slots at the even index and
// filled at the odd: buffer 2 gives 4 and 5.
int Sem(BufferId b, bool full) { return 2 * static_cast<int>(b) + (full ? 1 : 0); }

// The buffers a transfer of `stage` works on.
std::vector<int> Touched(StageId stage) {
  switch (stage) {
    case StageId::Put:
      return {0};
    case StageId::Move1:
      return {0, 1};
    case StageId::Move2:
      return {0, 2};
    case StageId::Move3:
      return {1, 3};
    case StageId::Move4:
      return {2, 3};
    case StageId::Get:
      return {3};
  }
  return {};
}

void WriteOperation(std::ostringstream& o, const Operation& op, StageId stage,
                    Property property) {
  const int b = static_cast<int>(op.buffer);
  const bool refusals = property == Property::kRefusedRelease;
  switch (op.kind) {
    case OperationKind::kWaitFree:
    case OperationKind::kWaitFilled: {
      const int s = Sem(op.buffer, op.kind == OperationKind::kWaitFilled);
      // The guard blocks at 0; testing and decrementing in one atomic keeps two workers from
      // taking the same slot.
      o << "    atomic { count[" << s << "] > 0 -> count[" << s << "]-- };\n";
      break;
    }
    case OperationKind::kSignalFree:
    case OperationKind::kSignalFilled: {
      const int s = Sem(op.buffer, op.kind == OperationKind::kSignalFilled);
      o << "    atomic { if :: count[" << s << "] < maximum[" << s
        << "] -> count[" << s << "]++ :: else -> "
        << (refusals ? "assert(false)" : "skip") << " fi };\n";
      break;
    }
    case OperationKind::kLock:
      o << "    atomic { (owner[" << b << "] == 0 || owner[" << b
        << "] == me) -> owner[" << b << "] = me; depth[" << b << "]++ };\n";
      break;
    case OperationKind::kUnlock:
      // Nested locks unwind one by one: after two locks depth goes 2, 1, 0, and owner is cleared
      // only at 0.
      o << "    atomic { if :: owner[" << b << "] == me -> depth[" << b
        << "]--; if :: depth[" << b << "] == 0 -> owner[" << b
        << "] = 0 :: else -> skip fi :: else -> "
        << (refusals ? "assert(false)" : "skip") << " fi };\n";
      break;
    case OperationKind::kTransfer: {
      o << "    atomic {";
      for (int t : Touched(stage)) {
        o << " inTransfer[" << t << "]++;";
        if (property == Property::kRace) {
          o << " assert(inTransfer[" << t << "] == 1);";
        }
      }
      // Ending one atomic and opening another lets other workers run while inTransfer is raised;
      // in a single atomic an overlap would never show as 2.
      o << " };\n    atomic {";
      for (int t : Touched(stage)) o << " inTransfer[" << t << "]--;";
      o << " };\n";
      break;
    }
  }
}

}  // namespace

std::string PromelaModel(const Protocol& protocol,
                         const std::array<int, kStageCount>& threads,
                         const BufferCapacities& capacities,
                         Property property) {
  std::ostringstream o;
  o << "byte count[8];\nbyte maximum[8];\nbyte owner[4];\nbyte depth[4];\n"
       "byte inTransfer[4];\nbool initialised;\n\n";
  for (StageId stage : kAllStages) {
    const int n = threads[static_cast<int>(stage)];
    if (n == 0) continue;
    // _pid can be 0, so me is one higher, leaving 0 in owner to mean unlocked.
    o << "active [" << n << "] proctype " << StageName(stage) << "() {\n"
      << "  byte me = _pid + 1;\n"
      << "  (initialised);\n"
      << "  do\n  :: true ->\n";
    for (const Operation& op : protocol.stage(stage).operations) {
      WriteOperation(o, op, stage, property);
    }
    o << "  od\n}\n\n";
  }
  // Workers block on initialised, set last here, so none acts on the arrays' default zeros.
  o << "init {\n  atomic {\n";
  for (BufferId b : kAllBuffers) {
    const int cap = capacities[static_cast<int>(b)];
    for (bool full : {false, true}) {
      const int s = Sem(b, full);
      o << "    count[" << s << "] = "
        << InitialValue(protocol, b,
                        full ? SlotKind::kFullSlots : SlotKind::kEmptySlots,
                        cap)
        << "; maximum[" << s << "] = " << cap << ";\n";
    }
  }
  o << "    initialised = true\n  }\n}\n";
  return o.str();
}

}  // namespace varnel::model
