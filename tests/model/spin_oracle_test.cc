// The checker's verdicts against spin's on the same protocols: for each
// configuration and each property (deadlock, race, refused release) spin
// explores the Promela model written from the protocol, and both must
// agree on whether the property can be violated.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "check/search.h"
#include "promela_model.h"

namespace varnel::model {
namespace {

namespace fs = std::filesystem;
using check::ProblemKind;

struct SpinAnswer {
  bool violated = false;
  bool complete = false;
  std::string output;
};

std::string Slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

SpinAnswer AskSpin(const std::string& model, Property property,
                   const std::string& name) {
  const fs::path dir = fs::path(VARNEL_SPIN_WORK) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "model.pml") << model;
  const std::string flags = property == Property::kDeadlock ? "-A" : "-E";
  const std::string cmd = "cd '" + dir.string() +
                          "' && spin -a model.pml >spin.out 2>&1 && "
                          "gcc -O0 -w -DSAFETY -DCOLLAPSE -o pan pan.c "
                          ">gcc.out 2>&1 && ./pan -m2000000 " +
                          flags + " >pan.out 2>&1";
  SpinAnswer a;
  if (std::system(cmd.c_str()) != 0) {
    a.output = Slurp(dir / "spin.out") + Slurp(dir / "gcc.out") +
               Slurp(dir / "pan.out");
    return a;
  }
  a.output = Slurp(dir / "pan.out");
  a.complete = a.output.find("max search depth too small") ==
                   std::string::npos &&
               a.output.find("errors:") != std::string::npos;
  a.violated = a.output.find("errors: 0") == std::string::npos;
  return a;
}

bool CheckerFinds(const Protocol& p, const std::array<int, kStageCount>& t,
                  const BufferCapacities& c, Property property,
                  bool* exhaustive) {
  check::SearchBounds bounds;
  bounds.seconds = 60;
  bounds.look = {};
  bounds.look.deadlock = property == Property::kDeadlock;
  bounds.look.lockCycle = false;
  bounds.look.race = property == Property::kRace;
  bounds.look.refusedRelease = property == Property::kRefusedRelease;
  const check::Verdict v =
      check::SearchExhaustively(check::BuildModel(p, t, c), bounds);
  *exhaustive = v.exhaustive;
  return v.problem.kind != ProblemKind::kNone;
}

struct Case {
  std::string name;
  Protocol protocol;
  std::array<int, kStageCount> threads;
  BufferCapacities capacities;
};

// Mutations a student might make: two operations swapped, one left out
// (never the transfer), one done twice, or a wrong initial value.
Protocol Mutated(std::uint64_t seed) {
  std::mt19937_64 r(seed);
  Protocol p = StandardProtocol();
  const int changes = 1 + static_cast<int>(r() % 2);
  for (int c = 0; c < changes; ++c) {
    auto& ops = p.stages[r() % kStageCount].operations;
    const int n = static_cast<int>(ops.size());
    const int i = static_cast<int>(r() % n);
    switch (r() % 4) {
      case 0: {
        const int j = static_cast<int>(r() % n);
        std::swap(ops[i], ops[j]);
        break;
      }
      case 1:
        if (ops[i].kind != OperationKind::kTransfer) {
          ops.erase(ops.begin() + i);
        }
        break;
      case 2:
        if (ops[i].kind != OperationKind::kTransfer &&
            n < kMaxProtocolOperations) {
          ops.insert(ops.begin() + i, ops[i]);
        }
        break;
      default: {
        InitialValues& iv = p.initial[r() % kBufferCount];
        if (r() % 2) {
          iv.fullSlots = static_cast<int>(r() % 2);
        } else {
          iv.emptySlots = 0;
        }
        break;
      }
    }
  }
  return p;
}

// The table the test command runs; VARNEL_MODEL_FULL=1 (the soak script)
// adds larger configurations and more mutations, some minutes of spin.
std::vector<Case> Cases() {
  const bool full = std::getenv("VARNEL_MODEL_FULL") != nullptr &&
                    std::string(std::getenv("VARNEL_MODEL_FULL")) == "1";
  std::vector<Case> out;
  const Protocol standard = StandardProtocol();
  const std::array<int, kStageCount> one = {1, 1, 1, 1, 1, 1};
  // Configurations the hand-written model of the standard protocol is
  // checked in, the stalls among them.
  out.push_back({"StandardOneEach", standard, one, {1, 1, 1, 1}});
  out.push_back({"StandardNoGet", standard, {1, 1, 1, 1, 1, 0},
                 {1, 1, 1, 1}});
  out.push_back({"StandardBuffer4Empty", standard, one, {1, 1, 1, 0}});
  if (full) {
    out.push_back({"StandardCapacities2", standard, one, {2, 2, 2, 2}});
    out.push_back({"StandardTwoPutTwoGet", standard, {2, 1, 1, 1, 1, 2},
                   {1, 1, 1, 2}});
    out.push_back({"StandardTwoMove1TwoMove3", standard, {1, 2, 1, 2, 1, 1},
                   {1, 1, 1, 1}});
    out.push_back({"StandardNoMove1Move2", standard, {1, 0, 0, 1, 1, 1},
                   {1, 1, 1, 1}});
  }
  int k = 0;
  for (const ProtocolPreset& preset : ProtocolPresets()) {
    const std::string name = "Preset" + std::to_string(k++);
    // Buffer1 needs room for the preset that starts it with three items;
    // two places are where a lockless mover meets another transfer.
    const bool threeItems = preset.protocol.initial[0].fullSlots.has_value();
    out.push_back({name, preset.protocol, one,
                   {threeItems ? 3 : 2, 1, 1, 1}});
    if (full) {
      out.push_back({name + "TwoEach", preset.protocol, {2, 2, 1, 1, 1, 1},
                     {3, 1, 1, 1}});
    }
  }
  const std::uint64_t mutations = full ? 40 : 4;
  for (std::uint64_t seed = 1; seed <= mutations; ++seed) {
    out.push_back({"Mutated" + std::to_string(seed), Mutated(seed), one,
                   {2, 1, 1, 1}});
  }
  return out;
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SpinOracle : public testing::TestWithParam<Case> {};

TEST_P(SpinOracle, SameVerdictForEveryProperty) {
  const Case& c = GetParam();
  ASSERT_FALSE(Validate(c.protocol, c.capacities).has_value());
  for (Property property :
       {Property::kDeadlock, Property::kRace, Property::kRefusedRelease}) {
    bool exhaustive = false;
    const bool checker = CheckerFinds(c.protocol, c.threads, c.capacities,
                                      property, &exhaustive);
    if (!exhaustive && !checker) continue;  // beyond the model's bounds
    const SpinAnswer spin =
        AskSpin(PromelaModel(c.protocol, c.threads, c.capacities, property),
                property, c.name + "_" + std::to_string(int(property)));
    ASSERT_TRUE(spin.complete) << spin.output;
    EXPECT_EQ(checker, spin.violated)
        << c.name << " property " << int(property) << "\n"
        << spin.output;
  }
}

INSTANTIATE_TEST_SUITE_P(Protocols, SpinOracle, testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace varnel::model
