// Quotients of integer lanes. Vectors have no integer division, so these go through single
// precision, which is exact for dividends below 2^24.

#pragma once

#include <cstdint>

#include "algo/cfa/nh/policy.h"
#include "algo/runtime/simd-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::cfa::nh::HWY_NAMESPACE {

using Floats = hn::Vec<hn::ScalableTag<float>>;
using Ints = hn::Vec<hn::ScalableTag<int32_t>>;

HWY_INLINE Floats ToFloats(Ints v) { return hn::ConvertTo(hn::ScalableTag<float>(), v); }

// Highway's conversions also saturate, at three more instructions. No quotient here needs that.
template <Rounding kRounding>
HWY_INLINE Ints ToInts(Floats v) {
  constexpr bool kNearest = kRounding == Rounding::kNearest;
#if HWY_TARGET == HWY_AVX2
  return Ints{kNearest ? _mm256_cvtps_epi32(v.raw) : _mm256_cvttps_epi32(v.raw)};
#elif HWY_TARGET == HWY_SSE4
  return Ints{kNearest ? _mm_cvtps_epi32(v.raw) : _mm_cvttps_epi32(v.raw)};
#else
  return kNearest ? hn::NearestInt(v) : hn::ConvertTo(hn::ScalableTag<int32_t>(), v);
#endif
}

// How a dividend in 16-bit lanes is read. An unsigned one may reach 65535.
enum class Dividend { kSigned, kUnsigned };

template <Rounding kRounding, Dividend>
HWY_INLINE Ints Divide(Ints dividend, Ints divisor) {
  return ToInts<kRounding>(ToFloats(dividend) / ToFloats(divisor));
}

#if HWY_TARGET != HWY_SCALAR
using Shorts = hn::Vec<hn::ScalableTag<int16_t>>;

// Signed lanes are widened by zeros from below: the factor of 65536 cancels.
template <Rounding kRounding, Dividend kDividend>
HWY_INLINE Shorts Divide(Shorts dividend, Shorts divisor) {
  constexpr bool kSigned = kDividend == Dividend::kSigned;
  const hn::ScalableTag<int16_t> d;
  const hn::ScalableTag<int32_t> wide;
  const auto lower = [=](Shorts v) HWY_ATTR {
    return kSigned ? hn::ZipLower(wide, hn::Zero(d), v) : hn::ZipLower(wide, v, hn::Zero(d));
  };
  const auto upper = [=](Shorts v) HWY_ATTR {
    return kSigned ? hn::ZipUpper(wide, hn::Zero(d), v) : hn::ZipUpper(wide, v, hn::Zero(d));
  };
  return hn::ReorderDemote2To(d, Divide<kRounding, kDividend>(lower(dividend), lower(divisor)),
                              Divide<kRounding, kDividend>(upper(dividend), upper(divisor)));
}
#endif

// a * b / divisor of samples, truncated. From 14 bits on the product is rounded on the way, and the
// quotient can be one off unless it is to be exact.
template <bool kExact, class V>
HWY_INLINE V MultiplyDivide(V a, V b, V divisor) {
  if constexpr (sizeof(hn::TFromV<V>) == sizeof(int16_t)) {
    return Divide<Rounding::kTruncated, Dividend::kUnsigned>(a * b, divisor);
  } else {
    const V quotient = ToInts<Rounding::kTruncated>(ToFloats(a) * ToFloats(b) / ToFloats(divisor));
    if constexpr (!kExact) return quotient;
    // The products may wrap, but their difference is small.
    const hn::DFromV<V> d;
    const hn::RebindToUnsigned<decltype(d)> du;
    const V remainder = hn::BitCast(d, hn::BitCast(du, a) * hn::BitCast(du, b) -
                                           hn::BitCast(du, quotient) * hn::BitCast(du, divisor));
    const V one = hn::Set(d, 1);
    return quotient + hn::IfThenZeroElse(remainder < divisor, one) -
           hn::IfThenElseZero(remainder < hn::Zero(d), one);
  }
}

}  // namespace zrq::cfa::nh::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
