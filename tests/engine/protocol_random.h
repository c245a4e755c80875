#pragma once

// A seeded generator of small pipelines and of protocols broken at random:
// the standard order with one to four changes, each reordering, dropping
// or duplicating an operation, adding one on any buffer, leaving out a
// stage's locks, or giving a semaphore a wrong initial value. Every protocol it
// makes passes Validate. The same seed gives the same pipeline and protocol on
// every machine (its own generator, no library distribution).

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "pipeline_state.h"
#include "protocol.h"
#include "stage_route.h"

namespace varnel::testing {

struct RandomPipeline {
  std::array<int, kBufferCount> capacities{};
  std::array<int, kStageCount> threads{};
  std::array<int, kStageCount> speeds{};
};

class ProtocolRandom {
 public:
  explicit ProtocolRandom(std::uint64_t seed)
      : seed_(seed), x_(seed * 0x9E3779B97F4A7C15ull + 1) {}

  // Capacities 1..4, zero to two threads a stage, pauses of 0, 300 or
  // 1000 ms.
  RandomPipeline Pipeline() {
    RandomPipeline p;
    for (int& c : p.capacities) c = 1 + Below(4);
    for (int& t : p.threads) t = Below(3);
    constexpr int kSpeeds[] = {0, 300, 1000};
    for (int& s : p.speeds) s = kSpeeds[Below(3)];
    return p;
  }

  Protocol ProtocolFor(const std::array<int, kBufferCount>& capacities) {
    Protocol p = StandardProtocol();
    const int changes = 1 + Below(4);
    for (int i = 0; i < changes; ++i) Change(p, capacities);
    return p;
  }

  // The seed's pipeline and protocol, for a failure message.
  std::string Describe() const {
    ProtocolRandom again(seed_);
    const RandomPipeline setup = again.Pipeline();
    const Protocol p = again.ProtocolFor(setup.capacities);
    std::string out = "threads";
    for (int t : setup.threads) out += " " + std::to_string(t);
    out += ", capacities";
    for (int c : setup.capacities) out += " " + std::to_string(c);
    for (StageId s : kAllStages) {
      out += "; ";
      out += StageName(s);
      out += ":";
      for (const Operation& op : p.stage(s).operations)
        out += " " + OperationText(op);
    }
    for (BufferId b : kAllBuffers) {
      const InitialValues& v = p.initial[static_cast<int>(b)];
      if (v.emptySlots)
        out += "; " + SemaphoreName(b, SlotKind::kEmptySlots) + "=" +
               std::to_string(*v.emptySlots);
      if (v.fullSlots)
        out += "; " + SemaphoreName(b, SlotKind::kFullSlots) + "=" +
               std::to_string(*v.fullSlots);
    }
    return out;
  }

  int Below(int n) {
    x_ = x_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int>((x_ >> 33) % static_cast<std::uint64_t>(n));
  }

 private:
  Operation AnyOperation() {
    constexpr OperationKind kKinds[] = {
        OperationKind::kWaitFree,   OperationKind::kWaitFilled,
        OperationKind::kSignalFree, OperationKind::kSignalFilled,
        OperationKind::kLock,       OperationKind::kUnlock};
    return {kKinds[Below(6)], static_cast<BufferId>(Below(kBufferCount))};
  }

  void Change(Protocol& p, const std::array<int, kBufferCount>& capacities) {
    auto& ops = p.stage(static_cast<StageId>(Below(kStageCount))).operations;
    const int n = static_cast<int>(ops.size());
    const bool room = n < kMaxProtocolOperations;
    switch (Below(6)) {
      case 0:  // two operations change places
        std::swap(ops[Below(n)], ops[Below(n)]);
        break;
      case 1: {  // one is left out (never the transfer)
        const int at = Below(n);
        if (ops[at].kind != OperationKind::kTransfer)
          ops.erase(ops.begin() + at);
        break;
      }
      case 2: {  // one is done twice
        const int at = Below(n);
        if (room && ops[at].kind != OperationKind::kTransfer)
          ops.insert(ops.begin() + Below(n + 1), ops[at]);
        break;
      }
      case 3:  // one more, on any buffer
        if (room) ops.insert(ops.begin() + Below(n + 1), AnyOperation());
        break;
      case 5:  // the locks left out altogether
        std::erase_if(ops, [](const Operation& op) {
          return op.kind == OperationKind::kLock ||
                 op.kind == OperationKind::kUnlock;
        });
        break;
      case 4: {  // a wrong initial value
        const int b = Below(kBufferCount);
        const int value = Below(capacities[b] + 1);
        InitialValues& v = p.initial[b];
        if (Below(2) == 0) {
          v.emptySlots = value;
        } else {
          v.fullSlots = value;
        }
        break;
      }
    }
  }

  std::uint64_t seed_;
  std::uint64_t x_;
};

}  // namespace varnel::testing
