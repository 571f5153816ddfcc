/*
 * Puts locks, waiting and threads on top of pthreads and the Linux futex call. There are two kinds
 * of thread: StartThread and JoinThread work on a bare pthread handle, while ThreadCreate
 * allocates a record that carries the function, its argument and a priority into RunThread. Such a
 * record goes through ThreadWait and then ThreadClose, in that order, because the running thread
 * reads it.
 */
#include "os/thread.h"

#include <linux/futex.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <iterator>
#include <memory>
#include <new>

namespace zrisp::os {

struct Thread {
  uint32_t (*function)(void*);
  void* argument;
  int priority;
  NativeThread native;
};

namespace {

// Indexed by priority code: code 4, the default, gives 2, for which RunThread asks a niceness
// change of -2.
constexpr int kPriorityOfCode[] = {-2, -1, 0, 1, 2, 15};
constexpr uint32_t kHighestPriorityCode = 4;

void* RunThread(void* argument) {
  const Thread& thread = *static_cast<const Thread*>(argument);
  // Niceness belongs to the thread here, and counts the other way round.
  [[maybe_unused]] const int niceness = nice(-thread.priority);
  // The function's result is dropped, and ThreadWait returns 0 whatever it was.
  thread.function(thread.argument);
  return nullptr;
}

}  // namespace

void CSInit(CriticalSection* section) {
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  // Each entry by the owning thread needs its own CSLeave before another thread gets in.
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(section, &attributes);
  pthread_mutexattr_destroy(&attributes);
}

void CSEnter(CriticalSection* section) { pthread_mutex_lock(section); }
bool CSTryEnter(CriticalSection* section) { return pthread_mutex_trylock(section) == 0; }
void CSLeave(CriticalSection* section) { pthread_mutex_unlock(section); }
void CSDelete(CriticalSection* section) { pthread_mutex_destroy(section); }

void WaitWhileEqual(const std::atomic<uint32_t>& word, uint32_t value) {
  // The kernel compares the word with `value` again before it sleeps, so a change just after the
  // load is not missed. The call can also return early, on a signal for instance, hence the loop.
  while (word.load() == value) {
    syscall(SYS_futex, &word, FUTEX_WAIT_PRIVATE, value, nullptr, nullptr, 0);
  }
}

void WakeAll(const std::atomic<uint32_t>& word) {
  // Change the word first: a waiter woken while it still holds the old value goes back to sleep.
  syscall(SYS_futex, &word, FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

bool StartThread(NativeThread* thread, void* (*function)(void*), void* argument) {
  return pthread_create(thread, nullptr, function, argument) == 0;
}

void JoinThread(NativeThread thread) { pthread_join(thread, nullptr); }

NativeThread CurrentThread() { return pthread_self(); }

void SetThreadAffinity(NativeThread thread, uint64_t mask) {
  cpu_set_t processors;
  CPU_ZERO(&processors);
  for (int processor = 0; processor < 64; ++processor) {
    // Mask 0b101 selects processors 0 and 2.
    if (mask >> processor & 1) CPU_SET(processor, &processors);
  }
  pthread_setaffinity_np(thread, sizeof processors, &processors);
}

Thread* ThreadCreate(const uint32_t* priorityCode, uint32_t (*function)(void*), void* argument) {
  const uint32_t code = priorityCode ? *priorityCode : kHighestPriorityCode;
  if (code >= std::size(kPriorityOfCode)) return nullptr;
  std::unique_ptr<Thread> thread(new (std::nothrow)
                                     Thread{function, argument, kPriorityOfCode[code], {}});
  // If the thread does not start, the unique_ptr frees the record. Otherwise the caller owns it
  // until ThreadClose.
  if (!thread || !StartThread(&thread->native, RunThread, thread.get())) return nullptr;
  return thread.release();
}

uint32_t ThreadWait(Thread* thread) {
  JoinThread(thread->native);
  return 0;
}

uint32_t ThreadClose(Thread* thread) {
  delete thread;
  return 0;
}

}  // namespace zrisp::os
