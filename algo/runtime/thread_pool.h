// The thread pool on which all algorithm libraries run their row bands. It lives in memory that the
// caller provides, and its workers sleep between runs.

#pragma once

#include <cstdint>

#include "algo/runtime/status.h"

namespace zrq {

struct ZRQ_THREAD_POOL;

inline constexpr int32_t kMaxPoolThreads = 64;

// Processes the indices start to start + count - 1 on worker threadIndex. The result is ignored.
using ZrqThreadPoolTask = uint32_t (*)(void* ctx, int32_t start, int32_t count,
                                       int32_t threadIndex);

int32_t ZrqGetProcessorCount();

// A thread count of 0 means one per processor, but at most 64. When the system refuses a worker,
// Create joins those that have started and answers kErrNoResource.
ZRQ_STATUS ZrqThreadPoolGetMemSize(int32_t nThreadNum, uint32_t* pnSize, uint32_t* pnAlign);
ZRQ_STATUS ZrqThreadPoolCreate(int32_t nThreadNum, void* pMem, uint32_t nSize, uint32_t nAlign,
                               ZRQ_THREAD_POOL** ppPool);
ZRQ_STATUS ZrqThreadPoolDestroy(ZRQ_THREAD_POOL* pPool);

// Runs `task` over [0, n) in chunks of `chunk` >= 1 indices, and waits until all are done. Workers
// start with neighbouring chunks and then steal from each other. Runs on one pool take turns.
ZRQ_STATUS ZrqThreadPoolRun(ZRQ_THREAD_POOL* pPool, ZrqThreadPoolTask task, void* ctx, int32_t n,
                            int32_t chunk);

ZRQ_STATUS ZrqThreadPoolGetThreadNum(ZRQ_THREAD_POOL* pPool, int32_t* pnThreadNum);

inline constexpr int32_t kAffinityShared = 1;  // Every worker may use the whole mask.
inline constexpr int32_t kAffinityPinned = 2;  // The workers take its processors in turn.

// Binds the calling thread and the workers to processors. A mask of 0 frees them again.
ZRQ_STATUS ZrqThreadPoolSetAffinity(ZRQ_THREAD_POOL* pPool, uint64_t nMask, int32_t nMode);

// The test of a create parameter: one thread needs no pool, any other count must be the pool's.
bool PoolHasThreads(ZRQ_THREAD_POOL* pool, uint32_t threads);

}  // namespace zrq
