// Locks, threads and waiting.

#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>

namespace zrisp::os {

// A lock that its owning thread may enter again.
using CriticalSection = pthread_mutex_t;

void CSInit(CriticalSection* section);
void CSEnter(CriticalSection* section);
bool CSTryEnter(CriticalSection* section);
void CSLeave(CriticalSection* section);
void CSDelete(CriticalSection* section);

// Owns a critical section. Hold it with std::lock_guard.
class Lock {
 public:
  Lock() { CSInit(&section_); }
  ~Lock() { CSDelete(&section_); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

  void lock() { CSEnter(&section_); }
  bool try_lock() { return CSTryEnter(&section_); }
  void unlock() { CSLeave(&section_); }

 private:
  CriticalSection section_;
};

// Sleeps for as long as `word` holds `value`. Whoever changes the word calls WakeAll.
void WaitWhileEqual(const std::atomic<uint32_t>& word, uint32_t value);
void WakeAll(const std::atomic<uint32_t>& word);

// A thread that takes no memory from the heap, for the thread pool.
using NativeThread = pthread_t;

bool StartThread(NativeThread* thread, void* (*function)(void*), void* argument);
void JoinThread(NativeThread thread);
NativeThread CurrentThread();

// Binds a thread to the processors whose bits are set. The system may decline.
void SetThreadAffinity(NativeThread thread, uint64_t mask);

// A thread with a priority, for the control layer.
struct Thread;

// Starts a thread at priority code 0 (lowest) to 5 (time critical), or at 4 without a code. Only a
// privileged process can raise a priority; the thread runs either way. Null for another code and
// when no thread can be started.
Thread* ThreadCreate(const uint32_t* priorityCode, uint32_t (*function)(void*), void* argument);
uint32_t ThreadWait(Thread* thread);
uint32_t ThreadClose(Thread* thread);

}  // namespace zrisp::os
