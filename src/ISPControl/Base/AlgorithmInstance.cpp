/*
 * Owns the thread pool, the memory blocks and the handle that an algorithm library runs on, and
 * releases them in the reverse of the order they were made in. Finish ends an attempt at creation,
 * and on failure empties the instance.
 */
#include "src/ISPControl/Base/AlgorithmInstance.h"

namespace zrisp {

ZR_ISP_STATUS ThreadPool::CreateThreadHandle(int32_t* pnThreadNum) {
  Reset();
  uint32_t size = 0;
  uint32_t alignment = 0;
  ZR_ISP_STATUS status = zrq::ZrqThreadPoolGetMemSize(*pnThreadNum, &size, &alignment);
  if (status != ZR_ISP_OK) return status;
  if (!memory_.Reserve(size)) return ZR_ISP_E_RESOURCE;
  status = zrq::ZrqThreadPoolCreate(*pnThreadNum, memory_.data(), size, alignment, &pool_);
  // A refused thread has run out like memory, and is answered alike.
  if (status == zrq::kErrNoResource) return ZR_ISP_E_RESOURCE;
  return status != ZR_ISP_OK ? status : zrq::ZrqThreadPoolGetThreadNum(pool_, pnThreadNum);
}

void ThreadPool::Reset() {
  // The pool was created inside memory_, so it is destroyed before that memory goes.
  if (pool_) zrq::ZrqThreadPoolDestroy(pool_);
  pool_ = nullptr;
  memory_ = {};
}

ZR_ISP_STATUS MemoryTable::AllocMemTabV3() {
  FreeMemTabV3();
  for (int i = 0; i < zrq::kMemTabEntries; ++i) {
    zrq::MemTab& entry = entries_[i];
    if (entry.size == 0) continue;
    const bool heap = entry.memoryType == zrq::kMemTypeHeap;
    if (!heap || !blocks_[i].Reserve(entry.size)) {
      FreeMemTabV3();
      return heap ? ZR_ISP_E_RESOURCE : ZR_ISP_E_NOT_SUPPORTED;
    }
    entry.base = entry.alignedBase = blocks_[i].data();
  }
  return ZR_ISP_OK;
}

void MemoryTable::FreeMemTabV3() {
  // The sizes stay, so AllocMemTabV3 can start with this call and still see what was queried.
  for (zrq::MemTab& entry : entries_) entry.base = entry.alignedBase = nullptr;
  for (Buffer& block : blocks_) block = {};
}

void AlgorithmInstance::Reset() {
  if (handle_) zrq::ZRQISP_Destroy(handle_);
  handle_ = nullptr;
  table_ = {};
  pool_.Reset();
}

Creation AlgorithmInstance::Finish(Creation::Step step, ZR_ISP_STATUS status, int32_t threads) {
  // Taken before Reset, which zeroes the table and with it the size reported here.
  const Creation creation{step, status, threads, table_.entries()[0].size};
  if (status != ZR_ISP_OK) Reset();
  return creation;
}

}  // namespace zrisp
