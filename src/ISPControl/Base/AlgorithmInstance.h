// An algorithm library's handle together with what it lives on: a thread pool and a memory table.

#pragma once

#include <cstdint>

#include "ZrISPControl.h"
#include "algo/runtime/mem_tab.h"
#include "algo/runtime/thread_pool.h"
#include "src/Tools/Buffer.h"

namespace zrisp {

class ThreadPool {
 public:
  ThreadPool() = default;
  ~ThreadPool() { Reset(); }
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // A count of 0 asks for one thread per processor, and is replaced by the real count. Without the
  // memory or the threads it answers ZR_ISP_E_RESOURCE.
  ZR_ISP_STATUS CreateThreadHandle(int32_t* pnThreadNum);
  void Reset();
  zrq::ZRQ_THREAD_POOL* get() const { return pool_; }

 private:
  Buffer memory_;
  zrq::ZRQ_THREAD_POOL* pool_ = nullptr;
};

class MemoryTable {
 public:
  zrq::MemTab* entries() { return entries_; }
  // Allocates what a library's memory query has written into the entries: all of it, or nothing.
  ZR_ISP_STATUS AllocMemTabV3();
  void FreeMemTabV3();

 private:
  zrq::MemTab entries_[zrq::kMemTabEntries] = {};
  Buffer blocks_[zrq::kMemTabEntries];
};

// How far the creation of an instance came, for the module's log.
struct Creation {
  enum class Step { kThreadPool, kMemoryQuery, kAllocation, kCreate, kDone };

  Step step;  // The one that failed, or kDone.
  ZR_ISP_STATUS status;
  int32_t threads;       // The pool's real count, once there is a pool.
  uint32_t handleBytes;  // The size of the table's first entry, once it is known.
};

class AlgorithmInstance {
 public:
  ~AlgorithmInstance() { Reset(); }

  // Fills in the parameter's nThreadNum and pThreadPool. A failure leaves nothing behind.
  template <class Param>
  Creation Create(Param param, int32_t threads,
                  zrq::ZRQ_STATUS (*getMemSize)(const Param*, zrq::MemTab*),
                  zrq::ZRQ_STATUS (*create)(const Param*, zrq::MemTab*, void**)) {
    using enum Creation::Step;
    Reset();
    if (const ZR_ISP_STATUS status = pool_.CreateThreadHandle(&threads)) {
      return Finish(kThreadPool, status, threads);
    }
    param.nThreadNum = threads;
    param.pThreadPool = pool_.get();
    if (const ZR_ISP_STATUS status = getMemSize(&param, table_.entries())) {
      return Finish(kMemoryQuery, status, threads);
    }
    if (const ZR_ISP_STATUS status = table_.AllocMemTabV3()) {
      return Finish(kAllocation, status, threads);
    }
    const ZR_ISP_STATUS status = create(&param, table_.entries(), &handle_);
    return Finish(status == ZR_ISP_OK ? kDone : kCreate, status, threads);
  }

  void Reset();
  // Null while there is no instance.
  void* handle() const { return handle_; }

 private:
  Creation Finish(Creation::Step step, ZR_ISP_STATUS status, int32_t threads);

  ThreadPool pool_;
  MemoryTable table_;
  void* handle_ = nullptr;
};

}  // namespace zrisp
