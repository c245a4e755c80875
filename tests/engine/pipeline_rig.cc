/*
 * Builds and probes a simulated pipeline for tests. A test sets thread counts, speeds and
 * capacities on the shared state, then either starts a normal run or calls StartEmpty, Preload and
 * Spawn in that order to place items and workers by hand. The probes read a fresh snapshot of the
 * simulated environment, while the view's queries filter its recorded call strings. Two scope
 * guards change the text converter and the file system for a test and undo it on destruction.
 */
#include "pipeline_rig.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>

#include "item_identity.h"
#include "stage_route.h"
#include "view_binding.h"

namespace varnel::testing {

std::vector<std::string> RandomItems(std::size_t n) {
  std::vector<std::string> out;
  std::uint32_t state = 1;
  while (out.size() < n) {
    // Unsigned arithmetic wraps at 32 bits, as the generator needs. From state 1 the first step
    // gives 2745024, whose bits 16..30 are 41, so the first item is ")".
    state = state * 214013u + 2531011u;
    const int code = static_cast<int>((state >> 16) & 0x7FFF) % 128;
    out.push_back(code == 0 ? std::string() : std::string(1, char(code)));
  }
  return out;
}

// Relies on `times` and `calls` growing together, one time per recorded call.
std::vector<std::string> StampedView::StampedSince(std::size_t from) const {
  std::vector<std::string> out;
  for (std::size_t i = from; i < calls.size(); ++i)
    out.push_back(std::to_string(times[i]) + " " + calls[i]);
  return out;
}

std::vector<std::string> StampedView::ChangesSince(std::size_t from) const {
  std::vector<std::string> out;
  for (std::size_t i = from; i < calls.size(); ++i) {
    const std::string& c = calls[i];
    // rfind at position 0 is a prefix test; these two calls only read.
    if (c.rfind("Count(", 0) != 0 && c.rfind("FirstText(", 0) != 0)
      out.push_back(c);
  }
  return out;
}

std::vector<std::string> StampedView::CallsOn(int id) const {
  const std::string key = "(" + std::to_string(id);
  std::vector<std::string> out;
  for (const std::string& c : calls) {
    const auto at = c.find(key);
    if (at == std::string::npos) continue;
    // Without this check id 5 would also match "(51". Indexing at size() is allowed and yields a
    // null character.
    const char next = c[at + key.size()];
    if (next == ',' || next == ')') out.push_back(c);
  }
  return out;
}

// For list 3, "InsertAtEnd(3, A)" loses its 15-character prefix and the closing parenthesis,
// leaving "A".
std::vector<std::string> StampedView::Inserted(int listId) const {
  const std::string prefix = "InsertAtEnd(" + std::to_string(listId) + ", ";
  std::vector<std::string> out;
  for (const std::string& c : calls)
    if (c.rfind(prefix, 0) == 0)
      out.push_back(c.substr(prefix.size(), c.size() - prefix.size() - 1));
  return out;
}

void ScriptedDialogs::ShowInputSource() {
  ++inputShown;
  state_.startConfirmed = confirm ? 1 : 0;
  // A cancelled dialog leaves the earlier mode and path in place.
  if (!confirm) return;
  state_.inputMode = mode;
  state_.inputFilePath = path;
}

void ScriptedDialogs::ShowSettings() {
  ++settingsShown;
  if (onSettings) onSettings();
}

// The cast gives the conditional's branches a common type, port::Env. The proxy, context and
// commands are declared after workerEnv because they bind to it.
PipelineRig::PipelineRig(Workers on)
    : workerEnv(on == Workers::kInterleaving ? interleaving
                : on == Workers::kCreationMayFail
                    ? static_cast<port::Env&>(creation)
                    : env) {
  BindWindowControls(state);
}

void PipelineRig::SetThreads(const std::array<int, kStageCount>& counts) {
  for (int i = 0; i < kStageCount; ++i) state.stages[i].threadCount = counts[i];
}

void PipelineRig::SetSpeeds(const std::array<int, kStageCount>& ms) {
  for (int i = 0; i < kStageCount; ++i) state.stages[i].speedMs = ms[i];
}

void PipelineRig::SetCapacities(const std::array<int, kBufferCount>& caps) {
  for (int i = 0; i < kBufferCount; ++i) state.buffers[i].capacity = caps[i];
}

void PipelineRig::StartEmpty() {
  std::array<int, kStageCount> saved{};
  for (int i = 0; i < kStageCount; ++i) saved[i] = state.stages[i].threadCount;
  SetThreads({0, 0, 0, 0, 0, 0});
  control.Start();
  SetThreads(saved);
}

// Expects an empty buffer with its list already bound, and at most `capacity` items: counts are
// set, not added. Three items in ten places give emptySlots 7 and fullSlots 3. Spawn workers
// afterwards, since the semaphores are replaced.
void PipelineRig::Preload(BufferId id, const std::vector<std::string>& items) {
  BufferState& b = state.buffer(id);
  for (const std::string& item : items) {
    view.InsertAtEnd(b.list, item);
    EnterBuffer(state, id, NewItemId(state));
  }
  const int n = static_cast<int>(items.size());
  b.count = n;
  b.putCount = n;
  const std::string name = BufferName(id);
  b.emptySlots =
      env.CreateSemaphore(b.capacity - n, b.capacity, name + ".emptySlots");
  b.fullSlots = env.CreateSemaphore(n, b.capacity, name + ".fullSlots");
}

// The routine captures the rig, so the rig must outlive the worker.
port::WorkerId PipelineRig::Spawn(StageId stage) {
  const WorkerRoutine routine = RoutineOf(stage);
  const port::WorkerId id =
      env.CreateWorker(std::string(StageName(stage)) + " (spawned)",
                       [this, routine] { routine(ctx); });
  ++state.totalThreads;
  return id;
}

port::WorkerId PipelineRig::LockOwner(BufferId id) {
  // Held in a local because the pointer found below points into it.
  const port::Snapshot snap = env.Inspect();
  const port::LockInfo* l = snap.FindLock(state.buffer(id).lock->id());
  EXPECT_NE(l, nullptr) << BufferName(id);
  return l == nullptr ? port::kNoWorker : l->owner;
}

int PipelineRig::Units(const std::shared_ptr<port::Semaphore>& s) {
  const port::Snapshot snap = env.Inspect();
  const port::SemaphoreInfo* info = snap.FindSemaphore(s->id());
  EXPECT_NE(info, nullptr) << s->name();
  // -1 can't be mistaken for a real count.
  return info == nullptr ? -1 : info->count;
}

// The result points into `snap`, which the caller must keep alive.
const port::WorkerInfo* PipelineRig::Find(const port::Snapshot& snap,
                                          port::WorkerId id) {
  for (const port::WorkerInfo& w : snap.workers)
    if (w.id == id) return &w;
  ADD_FAILURE() << "no worker " << id << " in\n" << snap.ToString();
  return nullptr;
}

// Looping over the snapshot outermost gives its order; workers from Spawn match no slot.
std::vector<port::WorkerId> PipelineRig::TableWorkers() {
  std::vector<port::WorkerId> out;
  for (const port::WorkerInfo& w : env.Inspect().workers)
    for (const StageState& s : state.stages)
      for (int slot = 0; slot < s.threadCount; ++slot)
        if (s.threads.threadSlots[slot].handle == w.id) out.push_back(w.id);
  return out;
}

GbkConverterMissing::GbkConverterMissing()
    : previous_(SetGbkConverterMissingForTesting(true)) {}

// Restoring the earlier value, not false, lets guards nest.
GbkConverterMissing::~GbkConverterMissing() {
  SetGbkConverterMissingForTesting(previous_);
}

ScratchDir::ScratchDir() {
  static std::atomic<int> serial{0};
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // The process id separates parallel test processes, the serial directories within one.
  std::string leaf =
      "varnel_" + std::to_string(::getpid()) + "_" + std::to_string(serial++);
  if (info != nullptr) leaf += std::string("_") + info->name();
  // Parameterised test names contain slashes, which would otherwise create nested directories.
  for (char& c : leaf)
    if (c == '/') c = '_';
  dir_ = std::filesystem::temp_directory_path() / leaf;
  std::filesystem::create_directories(dir_);
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // The error_code overload reports failure without throwing out of the destructor.
  std::filesystem::remove_all(dir_, ec);
}

std::string ScratchDir::Write(const std::string& name,
                              const std::string& bytes) const {
  const std::string path = PathOf(name);
  // Binary mode keeps line endings and encoded bytes exact; an existing file is replaced.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::string ScratchDir::PathOf(const std::string& name) const {
  return (dir_ / name).string();
}

}  // namespace varnel::testing
