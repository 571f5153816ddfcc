/*
 * Maps a row of samples through a table, or adds a row up. Bytes are handled in whole vectors
 * first, and a plain loop takes what is left over; 16-bit samples go through the plain loop from
 * the start.
 */
#include "algo/enhance/tone/rows.h"

#include <algorithm>
#include <cstring>

#include "algo/enhance/lookup-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::enhance::HWY_NAMESPACE {

template <class T>
void MapRow(const T* in, T* out, int count, Table<T> table) {
  int x = 0;
#if HWY_TARGET != HWY_SCALAR
  if constexpr (sizeof(T) == 1) {
    alignas(kSegmentEntries) uint8_t entries[256];
    // This reads 256 entries whatever `last` says, and the vector loop applies no shift, so a byte
    // table must be full and unshifted for both loops to agree.
    std::memcpy(entries, table.entries, sizeof entries);
    const hn::ScalableTag<uint8_t> d;
    for (; x <= count - simd::kLanes<T>; x += simd::kLanes<T>) {
      hn::StoreU(LookUp(entries, hn::LoadU(d, in + x)), d, out + x);
    }
  }
#endif
  // With last = 1023, a sample of 1030 reads entry 1023.
  for (; x < count; ++x) {
    out[x] = static_cast<T>(table.entries[std::min<int>(in[x], table.last)] >> table.shift);
  }
}

template <class T>
uint64_t SumRow(const T* in, int count) {
  uint64_t sum = 0;
  int x = 0;
  if constexpr (sizeof(T) == 1) {
    const hn::ScalableTag<uint64_t> d;
    auto sums = hn::Zero(d);
    for (; x <= count - simd::kLanes<T>; x += simd::kLanes<T>) {
      sums = hn::Add(sums, hn::SumsOf8(hn::LoadU(hn::ScalableTag<T>(), in + x)));
    }
    sum = hn::GetLane(hn::SumOfLanes(d, sums));
  }
  for (; x < count; ++x) sum += in[x];
  return sum;
}

template void MapRow(const uint8_t*, uint8_t*, int, Table<uint8_t>);
template void MapRow(const uint16_t*, uint16_t*, int, Table<uint16_t>);
template uint64_t SumRow(const uint8_t*, int);
template uint64_t SumRow(const uint16_t*, int);

}  // namespace zrq::enhance::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
