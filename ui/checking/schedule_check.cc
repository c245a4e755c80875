/*
 * Runs one check on a worker thread and brings its result back to the window thread by polling.
 * The worker writes progress and result under the mutex and sets finished_ last; Poll then joins
 * it, moves the result to verdict_ and emits Finished. The poll timer doubles as the running flag.
 */
#include "checking/schedule_check.h"

namespace varnel::ui {

namespace {
constexpr int kPollMs = 100;
}

ScheduleCheck::ScheduleCheck(QObject* parent) : QObject(parent) {
  poll_.setInterval(kPollMs);
  connect(&poll_, &QTimer::timeout, this, &ScheduleCheck::Poll);
}

ScheduleCheck::~ScheduleCheck() {
  // The flag must be set before the join, or the wait would last for the whole search. Destroying
  // a thread that is still joinable would terminate the program.
  cancel_.store(true);
  Join();
}

bool ScheduleCheck::Start(const check::CheckRequest& request, double seconds) {
  if (running()) return false;
  Join();
  // The worker reads request_ without the lock, so it is written only while no worker exists.
  request_ = request;
  cancel_.store(false);
  finished_.store(false);
  {
    std::lock_guard<std::mutex> hold(mu_);
    progress_ = {};
    result_.reset();
  }
  thread_ = std::thread([this, seconds] {
    check::SearchBounds bounds;
    bounds.seconds = seconds;
    bounds.cancel = &cancel_;
    bounds.progress = [this](const check::SearchProgress& p) {
      std::lock_guard<std::mutex> hold(mu_);
      progress_ = p;
    };
    check::Verdict v = check::Check(request_, bounds);
    {
      std::lock_guard<std::mutex> hold(mu_);
      result_ = std::move(v);
    }
    finished_.store(true);
  });
  poll_.start();
  return true;
}

void ScheduleCheck::Cancel() { cancel_.store(true); }

check::SearchProgress ScheduleCheck::Progress() const {
  std::lock_guard<std::mutex> hold(mu_);
  return progress_;
}

void ScheduleCheck::Join() {
  if (thread_.joinable()) thread_.join();
}

void ScheduleCheck::Poll() {
  if (!finished_.load()) {
    Q_EMIT Progressed();
    return;
  }
  // Stopping the timer first lets a Finished handler see running() as false and start another
  // check.
  poll_.stop();
  Join();
  {
    std::lock_guard<std::mutex> hold(mu_);
    verdict_ = std::move(result_);
    result_.reset();
  }
  Q_EMIT Finished();
}

}  // namespace varnel::ui
