// Looks up a whole vector of bytes. Even sixteen shuffles are faster than a load for each lane.

#pragma once

#include "algo/runtime/sample_map.h"
#include "algo/runtime/simd-inl.h"

#if HWY_TARGET != HWY_SCALAR

HWY_BEFORE_NAMESPACE();
namespace zrq::simd {
inline namespace HWY_NAMESPACE {

// For indices from 0 to `largest`, which is below 128. An index turns negative after its own row,
// and from then on the shuffles give 0.
template <class V>
HWY_INLINE V LookUpInHalf(const uint8_t* steps, V index, int largest) {
  constexpr int kRow = SampleMap<uint8_t>::kRow;
  const hn::DFromV<V> d;
  V found = hn::Zero(d);
  for (int row = 0; row <= largest; row += kRow) {
    found ^= hn::TableLookupBytesOr0(hn::LoadDup128(d, steps + row), index);
    index -= hn::Set(d, kRow);
  }
  return found;
}

// It is quicker if the samples are known to be small.
template <class V>
HWY_INLINE V LookUp(const SampleMap<uint8_t>& map, V samples, int largest = UINT8_MAX) {
  constexpr int kHalf = SampleMap<uint8_t>::kHalf;
  if (largest < kHalf) return LookUpInHalf(map.steps, samples, largest);
  const V index = hn::And(samples, hn::Set(hn::DFromV<V>(), kHalf - 1));
  return hn::IfThenElse(index == samples, LookUpInHalf(map.steps, index, kHalf - 1),
                        LookUpInHalf(map.steps + kHalf, index, kHalf - 1));
}

}  // namespace HWY_NAMESPACE
}  // namespace zrq::simd
HWY_AFTER_NAMESPACE();

#endif
