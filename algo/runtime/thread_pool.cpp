/*
 * Runs a job of n items in chunks on a fixed set of threads, all within one block of memory that
 * the caller provides. ZrqThreadPoolRun deals the chunks into one share per worker, posts the job
 * and sleeps until `pending` is 0. Each worker empties its own share and then steals from the
 * others. The `running` lock keeps a second run from dealing new shares while workers are still
 * busy. The size comes first, then creation, then runs, and destruction last.
 */
#include "algo/runtime/thread_pool.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <new>
#include <span>

#include "algo/runtime/mem_tab.h"
#include "os/system.h"
#include "os/thread.h"

namespace zrq {

namespace os = zrisp::os;

namespace {

constexpr uint32_t kCacheLine = 64;

struct ZrqThreadPoolJob {
  void RunChunk(int32_t index, int32_t threadIndex) const {
    // The last chunk may be short: with n = 10 and chunk = 4, chunk 2 starts at 8 and has 2 items.
    const int32_t start = index * chunk;
    task(context, start, std::min(n - start, chunk), threadIndex);
  }

  ZrqThreadPoolTask task;
  void* context;
  int32_t n;
  int32_t chunk;
};

// A worker and its share of the chunks. The owner takes them from the front and thieves from the
// back; as each needs a claim on `remaining` first, the two ends never cross.
struct alignas(kCacheLine) ZrqThreadPoolSlot {
  bool Claim() {
    int32_t left = remaining.load();
    // A failed exchange reloads `left`, so the count is checked again and never drops below 0.
    while (left > 0 && !remaining.compare_exchange_weak(left, left - 1)) {
    }
    return left > 0;
  }

  // Only the owner counts up from here, in a local variable. `end` is atomic because several
  // thieves may lower it at once.
  int32_t first;
  std::atomic<int32_t> end;
  std::atomic<int32_t> remaining;
  int32_t index;
  os::NativeThread thread;
  ZRQ_THREAD_POOL* pool;
};

}  // namespace

// The head of the pool's memory; the slots follow it. Threads sleep on the three atomic words.
struct alignas(kCacheLine) ZRQ_THREAD_POOL {
  std::span<ZrqThreadPoolSlot> Slots() {
    return {reinterpret_cast<ZrqThreadPoolSlot*>(this + 1), static_cast<size_t>(threads)};
  }

  std::atomic<uint32_t> pending;     // Workers that have not finished the posted job.
  std::atomic<uint32_t> generation;  // Changes whenever a job is posted.
  std::atomic<uint32_t> running;     // The lock that makes runs take turns.
  const ZrqThreadPoolJob* job;       // Null tells the workers to exit.
  int32_t threads;
  uint64_t affinity;
};

namespace {

// Slots() and PoolBytes() both count on one cache line for the head and one for each slot.
static_assert(sizeof(ZRQ_THREAD_POOL) == kCacheLine && sizeof(ZrqThreadPoolSlot) == kCacheLine);

bool IsThreadCount(int32_t requested) { return requested >= 0 && requested <= kMaxPoolThreads; }

int32_t ResolveThreadCount(int32_t requested) {
  return requested != 0 ? requested : std::min(os::GetUsableProcessorCount(), kMaxPoolThreads);
}

uint32_t PoolBytes(int32_t threads) { return kCacheLine * (1 + threads); }

void Post(ZRQ_THREAD_POOL& pool, const ZrqThreadPoolJob* job) {
  pool.job = job;
  pool.pending = pool.threads;
  // Comes after the job and `pending`, which a worker uses as soon as it sees the new generation.
  ++pool.generation;
  os::WakeAll(pool.generation);
}

void WorkOn(const ZrqThreadPoolJob& job, ZrqThreadPoolSlot& own) {
  for (int32_t chunk = own.first; own.Claim(); ++chunk) job.RunChunk(chunk, own.index);
  const std::span slots = own.pool->Slots();
  for (size_t i = 1; i < slots.size(); ++i) {
    // Starts with the next slot, so thieves spread out: of four workers, number 2 visits 3, 0 and
    // 1.
    ZrqThreadPoolSlot& other = slots[(own.index + i) % slots.size()];
    while (other.Claim()) job.RunChunk(--other.end, own.index);
  }
}

void* Worker(void* argument) {
  ZrqThreadPoolSlot& slot = *static_cast<ZrqThreadPoolSlot*>(argument);
  ZRQ_THREAD_POOL& pool = *slot.pool;
  // No job is posted before every worker has finished the last one, so none is ever missed.
  for (uint32_t generation = 0;; ++generation) {
    os::WaitWhileEqual(pool.generation, generation);
    if (!pool.job) return nullptr;
    WorkOn(*pool.job, slot);
    // The job lies on the stack of ZrqThreadPoolRun, which may return once this reaches 0, so no
    // worker may use it afterwards.
    if (--pool.pending == 0) os::WakeAll(pool.pending);
  }
}

// Shares differ by at most one chunk: 10 chunks for 4 workers are split at 0, 2, 5, 7 and 10. The
// product is taken in 64 bits.
void DealShares(ZRQ_THREAD_POOL& pool, int64_t chunks) {
  for (ZrqThreadPoolSlot& slot : pool.Slots()) {
    slot.first = static_cast<int32_t>(slot.index * chunks / pool.threads);
    slot.end = static_cast<int32_t>((slot.index + 1) * chunks / pool.threads);
    slot.remaining = slot.end - slot.first;
  }
}

// The set bit number n of `mask`, counted from bit 0 and round and round.
uint64_t NthSetBit(uint64_t mask, int n) {
  // Each step clears the lowest set bit. For mask 0b1010 and n = 3, n becomes 1 and the result is
  // 0b1000. The mask must not be 0, as its bit count divides.
  for (n %= std::popcount(mask); n > 0; --n) mask &= mask - 1;
  return mask & -mask;
}

}  // namespace

int32_t ZrqGetProcessorCount() { return os::GetProcessorCount(); }

ZRQ_STATUS ZrqThreadPoolGetMemSize(int32_t nThreadNum, uint32_t* pnSize, uint32_t* pnAlign) {
  if (!pnSize || !pnAlign) return kErrNullPointer;
  if (!IsThreadCount(nThreadNum)) return kErrInvalidValue;
  *pnSize = PoolBytes(ResolveThreadCount(nThreadNum));
  *pnAlign = kMemAlignment;
  return kOk;
}

ZRQ_STATUS ZrqThreadPoolCreate(int32_t nThreadNum, void* pMem, uint32_t nSize, uint32_t nAlign,
                               ZRQ_THREAD_POOL** ppPool) {
  if (!pMem || !ppPool) return kErrNullPointer;
  if (!IsThreadCount(nThreadNum)) return kErrInvalidValue;
  const int32_t threads = ResolveThreadCount(nThreadNum);
  // The size must be exactly what ZrqThreadPoolGetMemSize gives for the same count.
  if (nSize != PoolBytes(threads) || nAlign != kMemAlignment ||
      reinterpret_cast<uintptr_t>(pMem) % kMemAlignment != 0) {
    return kErrInvalidValue;
  }

  auto* pool = new (pMem) ZRQ_THREAD_POOL{};
  for (int32_t i = 0; i < threads; ++i) {
    auto* slot = new (pool->Slots().data() + i) ZrqThreadPoolSlot{.index = i, .pool = pool};
    if (!os::StartThread(&slot->thread, Worker, slot)) {
      ZrqThreadPoolDestroy(pool);
      return kErrNoResource;
    }
    // Counted only once started, so that after a failure ZrqThreadPoolDestroy waits for and joins
    // just the threads that exist.
    ++pool->threads;
  }
  *ppPool = pool;
  return kOk;
}

ZRQ_STATUS ZrqThreadPoolDestroy(ZRQ_THREAD_POOL* pPool) {
  if (!pPool) return kErrNullPointer;
  // This does not take the `running` lock, so every run must have returned before. The memory
  // stays the caller's.
  Post(*pPool, nullptr);
  for (const ZrqThreadPoolSlot& slot : pPool->Slots()) os::JoinThread(slot.thread);
  return kOk;
}

// Blocks until the whole job is done, and the calling thread runs no chunk itself. A task must not
// call this on its own pool, as it would wait for itself. `chunk` must be at least 1.
ZRQ_STATUS ZrqThreadPoolRun(ZRQ_THREAD_POOL* pPool, ZrqThreadPoolTask task, void* ctx, int32_t n,
                            int32_t chunk) {
  if (!pPool || !task) return kErrNullPointer;
  const ZrqThreadPoolJob job{task, ctx, std::max(n, 0), chunk};

  while (pPool->running.exchange(1) != 0) os::WaitWhileEqual(pPool->running, 1);
  // Rounds up in 64 bits, so a large n cannot overflow. With n = 0 there are no chunks, and the
  // workers just report back.
  DealShares(*pPool, (int64_t{job.n} + chunk - 1) / chunk);
  Post(*pPool, &job);
  while (const uint32_t pending = pPool->pending) os::WaitWhileEqual(pPool->pending, pending);
  pPool->running = 0;
  os::WakeAll(pPool->running);
  return kOk;
}

ZRQ_STATUS ZrqThreadPoolGetThreadNum(ZRQ_THREAD_POOL* pPool, int32_t* pnThreadNum) {
  if (!pPool || !pnThreadNum) return kErrNullPointer;
  *pnThreadNum = pPool->threads;
  return kOk;
}

ZRQ_STATUS ZrqThreadPoolSetAffinity(ZRQ_THREAD_POOL* pPool, uint64_t nMask, int32_t nMode) {
  if (!pPool) return kErrNullPointer;
  // One bit per processor, up to 64: for 8 processors the shift is 56 and leaves 0xFF.
  const uint64_t all = ~uint64_t{0} >> (64 - std::min(ZrqGetProcessorCount(), 64));
  if (nMask > all) return kErrRange;
  if (nMask != 0 && nMode != kAffinityShared && nMode != kAffinityPinned) return kErrProcessType;

  // A mask of 0 lifts the restriction, whatever the mode. The calling thread gets the whole mask
  // even when the workers are pinned to one bit each.
  const uint64_t mask = nMask != 0 ? nMask : all;
  const bool pinned = nMask != 0 && nMode == kAffinityPinned;
  os::SetThreadAffinity(os::CurrentThread(), mask);
  for (const ZrqThreadPoolSlot& slot : pPool->Slots()) {
    os::SetThreadAffinity(slot.thread, pinned ? NthSetBit(mask, slot.index) : mask);
  }
  if (nMask != 0) pPool->affinity = nMask;
  return kOk;
}

// A single thread needs no pool, so null is accepted then.
bool PoolHasThreads(ZRQ_THREAD_POOL* pool, uint32_t threads) {
  return threads == 1 || (pool && static_cast<uint32_t>(pool->threads) == threads);
}

}  // namespace zrq
