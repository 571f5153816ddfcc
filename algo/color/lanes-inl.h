// From a vector of bytes to 32-bit sums of products and back, in the vector tiers. Widening
// shuffles the lanes within each 128-bit block, and narrowing undoes exactly that.

#pragma once

#include <array>
#include <cstdint>

#include "algo/runtime/simd-inl.h"

#if HWY_TARGET != HWY_SCALAR

HWY_BEFORE_NAMESPACE();
namespace zrq::color::HWY_NAMESPACE {

inline constexpr hn::ScalableTag<uint8_t> kBytes;
inline constexpr hn::ScalableTag<int16_t> kWords;
inline constexpr hn::ScalableTag<int32_t> kInts;
using Bytes = hn::Vec<hn::ScalableTag<uint8_t>>;
using Words = hn::Vec<hn::ScalableTag<int16_t>>;
using Ints = hn::Vec<hn::ScalableTag<int32_t>>;

// A word, or 32 bits, for each lane of a vector of bytes.
using Halves = std::array<Words, 2>;
using Quarters = std::array<Ints, 4>;

HWY_INLINE Halves Widen(Bytes low, Bytes high = hn::Zero(kBytes)) {
  return {hn::BitCast(kWords, hn::InterleaveLower(kBytes, low, high)),
          hn::BitCast(kWords, hn::InterleaveUpper(kBytes, low, high))};
}

HWY_INLINE Quarters Pair(const Halves& low, const Halves& high) {
  return {hn::BitCast(kInts, hn::InterleaveLower(kWords, low[0], high[0])),
          hn::BitCast(kInts, hn::InterleaveUpper(kWords, low[0], high[0])),
          hn::BitCast(kInts, hn::InterleaveLower(kWords, low[1], high[1])),
          hn::BitCast(kInts, hn::InterleaveUpper(kWords, low[1], high[1]))};
}

// One lane of such a pair.
constexpr int32_t Pair(int32_t low, int32_t high) { return high << 16 | (low & 0xFFFF); }

// sum + a.low × b.low + a.high × b.high
HWY_INLINE Ints AddProducts(Ints a, Ints b, Ints sum = hn::Zero(kInts)) {
  Ints unused = hn::Zero(kInts);
  return hn::ReorderWidenMulAccumulate(kInts, hn::BitCast(kWords, a), hn::BitCast(kWords, b), sum,
                                       unused);
}

// Toward zero, for values below 2^31. ConvertTo spends more on saturating larger ones.
HWY_INLINE Ints Truncate(hn::Vec<hn::ScalableTag<float>> floats) {
#if HWY_TARGET == HWY_AVX2
  return Ints{_mm256_cvttps_epi32(floats.raw)};
#else
  return Ints{_mm_cvttps_epi32(floats.raw)};
#endif
}

// Both saturate.
HWY_INLINE Halves Narrow(const Quarters& ints) {
  return {hn::ReorderDemote2To(kWords, ints[0], ints[1]),
          hn::ReorderDemote2To(kWords, ints[2], ints[3])};
}

HWY_INLINE Bytes Narrow(const Halves& words) {
#if HWY_TARGET == HWY_AVX2
  return Bytes{_mm256_packus_epi16(words[0].raw, words[1].raw)};
#else
  return Bytes{_mm_packus_epi16(words[0].raw, words[1].raw)};
#endif
}

}  // namespace zrq::color::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif
