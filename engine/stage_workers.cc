#include "stage_workers.h"

#include <algorithm>
#include <array>
#include <vector>

#include "item_identity.h"
#include "line_reader.h"
#include "move_gate.h"
#include "protocol.h"
#include "protocol_record.h"
#include "stage_route.h"
#include "text_decoding.h"

namespace varnel {

namespace {

using port::Activity;

// Writes the running and waiting labels from the value this worker's own
// change of runningThreads produced.
void WriteThreadLabels(WorkerContext& ctx, std::int32_t running) {
  PipelineState& s = ctx.state;
  ctx.view.SetText(s.runningLabel, FormatInt(kWorkerRunningText, running));
  ctx.view.SetText(s.waitingLabel,
                   FormatInt(kWorkerWaitingText,
                             WaitingWorkers(s.totalThreads.load(), running)));
}

// Count and free labels of a buffer, read while its lock is held.
void WriteCountLabels(WorkerContext& ctx, BufferId id) {
  BufferState& b = ctx.state.buffer(id);
  const BufferTexts& t = TextsOf(id);
  const std::string countText = FormatInt(t.count, b.count);
  const std::string freeText = FormatInt(t.free, FreePlaces(b));
  ctx.view.SetText(b.countLabel, countText);
  ctx.view.SetText(b.freeLabel, freeText);
}

void WritePutLabel(WorkerContext& ctx, BufferId id) {
  BufferState& b = ctx.state.buffer(id);
  ctx.view.SetText(b.putLabel, FormatInt(TextsOf(id).put, b.putCount.load()));
}

// A protocol that gives back too many free places lets a list grow past
// its capacity; the bar then stays full.
void SetFillBar(WorkerContext& ctx, BufferId id) {
  BufferState& b = ctx.state.buffer(id);
  ctx.view.SetBarPos(
      b.fillBar,
      std::min(100, FillPercent(ctx.view.Count(b.list), b.capacity)));
}

void Pace(WorkerContext& ctx, StageId stage) {
  ctx.env.SetActivity(Activity::kPacing);
  ctx.env.Sleep(ctx.state.stage(stage).speedMs);
}

// Holds the transfer's locks for half a second so the hand-over is visible.
void Hold(WorkerContext& ctx) {
  ctx.env.Sleep(kTransferHoldMs);
}

// An item's number follows its entry, and an observer hears of each move.
void ItemEntered(WorkerContext& ctx, BufferId buffer, ItemId item) {
  EnterBuffer(ctx.state, buffer, item);
  ctx.env.NoteItem(true, static_cast<int>(buffer), item);
}

ItemId ItemLeft(WorkerContext& ctx, BufferId buffer) {
  const ItemId item = LeaveBuffer(ctx.state, buffer);
  ctx.env.NoteItem(false, static_cast<int>(buffer), item);
  return item;
}

// The semaphore an operation names.
port::Semaphore& SemaphoreOf(BufferState& b, OperationKind kind) {
  const bool free =
      kind == OperationKind::kWaitFree || kind == OperationKind::kSignalFree;
  return free ? *b.emptySlots : *b.fullSlots;
}

bool IsWait(OperationKind kind) {
  return kind == OperationKind::kWaitFree ||
         kind == OperationKind::kWaitFilled || kind == OperationKind::kLock;
}

// Times the calling worker owns each buffer's current lock, as its own
// protocol took and released it: a worker may lock a buffer it already
// owns, and may carry a lock from one transfer into the next.
thread_local std::array<int, kBufferCount> lockDepth{};

// An item a worker has in hand: Put's before it places it, a mover's from
// the moment its transfer notes its source's oldest entry.
struct InHand {
  std::string text;
  ItemId id = kNoItem;
  bool present = false;
};

class StepRunner {
 public:
  StepRunner(WorkerContext& ctx, StageId stage)
      : ctx_(ctx),
        s_(ctx.state),
        env_(ctx.env),
        stage_(stage),
        route_(RouteOf(stage)),
        record_(s_.protocolRecord.get()),
        gate_(s_.moveGate.get()),
        follow_(record_ && record_->followsItems()) {}

  void Run() {
    Pace(ctx_, stage_);
    if (stage_ == StageId::Put) {
      // The item is made (and its line consumed) before any wait.
      env_.SetActivity(Activity::kProducing);
      hand_.text = ProduceItem(ctx_);
      hand_.id = NewItemId(s_);
      hand_.present = true;
    }
    activity_ = Activity::kWaiting;
    env_.SetActivity(activity_);
    const std::vector<Operation>& ops =
        (s_.protocol ? s_.protocol->stage(stage_)
                     : StandardStageProtocol(stage_))
            .operations;
    if (gate_ && !ops.empty() && !IsStoppingPoint(ops[0].kind)) {
      gate_->ArriveIfFirst(env_, stage_, ctx_.slot);
    }
    for (int i = 0; i < static_cast<int>(ops.size()); ++i) {
      At(i);
      if (gate_ && IsStoppingPoint(ops[i].kind)) {
        gate_->Arrive(env_, stage_, ctx_.slot);
      }
      Do(i, ops[i]);
    }
    At(ProtocolRecord::kNoOperation);
    Publish();
  }

 private:
  // Where a schedule may hold the worker: before a wait for a semaphore or
  // a lock, and (inside the transfer) before its end.
  static bool IsStoppingPoint(OperationKind k) {
    return k == OperationKind::kWaitFree || k == OperationKind::kWaitFilled ||
           k == OperationKind::kLock;
  }
  void BeforeTransferEnd() {
    if (gate_) gate_->Arrive(env_, stage_, ctx_.slot);
  }

  void At(int operation) {
    if (record_) record_->At(stage_, ctx_.slot, operation);
  }

  void Fault(ProtocolFault::Kind kind, int operation, BufferId buffer,
             SlotKind slotKind = SlotKind::kEmptySlots) {
    if (!record_) return;
    record_->Fault(
        {kind, stage_, ctx_.slot, operation, buffer, slotKind, env_.ClockMs()});
  }

  void Do(int index, const Operation& op) {
    if (op.kind == OperationKind::kTransfer) {
      activity_ = Activity::kTransferring;
      env_.SetActivity(activity_);
      Transfer(index);
      return;
    }
    if (IsWait(op.kind) && activity_ != Activity::kWaiting) {
      activity_ = Activity::kWaiting;
      env_.SetActivity(activity_);
    }
    BufferState& b = s_.buffer(op.buffer);
    int& depth = lockDepth[static_cast<int>(op.buffer)];
    switch (op.kind) {
      case OperationKind::kWaitFree:
      case OperationKind::kWaitFilled:
        env_.Wait(SemaphoreOf(b, op.kind));
        break;
      case OperationKind::kSignalFree:
      case OperationKind::kSignalFilled:
        if (!env_.Release(SemaphoreOf(b, op.kind))) {
          Fault(ProtocolFault::Kind::kRefusedSignal, index, op.buffer,
                op.kind == OperationKind::kSignalFree ? SlotKind::kEmptySlots
                                                      : SlotKind::kFullSlots);
        }
        break;
      case OperationKind::kLock:
        if (depth > 0)
          Fault(ProtocolFault::Kind::kLockedAgain, index, op.buffer);
        env_.Wait(*b.lock);
        ++depth;
        break;
      case OperationKind::kUnlock:
        if (env_.Release(*b.lock)) {
          if (depth > 0) --depth;
        } else {
          Fault(ProtocolFault::Kind::kRefusedUnlock, index, op.buffer);
        }
        break;
      case OperationKind::kTransfer:
        break;
    }
  }

  void Counted(BufferId id) {
    if (!follow_) return;
    const BufferState& b = s_.buffer(id);
    record_->Counted(id, b.count, static_cast<std::int32_t>(b.itemIds.size()));
  }

  void Transfer(int index) {
    if (stage_ == StageId::Put) {
      PutTransfer();
    } else if (route_.destination) {
      MoveTransfer(index);
    } else {
      GetTransfer(index);
    }
  }

  void PutTransfer() {
    constexpr BufferId kId = BufferId::Buffer1;
    BufferState& b1 = s_.buffer(kId);
    // The entry is visible at once, before the hold.
    ctx_.view.InsertAtEnd(b1.list, hand_.text);
    ItemEntered(ctx_, kId, hand_.id);
    if (follow_) record_->Placed(hand_.id);
    WriteThreadLabels(ctx_, ++s_.runningThreads);
    Hold(ctx_);
    BeforeTransferEnd();
    ++b1.count;
    ++b1.putCount;
    WriteCountLabels(ctx_, kId);
    Counted(kId);
  }

  // The oldest entry of the source is noted as the transfer begins and the
  // oldest entry is removed as it ends, as unprotected code would do it: a
  // transfer that overlaps another on the same source hands on the same
  // item twice and removes one that nobody hands on.
  void MoveTransfer(int index) {
    const BufferId srcId = *route_.source;
    const BufferId dstId = *route_.destination;
    BufferState& src = s_.buffer(srcId);
    BufferState& dst = s_.buffer(dstId);
    WriteThreadLabels(ctx_, ++s_.runningThreads);

    hand_.text = ctx_.view.FirstText(src.list);
    hand_.present = !follow_ || !src.itemIds.empty();
    hand_.id = src.itemIds.empty() ? kNoItem : src.itemIds.front();
    if (follow_) record_->Noted(hand_.id);
    Hold(ctx_);
    BeforeTransferEnd();

    ctx_.view.DeleteFirst(src.list);
    const ItemId removed = ItemLeft(ctx_, srcId);
    if (follow_) record_->Removed(removed, false);
    --src.count;
    WriteCountLabels(ctx_, srcId);
    Counted(srcId);

    if (hand_.present) {
      ctx_.view.InsertAtEnd(dst.list, hand_.text);
      ItemEntered(ctx_, dstId, hand_.id);
      if (follow_) record_->Forwarded(hand_.id);
    } else {
      // The semaphores let the worker in, but there was no entry: it hands
      // on nothing and its counters go wrong.
      Fault(ProtocolFault::Kind::kTookNothing, index, srcId);
    }
    ++dst.count;
    ++dst.putCount;
    WriteCountLabels(ctx_, dstId);
    Counted(dstId);
  }

  // Get takes the oldest item of Buffer4 and discards it.
  void GetTransfer(int index) {
    const BufferId srcId = *route_.source;
    BufferState& src = s_.buffer(srcId);
    WriteThreadLabels(ctx_, ++s_.runningThreads);
    Hold(ctx_);
    BeforeTransferEnd();
    ctx_.view.DeleteFirst(src.list);
    const ItemId removed = ItemLeft(ctx_, srcId);
    if (follow_) {
      if (removed == kNoItem) {
        Fault(ProtocolFault::Kind::kTookNothing, index, srcId);
      } else {
        record_->Removed(removed, true);
      }
    }
    --src.count;
    WriteCountLabels(ctx_, srcId);
    Counted(srcId);
  }

  void Publish() {
    env_.SetActivity(Activity::kPublishing);
    if (stage_ == StageId::Put) {
      WriteThreadLabels(ctx_, --s_.runningThreads);
      WritePutLabel(ctx_, BufferId::Buffer1);
      SetFillBar(ctx_, BufferId::Buffer1);
      return;
    }
    const BufferId srcId = *route_.source;
    if (!route_.destination) {
      WriteThreadLabels(ctx_, --s_.runningThreads);
      SetFillBar(ctx_, srcId);
      s_.lastGetClock.store(env_.ClockMs());
      s_.runTimeMs.store(s_.lastGetClock.load() - s_.startClock.load());
      return;
    }
    const BufferId dstId = *route_.destination;
    WritePutLabel(ctx_, dstId);
    WriteThreadLabels(ctx_, --s_.runningThreads);
    SetFillBar(ctx_, srcId);
    SetFillBar(ctx_, dstId);
  }

  WorkerContext& ctx_;
  PipelineState& s_;
  port::Env& env_;
  const StageId stage_;
  const StageRoute& route_;
  ProtocolRecord* const record_;
  MoveGate* const gate_;
  const bool follow_;
  Activity activity_ = Activity::kWaiting;
  InHand hand_;
};

[[noreturn]] void Loop(WorkerContext& ctx, StageId stage) {
  for (;;) TransferStep(ctx, stage);
}

}  // namespace

void TransferStep(WorkerContext& ctx, StageId stage) {
  StepRunner(ctx, stage).Run();
}

void PutStep(WorkerContext& ctx) {
  StepRunner(ctx, StageId::Put).Run();
}

void PutWorker(WorkerContext& ctx) {
  for (;;) PutStep(ctx);
}
void Move1Worker(WorkerContext& ctx) {
  Loop(ctx, StageId::Move1);
}
void Move2Worker(WorkerContext& ctx) {
  Loop(ctx, StageId::Move2);
}
void Move3Worker(WorkerContext& ctx) {
  Loop(ctx, StageId::Move3);
}
void Move4Worker(WorkerContext& ctx) {
  Loop(ctx, StageId::Move4);
}
void GetWorker(WorkerContext& ctx) {
  Loop(ctx, StageId::Get);
}

WorkerRoutine RoutineOf(StageId stage) {
  switch (stage) {
    case StageId::Put:
      return &PutWorker;
    case StageId::Move1:
      return &Move1Worker;
    case StageId::Move2:
      return &Move2Worker;
    case StageId::Move3:
      return &Move3Worker;
    case StageId::Move4:
      return &Move4Worker;
    case StageId::Get:
      return &GetWorker;
  }
  return &PutWorker;
}

std::string ProduceItem(WorkerContext& ctx) {
  switch (ctx.state.inputMode) {
    case InputMode::FromFile:
      return ReadNextLine(ctx);
    case InputMode::RandomChar: {
      const int code = ctx.env.Rand() % 128;
      // Code 0 makes the empty text, as "%c" with 0 does.
      return code == 0 ? std::string()
                       : std::string(1, static_cast<char>(code));
    }
    case InputMode::None:
      break;
  }
  return std::string();
}

std::string ReadNextLine(WorkerContext& ctx) {
  PipelineState& s = ctx.state;
  port::Env& env = ctx.env;
  env.Wait(*s.fileLock);
  const std::string path = s.inputFilePath;
  const std::int64_t pos = s.fileReadPos;
  LineRead read;
  std::string text;
  // File access and decoding run beside the other workers; the file lock
  // still keeps every other Put worker out of this step.
  env.Unexcluded([&] {
    read = ReadInputLine(path, pos);
    text = DecodeLine(read.bytes);
  });
  s.fileReadPos = read.nextPos;
  env.Release(*s.fileLock);
  return text;
}

}  // namespace varnel
