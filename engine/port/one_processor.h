#pragma once

// Keeping the threads of a simulated run on one processor. Only one of them
// runs at a time, so nothing is lost in parallel work; a hand-over of the
// baton then costs a switch on the same processor instead of the wake-up
// of a thread on another, which on a virtual machine costs several times
// more. Best effort: where the system refuses, threads run where they are.
//
// Requires: nothing. Guarantees: the calling thread's set of processors is
// what it was once a ProcessorPin is destroyed.

#include <memory>

namespace varnel::port {

// The processor the calling thread runs on now; -1 if unknown.
int CurrentProcessor();

// Restricts the calling thread to `processor` for good (a worker thread
// that lives only within its run). Does nothing for -1.
void StayOnProcessor(int processor);

// Restricts the calling thread to `processor` for its lifetime and then
// gives back the set it had (the window thread, for the stretch it drives
// a run). Does nothing for -1.
class ProcessorPin final {
 public:
  explicit ProcessorPin(int processor);
  ~ProcessorPin();
  ProcessorPin(const ProcessorPin&) = delete;
  ProcessorPin& operator=(const ProcessorPin&) = delete;

 private:
  struct Saved;
  std::unique_ptr<Saved> saved_;
};

}  // namespace varnel::port
