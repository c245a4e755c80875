// The stall runs whose configuration is set before Start: thread counts
// and capacities, read at several times of their run.

#include <string>

#include "stall_runs.h"

namespace varnel::testing {
namespace {

// Holds the runs that are fully described by thread counts and capacities, with the counts,
// analysis lines and sentence expected at chosen times. Configured turns the two arrays into a
// setup that starts the run and leaves the clock alone; the recording loop in stall_runs.cc then
// advances it to each listed time, so times must ascend within a run. ConfiguredStallRuns hands
// the table to StallRuns(), which puts it first. Expected values are tied to the simulated clock,
// so a change in timing shows up as changed counts or as a "fills" that has turned into "full".
constexpr Counts kTen = {10, 10, 10, 10};

// Threads are given in the order Put, Move1 to Move4, Get, and capacities from Buffer1 to Buffer4,
// with Counts serving as a plain array of four. GetNoThreads shows how a buffer changes its
// wording: Buffer4 holds 9 of 10 at 10'000 and "fills", then 10 at 15'000 and is "full". At 30'000
// Buffer2 has 9 and Buffer3 has 10, so step 2 splits into two clauses, the present one first. At
// 60'000 both are full and share one clause again.
std::function<void(PipelineRig&)> Configured(
    std::array<int, kStageCount> threads, Counts capacities) {
  // Both arrays are captured by copy, so the stored function needs nothing from the call that made
  // it. It works only on the rig passed in and keeps no state, which lets the same table row set
  // up any number of rigs.
  return [=](PipelineRig& rig) {
    // A zero takes a stage out, and its effects can run both ways. Without Move1 and Move2,
    // Buffer1 fills and blocks Put, while Buffer2 and Buffer3 starve Move3 and Move4; both clauses
    // carry step 1, and Buffer4 with Get follows as step 2. No speeds are set here, unlike in
    // Vanishing, so the expected counts rest on the speeds the rig starts with.
    rig.SetThreads(threads);
    // A capacity of 0 closes a buffer for good, whatever the threads do. A small one matters too:
    // with Buffer2 closed, two Move1 threads keep two places of Buffer1. Out of ten that leaves
    // eight and Put goes on, so only Move1 and Move3 are stuck; out of two it leaves none, and all
    // six stages end up stuck.
    rig.SetCapacities(capacities);
    // Start comes last so that it finds both settings, and no time is run after it, which makes a
    // moment at 0 possible. A count of 0 does not by itself mean "empty": at time 0 PutNoThreads
    // has Buffer3 "empty", as nothing can arrive any more, while
    // Buffer2CapacityZeroAndBuffer1OfTwo says "empties", since Put and Move2 can still bring items
    // until the places of Buffer1 are taken.
    rig.control.Start();
  };
}

// Configurations set before Start, read at several times of their run.
const StallRun kConfigRuns[] = {
    {"Default",
     Configured(kTwoEach, kTen),
     {},
     false,
     false,
     {{0, {0, 0, 0, 0}, {}, kNoStall}, {60'000, {2, 0, 0, 1}, {}, kNoStall}}},
    {"GetNoThreads",
     Configured({2, 2, 2, 2, 2, 0}, kTen),
     {kPut, kMove1, kMove2, kMove3, kMove4},
     false,
     false,
     {{10'000,
       {2, 0, 0, 9},
       {"no threads: Get", "1 fills Buffer4 | Move3 Move4",
        "2 fills Buffer2 Buffer3 | Move1 Move2", "3 fills Buffer1 | Put"},
       "Get 没有线程：Buffer4 满后 Move3、Move4 将一直等待空位，随后 "
       "Buffer2、Buffer3 会填满，Move1、Move2 也将一直等待空位，最后 Buffer1 "
       "会填满，Put 也将一直等待空位。"},
      {15'000,
       {2, 2, 2, 10},
       {"no threads: Get", "1 full Buffer4 | Move3 Move4",
        "2 fills Buffer2 Buffer3 | Move1 Move2", "3 fills Buffer1 | Put"},
       "Get 没有线程：Buffer4 已满，Move3、Move4 从此一直等待空位，随后 "
       "Buffer2、Buffer3 会填满，Move1、Move2 也将一直等待空位，最后 Buffer1 "
       "会填满，Put 也将一直等待空位。"},
      {30'000,
       {2, 9, 10, 10},
       {"no threads: Get", "1 full Buffer4 | Move3 Move4",
        "2 full Buffer3 | Move2", "2 fills Buffer2 | Move1",
        "3 fills Buffer1 | Put"},
       "Get 没有线程：Buffer4 已满，Move3、Move4 从此一直等待空位，Buffer3 "
       "已满，Move2 也从此一直等待空位，随后 Buffer2 会填满，Move1 "
       "也将一直等待空位，最后 Buffer1 会填满，Put 也将一直等待空位。"},
      {60'000,
       {10, 10, 10, 10},
       {"no threads: Get", "1 full Buffer4 | Move3 Move4",
        "2 full Buffer2 Buffer3 | Move1 Move2", "3 full Buffer1 | Put"},
       "Get 没有线程：Buffer4 已满，Move3、Move4 从此一直等待空位，Buffer2、"
       "Buffer3 已满，Move1、Move2 也从此一直等待空位，Buffer1 已满，Put "
       "也从此一直等待空位。"}}},
    // Nothing ever enters, so every buffer is empty for good from the start.
    {"PutNoThreads",
     Configured({0, 2, 2, 2, 2, 2}, kTen),
     {kMove1, kMove2, kMove3, kMove4, kGet},
     false,
     false,
     {{0,
       {0, 0, 0, 0},
       {"no threads: Put", "1 empty Buffer1 | Move1 Move2",
        "2 empty Buffer2 Buffer3 | Move3 Move4", "3 empty Buffer4 | Get"},
       "Put 没有线程：Buffer1 已空，Move1、Move2 从此一直等待数据，Buffer2、"
       "Buffer3 已空，Move3、Move4 也从此一直等待数据，Buffer4 已空，Get "
       "也从此一直等待数据。"},
      {60'000,
       {0, 0, 0, 0},
       {"no threads: Put", "1 empty Buffer1 | Move1 Move2",
        "2 empty Buffer2 Buffer3 | Move3 Move4", "3 empty Buffer4 | Get"},
       "Put 没有线程：Buffer1 已空，Move1、Move2 从此一直等待数据，Buffer2、"
       "Buffer3 已空，Move3、Move4 也从此一直等待数据，Buffer4 已空，Get "
       "也从此一直等待数据。"}}},
    // Move2 still drains Buffer1 and Move4 still fills Buffer4.
    {"Move1NoThreads",
     Configured({2, 0, 2, 2, 2, 2}, kTen),
     {kMove3},
     false,
     false,
     {{60'000,
       {2, 0, 0, 1},
       {"no threads: Move1", "1 empty Buffer2 | Move3"},
       "Move1 没有线程：Buffer2 已空，Move3 从此一直等待数据。"}}},
    {"Move1AndMove2NoThreads",
     Configured({2, 0, 0, 2, 2, 2}, kTen),
     {kPut, kMove3, kMove4, kGet},
     false,
     false,
     {{3'000,
       {6, 0, 0, 0},
       {"no threads: Move1 Move2", "1 fills Buffer1 | Put",
        "1 empty Buffer2 Buffer3 | Move3 Move4", "2 empty Buffer4 | Get"},
       "Move1、Move2 没有线程：Buffer1 满后 Put 将一直等待空位，Buffer2、"
       "Buffer3 已空，Move3、Move4 从此一直等待数据，Buffer4 已空，Get "
       "也从此一直等待数据。"},
      {15'000,
       {10, 0, 0, 0},
       {"no threads: Move1 Move2", "1 full Buffer1 | Put",
        "1 empty Buffer2 Buffer3 | Move3 Move4", "2 empty Buffer4 | Get"},
       "Move1、Move2 没有线程：Buffer1 已满，Put 从此一直等待空位，Buffer2、"
       "Buffer3 已空，Move3、Move4 从此一直等待数据，Buffer4 已空，Get "
       "也从此一直等待数据。"}}},
    {"Move3NoThreads",
     Configured({2, 2, 2, 0, 2, 2}, kTen),
     {kMove1},
     false,
     false,
     {{15'000,
       {2, 8, 0, 0},
       {"no threads: Move3", "1 fills Buffer2 | Move1"},
       "Move3 没有线程：Buffer2 满后 Move1 将一直等待空位。"},
      {20'000,
       {2, 10, 0, 1},
       {"no threads: Move3", "1 full Buffer2 | Move1"},
       "Move3 没有线程：Buffer2 已满，Move1 从此一直等待空位。"}}},
    // A whole branch without threads is idle, not stuck.
    {"Move1AndMove3NoThreads",
     Configured({2, 0, 2, 0, 2, 2}, kTen),
     {},
     false,
     false,
     {{60'000, {2, 0, 0, 1}, {}, kNoStall}}},
    {"Buffer1CapacityZero",
     Configured(kTwoEach, {0, 10, 10, 10}),
     {kPut, kMove1, kMove2, kMove3, kMove4, kGet},
     false,
     false,
     {{60'000,
       {0, 0, 0, 0},
       {"capacity 0: Buffer1",
        "1 capacity0 Buffer1 | space Put | data Move1 Move2",
        "2 empty Buffer2 Buffer3 | Move3 Move4", "3 empty Buffer4 | Get"},
       "Buffer1 容量为 0：Put 的线程永远得不到空位，Move1、Move2 "
       "的线程永远得不到数据，Buffer2、Buffer3 已空，Move3、Move4 "
       "也从此一直等待数据，Buffer4 已空，Get 也从此一直等待数据。"}}},
    {"Buffer2CapacityZero",
     Configured(kTwoEach, {10, 0, 10, 10}),
     {kMove1, kMove3},
     false,
     false,
     {{60'000,
       {4, 0, 0, 1},
       {"capacity 0: Buffer2",
        "1 capacity0 Buffer2 | space Move1 | data Move3"},
       "Buffer2 容量为 0：Move1 的线程永远得不到空位，Move3 "
       "的线程永远得不到数据。"}}},
    {"Buffer4CapacityZero",
     Configured(kTwoEach, {10, 10, 10, 0}),
     {kPut, kMove1, kMove2, kMove3, kMove4, kGet},
     false,
     false,
     {{15'000,
       {2, 8, 6, 0},
       {"capacity 0: Buffer4",
        "1 capacity0 Buffer4 | space Move3 Move4 | data Get",
        "2 fills Buffer2 Buffer3 | Move1 Move2", "3 fills Buffer1 | Put"},
       "Buffer4 容量为 0：Move3、Move4 的线程永远得不到空位，Get "
       "的线程永远得不到数据，随后 Buffer2、Buffer3 会填满，Move1、Move2 "
       "也将一直等待空位，最后 Buffer1 会填满，Put 也将一直等待空位。"},
      {20'000,
       {2, 10, 9, 0},
       {"capacity 0: Buffer4",
        "1 capacity0 Buffer4 | space Move3 Move4 | data Get",
        "2 full Buffer2 | Move1", "2 fills Buffer3 | Move2",
        "3 fills Buffer1 | Put"},
       "Buffer4 容量为 0：Move3、Move4 的线程永远得不到空位，Get "
       "的线程永远得不到数据，Buffer2 已满，Move1 也从此一直等待空位，随后 "
       "Buffer3 会填满，Move2 也将一直等待空位，最后 Buffer1 会填满，Put "
       "也将一直等待空位。"},
      {30'000,
       {10, 10, 10, 0},
       {"capacity 0: Buffer4",
        "1 capacity0 Buffer4 | space Move3 Move4 | data Get",
        "2 full Buffer2 Buffer3 | Move1 Move2", "3 full Buffer1 | Put"},
       "Buffer4 容量为 0：Move3、Move4 的线程永远得不到空位，Get "
       "的线程永远得不到数据，Buffer2、Buffer3 已满，Move1、Move2 "
       "也从此一直等待空位，Buffer1 已满，Put 也从此一直等待空位。"}}},
    {"PutNoThreadsAndBuffer3CapacityZero",
     Configured({0, 2, 2, 2, 2, 2}, {10, 10, 0, 10}),
     {kMove1, kMove2, kMove3, kMove4, kGet},
     false,
     false,
     {{60'000,
       {0, 0, 0, 0},
       {"no threads: Put", "capacity 0: Buffer3",
        "1 capacity0 Buffer3 | space Move2 | data Move4",
        "1 empty Buffer1 | Move1", "2 empty Buffer2 | Move3",
        "3 empty Buffer4 | Get"},
       "Put 没有线程，Buffer3 容量为 0：Move2 的线程永远得不到空位，Move4 "
       "的线程永远得不到数据，Buffer1 已空，Move1 从此一直等待数据，Buffer2 "
       "已空，Move3 也从此一直等待数据，Buffer4 已空，Get "
       "也从此一直等待数据。"}}},
    {"GetNoThreadsAndBuffer2CapacityZero",
     Configured({2, 2, 2, 2, 2, 0}, {10, 0, 10, 10}),
     {kPut, kMove1, kMove2, kMove3, kMove4},
     false,
     false,
     {{15'000,
       {4, 0, 3, 10},
       {"no threads: Get", "capacity 0: Buffer2",
        "1 capacity0 Buffer2 | space Move1 | data Move3",
        "1 full Buffer4 | Move4", "2 fills Buffer3 | Move2",
        "3 fills Buffer1 | Put"},
       "Get 没有线程，Buffer2 容量为 0：Move1 的线程永远得不到空位，Move3 "
       "的线程永远得不到数据，Buffer4 已满，Move4 从此一直等待空位，随后 "
       "Buffer3 会填满，Move2 也将一直等待空位，最后 Buffer1 会填满，Put "
       "也将一直等待空位。"},
      {30'000,
       {10, 0, 10, 10},
       {"no threads: Get", "capacity 0: Buffer2",
        "1 capacity0 Buffer2 | space Move1 | data Move3",
        "1 full Buffer4 | Move4", "2 full Buffer3 | Move2",
        "3 full Buffer1 | Put"},
       "Get 没有线程，Buffer2 容量为 0：Move1 的线程永远得不到空位，Move3 "
       "的线程永远得不到数据，Buffer4 已满，Move4 从此一直等待空位，Buffer3 "
       "已满，Move2 也从此一直等待空位，Buffer1 已满，Put "
       "也从此一直等待空位。"}}},
    // Each Move1 thread takes an item's unit of Buffer1 and then waits for a
    // place in Buffer2 that never comes; two of them keep both places of
    // Buffer1, and the branch through Buffer3 dries up too.
    {"Buffer2CapacityZeroAndBuffer1OfTwo",
     Configured(kTwoEach, {2, 0, 10, 10}),
     {kPut, kMove1, kMove2, kMove3, kMove4, kGet},
     false,
     false,
     {{0,
       {0, 0, 0, 0},
       {"capacity 0: Buffer2", "1 capacity0 Buffer2 | space Move1 | data Move3",
        "2 held-later Buffer1 by Move1 | space Put | data Move2",
        "3 empties Buffer3 | Move4", "4 empties Buffer4 | Get"},
       "Buffer2 容量为 0：Move1 的线程永远得不到空位，Move3 "
       "的线程永远得不到数据，随后 Buffer1 的全部位置终将被等待空位的 Move1 "
       "线程占住，Put 将一直等待空位，Move2 将一直等待数据，随后 Buffer3 "
       "会被取空，Move4 也将一直等待数据，最后 Buffer4 会被取空，Get "
       "也将一直等待数据。"},
      {15'000,
       {2, 0, 0, 0},
       {"capacity 0: Buffer2", "1 capacity0 Buffer2 | space Move1 | data Move3",
        "2 held Buffer1 by Move1 | space Put | data Move2",
        "3 empty Buffer3 | Move4", "4 empty Buffer4 | Get"},
       "Buffer2 容量为 0：Move1 的线程永远得不到空位，Move3 "
       "的线程永远得不到数据，Buffer1 的全部位置已被等待空位的 Move1 "
       "线程占住，Put 从此一直等待空位，Move2 从此一直等待数据，Buffer3 "
       "已空，Move4 也从此一直等待数据，Buffer4 已空，Get "
       "也从此一直等待数据。"}}},
    {"Move3NoThreadsAndBuffer1OfTwo",
     Configured({2, 2, 2, 0, 2, 2}, {2, 10, 10, 10}),
     {kPut, kMove1, kMove2, kMove4, kGet},
     false,
     false,
     {{20'000,
       {0, 10, 2, 0},
       {"no threads: Move3", "1 full Buffer2 | Move1",
        "2 held-later Buffer1 by Move1 | space Put | data Move2",
        "3 empties Buffer3 | Move4", "4 empties Buffer4 | Get"},
       "Move3 没有线程：Buffer2 已满，Move1 从此一直等待空位，随后 Buffer1 "
       "的全部位置终将被等待空位的 Move1 线程占住，Put 将一直等待空位，Move2 "
       "将一直等待数据，随后 Buffer3 会被取空，Move4 也将一直等待数据，最后 "
       "Buffer4 会被取空，Get 也将一直等待数据。"},
      {30'000,
       {2, 10, 0, 0},
       {"no threads: Move3", "1 full Buffer2 | Move1",
        "2 held Buffer1 by Move1 | space Put | data Move2",
        "3 empty Buffer3 | Move4", "4 empty Buffer4 | Get"},
       "Move3 没有线程：Buffer2 已满，Move1 从此一直等待空位，Buffer1 "
       "的全部位置已被等待空位的 Move1 线程占住，Put 从此一直等待空位，Move2 "
       "从此一直等待数据，Buffer3 已空，Move4 也从此一直等待数据，Buffer4 "
       "已空，Get 也从此一直等待数据。"}}},
};

}  // namespace

// The table is built during static initialization because its rows hold strings, vectors and
// functions. Call this only once that is over, not from an initializer in another source file,
// where the rows might not exist yet. StallRuns() meets this by calling it on first use inside a
// function.
std::vector<StallRun> ConfiguredStallRuns() {
  // The braces pick the vector's iterator-pair constructor, since a pointer to a StallRun does not
  // convert to a StallRun element. The rows are copied in table order, so the caller owns its list
  // and can append to it without touching the table.
  return {std::begin(kConfigRuns), std::end(kConfigRuns)};
}

}  // namespace varnel::testing
