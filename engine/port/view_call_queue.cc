/*
 * Passes calls from workers to the window thread as pointers in a deque, with every change to the
 * deque made under one lock. A call goes through Post, TakeNext and Finish, or leaves early
 * through Drop or Remove. The flag noticePosted_ allows one outstanding wake-up until NoticeTaken
 * or ForgetNotice clears it.
 */
#include "port/view_call_queue.h"

#include <algorithm>

namespace varnel::port {

bool ViewCallQueue::Post(PendingCall* pc, bool notice) {
  LayerLock lk(mu_);
  calls_.push_back(pc);
  posted_.fetch_add(1, std::memory_order_release);
  // With `notice` false the flag stays as it was, so a later ClaimNotice can still win the
  // wake-up.
  if (!notice || noticePosted_) return false;
  noticePosted_ = true;
  return true;
}

PendingCall* ViewCallQueue::TakeNext(
    const std::function<bool(const PendingCall&)>& runnable) {
  LayerLock lk(mu_);
  auto it = std::find_if(calls_.begin(), calls_.end(),
                         [&](PendingCall* c) { return runnable(*c); });
  if (it == calls_.end()) return nullptr;
  PendingCall* pc = *it;
  calls_.erase(it);
  // Set under the same lock as the erase, so Drop cannot discard the call in between.
  pc->executing = true;
  return pc;
}

bool ViewCallQueue::AnyNext(
    const std::function<bool(const PendingCall&)>& runnable) {
  LayerLock lk(mu_);
  return std::any_of(calls_.begin(), calls_.end(),
                     [&](PendingCall* c) { return runnable(*c); });
}

void ViewCallQueue::Finish(PendingCall* pc) {
  LayerLock lk(mu_);
  pc->executing = false;
  pc->done = true;
}

bool ViewCallQueue::Drop(PendingCall* pc) {
  LayerLock lk(mu_);
  if (pc->executing || pc->done || pc->dropped) return false;
  std::erase(calls_, pc);
  pc->dropped = true;
  return true;
}

void ViewCallQueue::Remove(PendingCall* pc) {
  LayerLock lk(mu_);
  std::erase(calls_, pc);
}

void ViewCallQueue::NoticeTaken() {
  LayerLock lk(mu_);
  noticePosted_ = false;
}

bool ViewCallQueue::ClaimNotice() {
  LayerLock lk(mu_);
  if (noticePosted_) return false;
  noticePosted_ = true;
  return true;
}

void ViewCallQueue::ForgetNotice() {
  LayerLock lk(mu_);
  noticePosted_ = false;
}

void ViewCallQueue::SetUnderLock(std::atomic<bool>& flag, bool value) {
  LayerLock lk(mu_);
  flag = value;
}

std::size_t ViewCallQueue::Size() {
  LayerLock lk(mu_);
  return calls_.size();
}

}  // namespace varnel::port
