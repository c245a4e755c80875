#pragma once

// Writes the Promela model of a protocol, for spin to judge independently
// of the checker: one process per worker repeating its stage's operations,
// each operation one atomic statement with the platform's semantics (a
// lock taken again by its owner counts once more, a refused release
// changes nothing), and no end labels, so that any state in which every
// worker is blocked is an invalid end state.

#include <array>
#include <string>

#include "protocol.h"

namespace varnel::model {

// What the model asserts: only one property at a time, so that spin's
// first error answers exactly one question.
enum class Property {
  kDeadlock,        // run with assertions ignored: invalid end states only
  kRace,            // two transfers on one buffer at once
  kRefusedRelease,  // a V at the maximum or an unlock by a non-owner
};

std::string PromelaModel(const Protocol& protocol,
                         const std::array<int, kStageCount>& threads,
                         const BufferCapacities& capacities,
                         Property property);

}  // namespace varnel::model
