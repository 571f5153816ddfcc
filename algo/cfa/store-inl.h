// The one way by which colours become output pixels. A store writes its own pixels and no other
// byte, so bands may end anywhere.

#pragma once

#include <cstddef>
#include <cstdint>

#include "algo/cfa/data_type.h"
#include "algo/runtime/simd-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::cfa::HWY_NAMESPACE {

// Samples as the output holds them. Words for a byte become min(v >> shift, 255), with shift >= 1.
template <class Pixel, class V>
HWY_INLINE auto ToOutput(V samples, int shift) {
  using D = hn::DFromV<V>;
  if constexpr (sizeof(hn::TFromD<D>) == sizeof(typename Pixel::Sample)) {
    return samples;
  } else {
    const auto shifted = hn::BitCast(hn::RebindToSigned<D>(), hn::ShiftRightSame(samples, shift));
    return hn::DemoteTo(hn::Rebind<uint8_t, D>(), shifted);
  }
}

// Stores a vector of pixels from column x of an output row on. Each colour has as many lanes as the
// others, and is either at the source's depth or already at the output's.
template <class Pixel, class First, class Green, class Third>
HWY_INLINE void StorePixels(First first, Green green, Third third, int shift,
                            typename Pixel::Sample* row, ptrdiff_t x) {
  const auto s0 = ToOutput<Pixel>(first, shift);
  const auto s1 = ToOutput<Pixel>(green, shift);
  const auto s2 = ToOutput<Pixel>(third, shift);
  const hn::Rebind<typename Pixel::Sample, hn::DFromV<Green>> d;
  if constexpr (Pixel::kSamples == 3) {
    hn::StoreInterleaved3(s0, s1, s2, d, row + 3 * x);
  } else {
    hn::StoreInterleaved4(s0, s1, s2, hn::Zero(d), d, row + 4 * x);
  }
}

}  // namespace zrq::cfa::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
