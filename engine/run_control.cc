#include "run_control.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "control_ids.h"
#include "item_identity.h"
#include "move_gate.h"
#include "protocol.h"
#include "protocol_record.h"
#include "stage_route.h"

namespace varnel {

namespace {

// What Reset writes, in this order (full-width colons, no numbers).
constexpr std::pair<int, const char*> kResetTexts[] = {
    {kBuffer1PutLabel, "已放入的数据个数："},
    {kBuffer1FreeLabel, "Buffer1空闲个数："},
    {kBuffer1CountLabel, "Buffer1数据个数："},
    {kBuffer2PutLabel, "已放入的数据个数："},
    {kBuffer2FreeLabel, "Buffer2空闲个数："},
    {kBuffer2CountLabel, "Buffer2数据个数："},
    {kBuffer3PutLabel, "已放入的数据个数："},
    {kBuffer3FreeLabel, "Buffer3空闲个数："},
    {kBuffer3CountLabel, "Buffer3数据个数："},
    {kBuffer4PutLabel, "已放入的数据个数："},
    {kBuffer4FreeLabel, "Buffer4空闲个数："},
    {kBuffer4CountLabel, "Buffer4数据个数："},
    {kTotalThreadsLabel, "总线程个数："},
    {kWaitingThreadsLabel, "等待/阻塞线程数："},
    {kRunningThreadsLabel, "运行线程数："},
};

constexpr int kListIds[kBufferCount] = {kBuffer1List, kBuffer2List,
                                        kBuffer3List, kBuffer4List};

// The settings dialog and the run-file reader keep every setting in its
// range; Start checks again where the settings are used, so one that got
// past them refuses the run instead of filling a slot past the ten of a
// stage.
bool SettingsInRange(const PipelineState& s) {
  for (const StageState& stage : s.stages)
    if (stage.threadCount < 0 || stage.threadCount > kMaxStageThreads ||
        stage.speedMs < 0 || stage.speedMs > 5000)
      return false;
  for (const BufferState& b : s.buffers)
    if (b.capacity < 0 || b.capacity > 20) return false;
  return true;
}

}  // namespace

RunControl::RunControl(PipelineState& state, port::Env& env, MainView& view,
                       RunDialogs& dialogs)
    : state_(state),
      env_(env),
      view_(view),
      dialogs_(dialogs),
      proxy_(env, view),
      workerContext_{state, env, proxy_} {}

RunControl::~RunControl() {
  StopAllWorkers();
}

template <typename Fn>
void RunControl::ForEachWorker(Fn fn) {
  for (StageId id : kAllStages) {
    StageState& stage = state_.stage(id);
    // Every slot: a slot holds a worker or none, whatever the count says.
    for (const StageThreadTable::Slot& slot : stage.threads.threadSlots)
      if (slot.handle != port::kNoWorker) fn(slot.handle);
  }
}

void RunControl::SetButtons(
    std::initializer_list<std::pair<int, bool>> states) {
  for (const auto& [id, enabled] : states) view_.EnableButton(id, enabled);
}

void RunControl::Start() {
  dialogs_.ShowInputSource();
  if (!state_.startConfirmed) return;
  if (!SettingsInRange(state_)) {
    dialogs_.ShowStartFailed();
    return;
  }

  for (int i = 0; i < kBufferCount; ++i) state_.buffers[i].list = kListIds[i];
  listsBound_ = true;

  const Protocol& protocol =
      state_.protocol ? *state_.protocol : StandardProtocol();
  for (BufferId id : kAllBuffers) {
    BufferState& b = state_.buffer(id);
    const std::string name = BufferName(id);
    // The protocol's initial values; one that a later change of capacity
    // left beyond the capacity starts at the capacity.
    const auto initial = [&](SlotKind slotKind) {
      return std::clamp(InitialValue(protocol, id, slotKind, b.capacity), 0,
                        std::max(b.capacity, 0));
    };
    b.emptySlots = env_.CreateSemaphore(
        initial(SlotKind::kEmptySlots), b.capacity, name + ".emptySlots",
        TagOfObject(id, port::ObjectKind::kFreePlaces));
    // A unit taken from one of the pair is held until the transfer gives
    // back a unit of the other.
    b.fullSlots = env_.CreateSemaphore(
        initial(SlotKind::kFullSlots), b.capacity, name + ".fullSlots",
        TagOfObject(id, port::ObjectKind::kFilledPlaces, b.emptySlots->id()));
    b.lock = env_.CreateMutex(name + ".lock",
                              TagOfObject(id, port::ObjectKind::kBufferLock));
  }
  state_.fileLock =
      env_.CreateMutex("input file", {-1, port::ObjectKind::kFileLock});
  // A Start that failed may have numbered an item before its workers went.
  state_.nextItemId.store(1);

  BufferCapacities capacities{};
  for (int i = 0; i < kBufferCount; ++i)
    capacities[i] = state_.buffers[i].capacity;
  // Items are followed one by one only where a protocol can lose or
  // duplicate them.
  state_.protocolRecord =
      std::make_shared<ProtocolRecord>(!IsStandard(protocol, capacities));
  state_.startClock.store(env_.ClockMs());
  if (state_.moveGate) {
    std::array<int, kStageCount> threads{};
    for (StageId id : kAllStages) {
      threads[static_cast<int>(id)] = state_.stage(id).threadCount;
    }
    state_.moveGate->Prepare(env_, threads);
  }

  if (!CreateWorkers()) {
    dialogs_.ShowStartFailed();
    return;
  }

  SetButtons({{kPauseButton, true},
              {kContinueButton, false},
              {kEndButton, true},
              {kResetButton, false},
              {kStartButton, false},
              {kSettingsButton, false}});
}

bool RunControl::CreateWorkers() {
  const std::int32_t totalBefore = state_.totalThreads.load();
  // A Put worker may read a line before a later creation fails; the next
  // Start must find that line again.
  const std::int64_t readPosBefore = state_.fileReadPos;
  std::vector<StageThreadTable::Slot*> made;
  for (StageId id : kAllStages) {
    StageState& stage = state_.stage(id);
    const WorkerRoutine routine = RoutineOf(id);
    for (int slot = stage.threadCount - 1; slot >= 0; --slot) {
      const std::string name =
          std::string(StageName(id)) + "#" + std::to_string(slot);
      port::WorkerId handle = port::kNoWorker;
      try {
        handle = env_.CreateWorker(
            name,
            [this, routine, slot] {
              WorkerContext ctx = workerContext_;
              ctx.slot = slot;
              routine(ctx);
            },
            TagOfWorker(id, slot));
      } catch (const std::exception&) {
        // The system refused the thread (std::system_error) or the memory
        // for it: treated like a refusal the layer reports as kNoWorker.
      }
      if (handle == port::kNoWorker) {
        // Half a run is no run: the workers made so far go, the total label
        // shows the total of before (untouched if none was made) and the
        // buttons stay in their earlier phase.
        for (StageThreadTable::Slot* s : made) {
          env_.Stop(s->handle);
          *s = StageThreadTable::Slot{};
        }
        state_.fileReadPos = readPosBefore;
        state_.totalThreads.store(totalBefore);
        if (!made.empty())
          view_.SetText(state_.totalLabel, FormatInt(kTotalText, totalBefore));
        return false;
      }
      StageThreadTable::Slot& s = stage.threads.threadSlots[slot];
      const std::int32_t total = ++state_.totalThreads;
      s.handle = handle;
      made.push_back(&s);
      view_.SetText(state_.totalLabel, FormatInt(kTotalText, total));
    }
  }
  return true;
}

void RunControl::Pause() {
  ForEachWorker([this](port::WorkerId h) { env_.Suspend(h); });
  SetButtons(
      {{kPauseButton, false}, {kEndButton, false}, {kContinueButton, true}});
}

void RunControl::Continue() {
  ForEachWorker([this](port::WorkerId h) { env_.Resume(h); });
  SetButtons(
      {{kPauseButton, true}, {kEndButton, true}, {kContinueButton, false}});
}

void RunControl::End() {
  state_.startClock.store(0);
  // Every worker is stopped at once, then the total is counted down once
  // per worker. Only a slot that holds a worker lowers the total, so End
  // before any Start, or over slots Start did not fill, never drives it
  // negative.
  std::vector<port::WorkerId> stopping;
  for (StageId id : kAllStages) {
    StageState& stage = state_.stage(id);
    for (int slot = kMaxStageThreads - 1; slot >= 0; --slot) {
      auto& s = stage.threads.threadSlots[slot];
      if (s.handle == port::kNoWorker) continue;
      stopping.push_back(s.handle);
      s.handle = port::kNoWorker;
    }
  }
  env_.StopEach(stopping);
  for (std::size_t i = 0; i < stopping.size(); ++i)
    view_.SetText(state_.totalLabel,
                  FormatInt(kTotalText, --state_.totalThreads));
  state_.waitingThreads = 0;
  state_.runningThreads.store(0);
  view_.SetText(state_.waitingLabel,
                FormatInt(kEndWaitingText, state_.waitingThreads));
  view_.SetText(state_.runningLabel,
                FormatInt(kEndRunningText, state_.runningThreads.load()));
  SetButtons({{kPauseButton, false},
              {kEndButton, false},
              {kResetButton, true},
              {kSettingsButton, true}});
  dialogs_.ShowResults();
}

void RunControl::Reset() {
  if (listsBound_)
    for (const BufferState& b : state_.buffers) view_.ResetContent(b.list);
  for (BufferId id : kAllBuffers) ForgetItems(state_, id);
  for (BufferState& b : state_.buffers) b.count = 0;
  state_.fileReadPos = 0;
  state_.nextItemId.store(1);
  state_.protocolRecord.reset();
  state_.runTimeMs.store(0);
  for (BufferState& b : state_.buffers) b.putCount.store(0);
  for (const auto& [id, text] : kResetTexts) view_.SetText(id, text);
  for (BufferId id : kAllBuffers) view_.SetBarPos(state_.buffer(id).fillBar, 0);
  SetButtons({{kStartButton, true}, {kResetButton, false}});
}

RunControl::ProtocolChange RunControl::SetProtocol(
    std::shared_ptr<const Protocol> protocol) {
  bool running = false;
  ForEachWorker([&running](port::WorkerId) { running = true; });
  if (running) return ProtocolChange::kDuringRun;
  if (protocol) {
    BufferCapacities capacities{};
    for (int i = 0; i < kBufferCount; ++i)
      capacities[i] = state_.buffers[i].capacity;
    if (Validate(*protocol, capacities)) return ProtocolChange::kInvalid;
    if (IsStandard(*protocol)) protocol.reset();
  }
  state_.protocol = std::move(protocol);
  return ProtocolChange::kSet;
}

void RunControl::Settings() {
  dialogs_.ShowSettings();
  state_.paramsSet = 1;
}

void RunControl::StopAllWorkers() {
  for (StageState& stage : state_.stages) {
    for (auto& s : stage.threads.threadSlots) {
      if (s.handle == port::kNoWorker) continue;
      env_.Stop(s.handle);
      s.handle = port::kNoWorker;
    }
  }
}

}  // namespace varnel
