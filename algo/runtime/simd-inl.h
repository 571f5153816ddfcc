// What every vector kernel starts from. Like all files named -inl.h, it is only for sources that
// zrq_tiered_sources() compiles once per tier. Such a source reads
//
//   HWY_BEFORE_NAMESPACE();
//   namespace zrq::library::HWY_NAMESPACE { ... }
//   HWY_AFTER_NAMESPACE();
//
// with all includes above it and HWY_ATTR on every lambda. The plain tier has vectors of one lane.
//
// A lambda that works on pixels captures by value: a store through a byte pointer could change
// anything that is held by reference, so the compiler would load it again for every vector.

#pragma once

#include <hwy/highway.h>

#include <array>
#include <cstdint>

#include "algo/runtime/tier.h"

HWY_BEFORE_NAMESPACE();
namespace zrq {

namespace hn = hwy::HWY_NAMESPACE;

namespace simd {
inline namespace HWY_NAMESPACE {

// The tier for which this source is being compiled.
inline constexpr Tier kTier = HWY_TARGET == HWY_AVX2   ? Tier::kAvx2
                              : HWY_TARGET == HWY_SSE4 ? Tier::kSse42
                                                       : Tier::kPlain;

// Lanes of a vector of tag D, and of a full vector of T.
template <class D>
inline constexpr int kLanesOf = static_cast<int>(hn::MaxLanes(D()));
template <class T>
inline constexpr int kLanes = kLanesOf<hn::ScalableTag<T>>;

// Calls step(d, x) so that each column of [begin, end) is covered exactly once: by full vectors of
// T from `begin` on, then lane by lane.
template <class T, class Step>
HWY_INLINE void ForEachVector(int begin, int end, const Step& step) {
  int x = begin;
  for (; x <= end - kLanes<T>; x += kLanes<T>) step(hn::ScalableTag<T>(), x);
  if constexpr (kLanes<T> != 1) {
    for (; x < end; ++x) step(hn::CappedTag<T, 1>(), x);
  }
}

// The same for a step that may run twice on a column, because it does not read what it writes: the
// last vector steps back to end at `end`. Only a range shorter than a vector goes lane by lane.
template <class T, class Step>
HWY_INLINE void CoverWithVectors(int begin, int end, const Step& step) {
  if (end - begin < kLanes<T>) {
    for (int x = begin; x < end; ++x) step(hn::CappedTag<T, 1>(), x);
    return;
  }
  const int last = end - kLanes<T>;
  for (int x = begin;; x = HWY_MIN(x + kLanes<T>, last)) {
    step(hn::ScalableTag<T>(), x);
    if (x == last) return;
  }
}

// The lanes that lie in even columns, when lane 0 lies in column x.
template <class D>
HWY_INLINE hn::Mask<D> EvenColumns(D d, int x) {
  const hn::RebindToUnsigned<D> du;
  using Bits = hn::TFromD<decltype(du)>;
  alignas(64) static constexpr auto kAlternating = [] {
    std::array<Bits, kLanesOf<D> + 1> lanes{};
    for (size_t i = 0; i < lanes.size(); i += 2) lanes[i] = static_cast<Bits>(-1);
    return lanes;
  }();
  return hn::RebindMask(d, hn::MaskFromVec(hn::LoadU(du, kAlternating.data() + (x & 1))));
}

// (a + b) >> 1 of unsigned 8- or 16-bit lanes, without widening them.
template <class V>
HWY_INLINE V FloorMean(V a, V b) {
  const V one = hn::Set(hn::DFromV<V>(), 1);
  return hn::Sub(hn::AverageRound(a, b), hn::And(hn::Xor(a, b), one));
}

// (a + b + c + d) >> 2 likewise. The mean of the two means rounds up exactly if both lost a half.
template <class V>
HWY_INLINE V FloorMean(V a, V b, V c, V d) {
  const V one = hn::Set(hn::DFromV<V>(), 1);
  const V ab = FloorMean(a, b);
  const V cd = FloorMean(c, d);
  const V bothLost = hn::And(hn::Xor(a, b), hn::Xor(c, d));
  return hn::Sub(hn::AverageRound(ab, cd), hn::And(hn::AndNot(bothLost, hn::Xor(ab, cd)), one));
}

}  // namespace HWY_NAMESPACE
}  // namespace simd
}  // namespace zrq
HWY_AFTER_NAMESPACE();
