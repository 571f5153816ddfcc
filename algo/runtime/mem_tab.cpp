/*
 * Writes a library's two memory requests into a table and later tests the addresses that the
 * caller has put there, with the table as the only state between the two calls.
 */
#include "algo/runtime/mem_tab.h"

#include <algorithm>
#include <span>

namespace zrq {
namespace {

MemTab HeapEntry(uint64_t bytes, uint32_t attribute, bool persistent) {
  // The cast loses nothing, as FillMemTab has bounded the rounded size by kMemLimit. Zero bytes
  // stay 0.
  return {.size = static_cast<uint32_t>(Round128(bytes)),
          .alignment = kMemAlignment,
          .attribute = attribute,
          .persistent = persistent,
          .memoryType = kMemTypeHeap};
}

bool IsAligned(const void* address, uint32_t alignment) {
  return (reinterpret_cast<uintptr_t>(address) & (alignment - 1)) == 0;
}

}  // namespace

void ClearMemTab(MemTab* table) { std::fill_n(table, kMemTabEntries, MemTab{}); }

ZRQ_STATUS FillMemTab(MemTab* table, uint64_t persistentBytes, uint64_t scratchBytes,
                      uint32_t attribute) {
  // Comes before the limit test, so that a refused request leaves no stale entries.
  ClearMemTab(table);
  // Each size is tested alone first, or the sum could wrap. Rounding counts: kMemLimit bytes and 1
  // byte come to kMemLimit + 128 and are refused.
  if (std::max(persistentBytes, scratchBytes) > kMemLimit ||
      Round128(persistentBytes) + Round128(scratchBytes) > kMemLimit) {
    return kErrMemLimit;
  }
  table[0] = HeapEntry(persistentBytes, attribute, true);
  table[1] = HeapEntry(scratchBytes, attribute, false);
  return kOk;
}

ZRQ_STATUS ZrqCheckMemTab(const MemTab* pTab, int32_t nCount, uint32_t nAlign) {
  if (!pTab || nCount < 1) return kErrNullPointer;
  for (const MemTab& entry : std::span(pTab, nCount)) {
    if (entry.size == 0) continue;
    if (!entry.base) return kErrMemNull;
    if (entry.alignment != nAlign) return kErrMemAlignmentField;
    if (!IsAligned(entry.base, nAlign)) return kErrMemUnaligned;
    // For other memory types alignedBase is not looked at and may be null.
    if (entry.memoryType != kMemTypeAlignedBase) continue;
    if (!entry.alignedBase) return kErrMemNull;
    if (!IsAligned(entry.alignedBase, nAlign)) return kErrMemUnaligned;
  }
  return kOk;
}

ZRQ_STATUS ZRQISP_Destroy(void* hAlg) { return hAlg ? kOk : kErrNullPointer; }

}  // namespace zrq
