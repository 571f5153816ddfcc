// Samples of 8 or 16 bits in signed lanes of 16 or 32.

#pragma once

#include <array>
#include <cstddef>

#include "algo/runtime/simd-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::simd {
inline namespace HWY_NAMESPACE {

template <class D, class T>
HWY_INLINE hn::Vec<D> LoadSamples(D d, const T* from) {
  const auto samples = hn::LoadU(hn::Rebind<T, D>(), from);
  if constexpr (sizeof(T) == sizeof(hn::TFromD<D>)) {
    return hn::BitCast(d, samples);
  } else {
    return hn::PromoteTo(d, samples);
  }
}

template <class V, class T>
HWY_INLINE void StoreSamples(V samples, T* to) {
  const hn::Rebind<T, hn::DFromV<V>> d;
  if constexpr (sizeof(T) == sizeof(hn::TFromV<V>)) {
    hn::StoreU(hn::BitCast(d, samples), d, to);
  } else {
    hn::StoreU(hn::DemoteTo(d, samples), d, to);
  }
}

// centre + ((strength × (estimate - centre) + 64) >> 7)
template <class V>
HWY_INLINE V Blend(V centre, V estimate, int strength) {
  constexpr int kStrengthBits = 7;
  const hn::DFromV<V> d;
  if constexpr (sizeof(hn::TFromV<V>) == 2) {
    // Both factors are negated, since a lane holds -2^15 but not 2^15.
    const V factor = hn::Set(d, static_cast<int16_t>(-(strength << (15 - kStrengthBits))));
    return centre + hn::MulFixedPoint15(centre - estimate, factor);
  } else {
    const V half = hn::Set(d, 1 << (kStrengthBits - 1));
    return centre +
           hn::ShiftRight<kStrengthBits>((estimate - centre) * hn::Set(d, strength) + half);
  }
}

// Whether no sample in the columns [begin, end) of the rows exceeds `limit`. The depth does not
// tell, since samples may exceed it.
template <class T, size_t kRows>
HWY_INLINE bool NoneAbove(int limit, const std::array<const T*, kRows>& rows, int begin, int end) {
  if (limit >= hwy::LimitsMax<T>()) return true;
  bool none = true;
  CoverWithVectors<T>(begin, end, [&](auto d, ptrdiff_t x) HWY_ATTR {
    const auto allowed = hn::Set(d, static_cast<T>(limit));
    auto largest = allowed;
    for (const T* row : rows) largest = hn::Max(largest, hn::LoadU(d, row + x));
    none &= hn::AllTrue(d, largest == allowed);
  });
  return none;
}

}  // namespace HWY_NAMESPACE
}  // namespace zrq::simd
HWY_AFTER_NAMESPACE();
