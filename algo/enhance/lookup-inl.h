// Tables of 256 bytes in the vector tiers. A byte shuffle looks up one segment of 16 entries for a
// whole vector, which even sixteen times over is faster than a load for each lane.

#pragma once

#include <cstdint>

#include "algo/runtime/simd-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::enhance::HWY_NAMESPACE {

inline constexpr int kSegmentEntries = 16;
inline constexpr int kSegments = 256 / kSegmentEntries;

#if HWY_TARGET != HWY_SCALAR

// table[index] in each lane, for indices within the first `segments` segments.
template <class V>
HWY_INLINE V LookUp(const uint8_t* table, V index, int segments = kSegments) {
  const hn::DFromV<V> d;
  // Sets the top bit of every index above 15, for which the shuffle gives 0.
  const V excludeOthers = hn::Set(d, 0x80 - kSegmentEntries);
  V found = hn::Zero(d);
  for (int i = 0; i < segments; ++i) {
    const V segment = hn::LoadDup128(d, table + i * kSegmentEntries);
    found = hn::Or(found, hn::TableLookupBytesOr0(segment, hn::SaturatedAdd(index, excludeOthers)));
    index = hn::Sub(index, hn::Set(d, kSegmentEntries));
  }
  return found;
}

#endif

}  // namespace zrq::enhance::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
