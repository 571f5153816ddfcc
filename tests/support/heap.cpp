#include "tests/support/heap.h"

#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <span>

namespace zrisp::test::heap {
namespace {

// A handle may reserve half a gigabyte and use next to none of it. So only this much of each end of
// a block is filled, and a very large one is mapped, out of sight of the sanitizers' costly
// records.
constexpr size_t kFilledBytes = 256 << 10;
constexpr size_t kMappedBytes = 16 << 20;
constexpr size_t kPage = 4096;
constexpr std::align_val_t kUsualAlignment{16};  // A handle asks for more.

std::mutex g_mappingsMutex;
std::span<char> g_mappings[64];

std::atomic<uint64_t> g_allocations = 0;
std::atomic<size_t> g_liveBytes = 0;
std::atomic<size_t> g_limit = size_t{1} << 40;
std::atomic<uint8_t> g_rubbish = 0xA5;
std::atomic<int> g_unjoinedThreads = 0;
thread_local int g_untilFailure = 0;         // 1 if the next one fails, and 0 if none will.
thread_local int g_threadsUntilRefusal = 0;  // Likewise for threads alone.

bool IsDue(int& countdown) { return countdown > 0 && --countdown == 0; }
bool IsFailureDue() { return IsDue(g_untilFailure); }

// The page after the block cannot be touched.
void* Map(size_t size) {
  const std::lock_guard lock(g_mappingsMutex);
  const auto slot = std::ranges::find_if(g_mappings, &std::span<char>::empty);
  if (slot == std::end(g_mappings)) return nullptr;
  const size_t length = (size + kPage - 1) / kPage * kPage + kPage;
  void* block =
      mmap(nullptr, length, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (block == MAP_FAILED) return nullptr;
  mprotect(block, length - kPage, PROT_READ | PROT_WRITE);
  *slot = {static_cast<char*>(block), length};
  g_liveBytes += length;
  return block;
}

bool Unmap(void* block) {
  if (reinterpret_cast<uintptr_t>(block) % kPage != 0) return false;
  const std::lock_guard lock(g_mappingsMutex);
  const auto slot = std::ranges::find(g_mappings, block, &std::span<char>::data);
  if (slot == std::end(g_mappings)) return false;
  g_liveBytes -= slot->size();
  munmap(block, slot->size());
  *slot = {};
  return true;
}

void* Allocate(size_t size, std::align_val_t alignment = kUsualAlignment) {
  if (size > g_limit || g_liveBytes > g_limit - size) return nullptr;
  void* block = size >= kMappedBytes && alignment > kUsualAlignment ? Map(size) : nullptr;
  if (!block) {
    if (posix_memalign(&block, static_cast<size_t>(alignment), size) != 0) return nullptr;
    g_liveBytes += malloc_usable_size(block);
  }
  ++g_allocations;
  const size_t filled = std::min(size, kFilledBytes);
  std::memset(block, g_rubbish, filled);
  std::memset(static_cast<char*>(block) + size - filled, g_rubbish, filled);
  return block;
}

template <class... Alignment>
void* AllocateUnlessDue(size_t size, Alignment... alignment) {
  return IsFailureDue() ? nullptr : Allocate(size, alignment...);
}

void* OrThrow(void* block) { return block ? block : throw std::bad_alloc(); }

void Free(void* block) {
  if (!block || Unmap(block)) return;
  g_liveBytes -= malloc_usable_size(block);
  std::free(block);
}

}  // namespace

uint64_t Allocations() { return g_allocations; }
size_t LiveBytes() { return g_liveBytes; }
int UnjoinedThreads() { return g_unjoinedThreads; }
void SetRubbish(uint8_t byte) { g_rubbish = byte; }
uint8_t Rubbish() { return g_rubbish; }
void SetLimit(size_t bytes) { g_limit = bytes; }

Failure::Failure(int successes) { g_untilFailure = successes + 1; }
Failure::~Failure() { g_untilFailure = 0; }
bool Failure::HasHappened() const { return g_untilFailure == 0; }

ThreadRefusal::ThreadRefusal(int successes) { g_threadsUntilRefusal = successes + 1; }
ThreadRefusal::~ThreadRefusal() { g_threadsUntilRefusal = 0; }
bool ThreadRefusal::HasHappened() const { return g_threadsUntilRefusal == 0; }

bool CanFail() {
  const Failure failure(0);
  char* volatile refused = new (std::nothrow) char;
  delete refused;
  return failure.HasHappened();
}

}  // namespace zrisp::test::heap

using namespace zrisp::test::heap;
using std::align_val_t;
using std::nothrow_t;

void* operator new(size_t size) { return OrThrow(AllocateUnlessDue(size)); }
void* operator new(size_t size, const nothrow_t&) noexcept { return AllocateUnlessDue(size); }
void* operator new(size_t size, align_val_t alignment, const nothrow_t&) noexcept {
  return AllocateUnlessDue(size, alignment);
}
void* operator new(size_t size, align_val_t alignment) {
  return OrThrow(AllocateUnlessDue(size, alignment));
}
void operator delete(void* block) noexcept { Free(block); }
void operator delete(void* block, size_t) noexcept { Free(block); }
void operator delete(void* block, align_val_t) noexcept { Free(block); }
void operator delete(void* block, size_t, align_val_t) noexcept { Free(block); }

// Arrays are never chosen to fail. The library has none; tinyxml2 has, and it loses a block of 4
// KiB when its list of blocks cannot grow, which nothing outside it can prevent.
void* operator new[](size_t size) { return OrThrow(Allocate(size)); }
void operator delete[](void* block) noexcept { Free(block); }
void operator delete[](void* block, size_t) noexcept { Free(block); }

// The linker sends every call of pthread_create and pthread_join here.
extern "C" decltype(pthread_create) __real_pthread_create;
extern "C" decltype(pthread_join) __real_pthread_join;

extern "C" int __wrap_pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                                     void* (*function)(void*), void* argument) {
  if (IsFailureDue() || IsDue(g_threadsUntilRefusal)) return EAGAIN;
  const int result = __real_pthread_create(thread, attributes, function, argument);
  if (result == 0) ++g_unjoinedThreads;
  return result;
}

extern "C" int __wrap_pthread_join(pthread_t thread, void** result) {
  const int error = __real_pthread_join(thread, result);
  if (error == 0) --g_unjoinedThreads;
  return error;
}
