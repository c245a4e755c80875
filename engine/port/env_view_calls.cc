// The view-call round trip: a worker hands a call to the window thread
// and waits in kViewCall until it is carried out there (or dropped by
// Stop); the window thread takes pending calls from the queue, on the real
// clock without the layer lock, so it never waits for a computing worker.

#include <functional>

#include "port/env_core.h"

namespace varnel::port {

void EnvCore::CallOnWindowThread(const std::function<void()>& call) {
  WorkerRecord& w = Self();
  mu_.AssertHeld();
  Checkpoint(w);
  PendingCall pc;
  pc.worker = &w;
  pc.fn = &call;
  const bool notice = scheduler_->NoticesCalls() && hookSet_;
  const bool tell = calls_.Post(&pc, notice);
  w.call = &pc;
  // A view call's round trip is two records: posted (the worker now waits
  // in kViewCall) and done (it runs again), the commonest change of place
  // at half the cost of recording each.
  w.block = Block::kViewCall;
  w.sinceUs = clock_->NowUs();
  Record(EventKind::kCallPosted, w.id, kNoObject, 0, 0, 0, w.sinceUs);
  try {
    scheduler_->AwaitCall(*this, w, tell);
    // Suspended meanwhile: held here until Resume.
    w.parkSeq = nextParkSeq_++;
    scheduler_->Park(*this, w);
    w.block = Block::kRunning;
    if (w.stopped) throw WorkerStopped{};
  } catch (const WorkerStopped&) {
    calls_.Remove(&pc);
    w.call = nullptr;
    throw;
  }
  // Recorded by the worker, under the layer lock like every other record,
  // when it sees its call over.
  w.sinceUs = clock_->NowUs();
  Record(EventKind::kCallDone, w.id, kNoObject, 0, 0, 0, w.sinceUs);
  w.call = nullptr;
}

void EnvCore::DropCall(WorkerRecord& w) {
  if (w.call == nullptr) return;
  // Being carried out, it wakes when the call is over.
  if (!calls_.Drop(w.call)) return;
  Record(EventKind::kCallDropped, w.id);
  scheduler_->CallOver(w);
}

namespace {
bool CallMayRun(const PendingCall& c) {
  return !c.worker->suspended && !c.worker->stopped;
}
}  // namespace

PendingCall* EnvCore::TakeRunnableCall() {
  return calls_.TakeNext(CallMayRun);
}

bool EnvCore::AnyRunnableCall() {
  return calls_.AnyNext(CallMayRun);
}

void EnvCore::FinishCall(PendingCall* pc) {
  // `pc` lives on the worker's stack until the call is over; the worker
  // itself is reaped only on the window thread.
  WorkerRecord* const worker = pc->worker;
  calls_.Finish(pc);
  scheduler_->CallOver(*worker);
}

bool EnvCore::RunOneCallHoldingLayer() {
  PendingCall* pc = TakeRunnableCall();
  if (pc == nullptr) return false;
  mu_.Unlock();
  try {
    (*pc->fn)();
  } catch (...) {
    mu_.Lock();
    FinishCall(pc);
    throw;
  }
  mu_.Lock();
  FinishCall(pc);
  return true;
}

bool EnvCore::RunOneCallWithoutLayer() {
  PendingCall* pc = TakeRunnableCall();
  if (pc == nullptr) return false;
  try {
    (*pc->fn)();
  } catch (...) {
    FinishCall(pc);
    throw;
  }
  FinishCall(pc);
  return true;
}

void EnvCore::RunPendingCalls() {
  scheduler_->RunPendingCalls(*this);
}

void EnvCore::SetCallPostedHook(std::function<void()> hook) {
  LayerLock lk(mu_);
  hookSet_ = static_cast<bool>(hook);
  calls_.ForgetNotice();
  // Once this returns, the hook replaced runs nowhere any more.
  LayerLock hookLock(hookMu_);
  callPostedHook_.swap(hook);
}

void EnvCore::TellWindowThread() {
  LayerLock lk(hookMu_);
  if (callPostedHook_) callPostedHook_();
}

}  // namespace varnel::port
