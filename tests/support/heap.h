// The heap of a test program. Fresh memory is never zero, so that a result which depends on it is a
// wrong one; what is taken is counted; and any allocation, or the start of a thread, can be made to
// fail. Threads that the library starts are counted until they are joined.

#pragma once

#include <cstddef>
#include <cstdint>

namespace zrisp::test::heap {

// Of the whole process, through operator new.
uint64_t Allocations();
size_t LiveBytes();
// Started by the library or a test's own code, and not yet joined. std::thread is not counted.
int UnjoinedThreads();

// What fresh memory holds from now on.
void SetRubbish(uint8_t byte);
uint8_t Rubbish();

// An allocation fails if more than this would be live.
void SetLimit(size_t bytes);

// Within its scope, lets this thread have so many allocations and threads, and refuses the next.
class Failure {
 public:
  explicit Failure(int successes);
  ~Failure();
  Failure(const Failure&) = delete;
  Failure& operator=(const Failure&) = delete;

  bool HasHappened() const;
};

// The same for the start of a thread alone: allocations go on as usual.
class ThreadRefusal {
 public:
  explicit ThreadRefusal(int successes);
  ~ThreadRefusal();
  ThreadRefusal(const ThreadRefusal&) = delete;
  ThreadRefusal& operator=(const ThreadRefusal&) = delete;

  bool HasHappened() const;
};

// Whether a Failure can refuse the heap's memory: not under a checker that brings a heap of its
// own.
bool CanFail();

}  // namespace zrisp::test::heap
