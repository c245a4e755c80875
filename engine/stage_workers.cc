#include "stage_workers.h"

#include "item_identity.h"
#include "line_reader.h"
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

void SetFillBar(WorkerContext& ctx, BufferId id) {
  BufferState& b = ctx.state.buffer(id);
  ctx.view.SetBarPos(b.fillBar,
                     FillPercent(ctx.view.Count(b.list), b.capacity));
}

void Pace(WorkerContext& ctx, StageId stage) {
  ctx.env.SetActivity(Activity::kPacing);
  ctx.env.Sleep(ctx.state.stage(stage).speedMs);
}

// Holds the transfer's locks for half a second so the hand-over is visible.
void Hold(WorkerContext& ctx) {
  ctx.env.Sleep(kTransferHoldMs);
}

// Each stage waits for and gives back its objects in the order of its
// route, the one place that order is written.
// The semaphore a route object names; null for the buffer's lock.
port::Semaphore* SemaphoreOf(BufferState& b, port::ObjectKind kind) {
  if (kind == port::ObjectKind::kFreePlaces) return b.emptySlots.get();
  if (kind == port::ObjectKind::kFilledPlaces) return b.fullSlots.get();
  return nullptr;
}

void WaitFor(WorkerContext& ctx, const RouteObject& o) {
  BufferState& b = ctx.state.buffer(o.buffer);
  if (port::Semaphore* s = SemaphoreOf(b, o.kind)) {
    ctx.env.Wait(*s);
  } else {
    ctx.env.Wait(*b.lock);
  }
}

void GiveBack(WorkerContext& ctx, const RouteObject& o) {
  BufferState& b = ctx.state.buffer(o.buffer);
  if (port::Semaphore* s = SemaphoreOf(b, o.kind)) {
    ctx.env.Release(*s);
  } else {
    ctx.env.Release(*b.lock);
  }
}

void WaitForAll(WorkerContext& ctx, const StageRoute& route) {
  for (const RouteObject& o : route.Waits()) WaitFor(ctx, o);
}

void GiveBackAll(WorkerContext& ctx, const StageRoute& route) {
  for (const RouteObject& o : route.GiveBacks()) GiveBack(ctx, o);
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

[[noreturn]] void Loop(WorkerContext& ctx, StageId stage) {
  for (;;) TransferStep(ctx, stage);
}

}  // namespace

void TransferStep(WorkerContext& ctx, StageId stage) {
  PipelineState& s = ctx.state;
  port::Env& env = ctx.env;
  const StageRoute& route = RouteOf(stage);
  const BufferId srcId = *route.source;
  BufferState& src = s.buffer(srcId);

  Pace(ctx, stage);

  ctx.env.SetActivity(Activity::kWaiting);
  if (!route.destination) {
    // Get: take the oldest item of Buffer4 and discard it.
    WaitForAll(ctx, route);
    env.SetActivity(Activity::kTransferring);
    WriteThreadLabels(ctx, ++s.runningThreads);
    Hold(ctx);
    ctx.view.DeleteFirst(src.list);
    ItemLeft(ctx, srcId);
    --src.count;
    WriteCountLabels(ctx, srcId);
    GiveBackAll(ctx, route);
    env.SetActivity(Activity::kPublishing);
    WriteThreadLabels(ctx, --s.runningThreads);
    SetFillBar(ctx, srcId);
    s.lastGetClock.store(env.ClockMs());
    s.runTimeMs.store(s.lastGetClock.load() - s.startClock.load());
    return;
  }

  const BufferId dstId = *route.destination;
  BufferState& dst = s.buffer(dstId);
  WaitForAll(ctx, route);
  env.SetActivity(Activity::kTransferring);
  WriteThreadLabels(ctx, ++s.runningThreads);
  Hold(ctx);

  const std::string item = ctx.view.FirstText(src.list);
  ctx.view.DeleteFirst(src.list);
  const ItemId id = ItemLeft(ctx, srcId);
  --src.count;
  WriteCountLabels(ctx, srcId);

  ctx.view.InsertAtEnd(dst.list, item);
  ItemEntered(ctx, dstId, id);
  ++dst.count;
  ++dst.putCount;
  WriteCountLabels(ctx, dstId);

  GiveBackAll(ctx, route);

  env.SetActivity(Activity::kPublishing);
  WritePutLabel(ctx, dstId);
  WriteThreadLabels(ctx, --s.runningThreads);
  SetFillBar(ctx, srcId);
  SetFillBar(ctx, dstId);
}

void PutStep(WorkerContext& ctx) {
  PipelineState& s = ctx.state;
  port::Env& env = ctx.env;
  constexpr BufferId kId = BufferId::Buffer1;
  BufferState& b1 = s.buffer(kId);

  Pace(ctx, StageId::Put);
  // The item is made (and its line consumed) before any wait.
  env.SetActivity(Activity::kProducing);
  const std::string item = ProduceItem(ctx);
  const ItemId id = NewItemId(s);

  const StageRoute& route = RouteOf(StageId::Put);
  env.SetActivity(Activity::kWaiting);
  WaitForAll(ctx, route);
  env.SetActivity(Activity::kTransferring);
  // The entry is visible at once, before the hold.
  ctx.view.InsertAtEnd(b1.list, item);
  ItemEntered(ctx, kId, id);
  WriteThreadLabels(ctx, ++s.runningThreads);
  Hold(ctx);
  ++b1.count;
  ++b1.putCount;
  WriteCountLabels(ctx, kId);
  GiveBackAll(ctx, route);

  env.SetActivity(Activity::kPublishing);
  WriteThreadLabels(ctx, --s.runningThreads);
  WritePutLabel(ctx, kId);
  SetFillBar(ctx, kId);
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
