// The ray filter's weighted mean, in four kinds of lanes: the narrower, the faster and the
// smaller the levels that it holds exactly. Each of them has
//
//   D, V                  the lanes of the samples
//   Level                 the type in which it takes the levels
//   Add(ray, ray)         weighs two more rays
//   Mean(inFloat, other)  the quotient of the sums, or `other` where no ray has weight

#pragma once

#include <cstdint>

#include "algo/runtime/simd-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::HWY_NAMESPACE {

template <class V>
struct Ray {
  V mean;
  V spread;
};

// Exact for dividends below 2^53: no quotient of 16 bits lies close enough to the next integer.
template <class D, class Doubles>
HWY_INLINE hn::Vec<D> Quotient(D d, Doubles dividend, Doubles divisor, bool inFloat) {
  const hn::Rebind<float, D> df;
  return inFloat ? hn::ConvertTo(d, hn::DemoteTo(df, dividend) / hn::DemoteTo(df, divisor))
                 : hn::DemoteTo(d, dividend / divisor);
}

// Any level, in lanes of doubles.
template <class DoubleTag>
class WideSums {
 public:
  using D = hn::Rebind<int32_t, DoubleTag>;
  using V = hn::Vec<D>;
  using Level = double;

  HWY_INLINE WideSums(const Level* levels, V /*centre*/) : level_(hn::LoadU(DoubleTag(), levels)) {}

  HWY_INLINE void Add(Ray<V> a, Ray<V> b) {
    const DoubleTag dd;
    const auto weightA = hn::Max(level_ - hn::PromoteTo(dd, a.spread), hn::Zero(dd));
    const auto weightB = hn::Max(level_ - hn::PromoteTo(dd, b.spread), hn::Zero(dd));
    weights_ += weightA + weightB;
    sum_ += weightA * hn::PromoteTo(dd, a.mean) + weightB * hn::PromoteTo(dd, b.mean);
  }

  HWY_INLINE V Mean(bool inFloat, V other) const {
    const DoubleTag dd;
    const auto none = weights_ == hn::Zero(dd);
    return Quotient(D(), hn::IfThenElse(none, hn::PromoteTo(dd, other), sum_),
                    hn::Max(weights_, hn::Set(dd, 1)), inFloat);
  }

 private:
  hn::Vec<DoubleTag> level_, weights_ = hn::Zero(DoubleTag()), sum_ = hn::Zero(DoubleTag());
};

#if HWY_TARGET != HWY_SCALAR

// a[0] × b[0] + a[1] × b[1] of each pair of 16-bit lanes. Highway leaves the order of these open.
template <class V>
HWY_INLINE hn::Vec<hn::ScalableTag<int32_t>> PairSums(V a, V b) {
#if HWY_TARGET == HWY_AVX2
  return {_mm256_madd_epi16(a.raw, b.raw)};
#else
  return {_mm_madd_epi16(a.raw, b.raw)};
#endif
}

// Puts right a quotient that may be one off. The dividend may have wrapped.
template <class V>
HWY_INLINE V Corrected(V quotient, V dividend, V divisor) {
  const V remainder = dividend - quotient * divisor;
  const V one = hn::Set(hn::DFromV<V>(), 1);
  return quotient + hn::IfThenZeroElse(remainder < divisor, one) + hn::ShiftRight<31>(remainder);
}

// Sums twice: roughly in single precision, and exactly in the low 32 bits. It has only the integer
// quotient.
class WrappingSums {
 public:
  using D = hn::ScalableTag<int32_t>;
  using V = hn::Vec<D>;
  using Level = int32_t;
  static constexpr int kMaxLevel = 1 << 24;

  HWY_INLINE WrappingSums(const Level* levels, V /*centre*/) : level_(hn::LoadU(D(), levels)) {}

  HWY_INLINE void Add(Ray<V> a, Ray<V> b) {
    Add(a);
    Add(b);
  }

  HWY_INLINE V Mean(bool /*inFloat*/, V other) const {
    const V divisor = hn::Max(weights_, hn::Set(D(), 1));
    const V quotient = hn::ConvertTo(D(), roughSum_ / hn::ConvertTo(DF(), divisor));
    return hn::IfThenElse(weights_ == hn::Zero(D()), other, Corrected(quotient, sum_, divisor));
  }

 private:
  using DF = hn::ScalableTag<float>;

  HWY_INLINE void Add(Ray<V> ray) {
    const V weight = hn::Max(level_ - ray.spread, hn::Zero(D()));
    weights_ += weight;
    sum_ += weight * ray.mean;
    roughSum_ += hn::ConvertTo(DF(), weight) * hn::ConvertTo(DF(), ray.mean);
  }

  V level_, weights_ = hn::Zero(D()), sum_ = hn::Zero(D());
  hn::Vec<DF> roughSum_ = hn::Zero(DF());
};

// Sums the means' distances from the centre. A distance is at most the ray's spread, so a term is
// at most level² / 4, and eight of them fit 32 bits.
class IntSums {
 public:
  using D = hn::ScalableTag<int32_t>;
  using V = hn::Vec<D>;
  using Level = int16_t;
  static constexpr int kMaxLevel = INT16_MAX;

  HWY_INLINE IntSums(const Level* levels, V centre)
      : level_(hn::PromoteTo(D(), hn::LoadU(hn::Rebind<Level, D>(), levels))), centre_(centre) {}

  HWY_INLINE void Add(Ray<V> a, Ray<V> b) {
    Add(a);
    Add(b);
  }

  HWY_INLINE V Mean(bool inFloat, V other) const {
    const hn::Half<D> half;
    const hn::ScalableTag<double> dd;
    const V divisor = hn::Max(weights_, hn::Set(D(), 1));
    const auto meanOf = [=](auto centre, auto sum, auto weights) HWY_ATTR {
      const auto wide = hn::PromoteTo(dd, weights);
      return Quotient(half, hn::PromoteTo(dd, centre) * wide + hn::PromoteTo(dd, sum), wide,
                      inFloat);
    };
    const auto lower = meanOf(hn::LowerHalf(centre_), hn::LowerHalf(sum_), hn::LowerHalf(divisor));
    const auto upper = meanOf(hn::UpperHalf(half, centre_), hn::UpperHalf(half, sum_),
                              hn::UpperHalf(half, divisor));
    return hn::IfThenElse(weights_ == hn::Zero(D()), other, hn::Combine(D(), upper, lower));
  }

 private:
  HWY_INLINE void Add(Ray<V> ray) {
    const V weight = hn::Max(level_ - ray.spread, hn::Zero(D()));
    weights_ += weight;
    // The weight's upper half is 0, and unless its lower half is too, the distance fits 16 bits.
    sum_ += PairSums(weight, ray.mean - centre_);
  }

  V level_, centre_, weights_ = hn::Zero(D()), sum_ = hn::Zero(D());
};

// Eight weights fit 16 bits, and so do the three samples of a ray.
template <class T>
class ShortSums {
 public:
  using D = hn::ScalableTag<int16_t>;
  using V = hn::Vec<D>;
  using Level = int16_t;
  static constexpr int kMaxLevel = UINT16_MAX / 8;
  static constexpr int kMaxSample = (1 << 14) - 1;

  HWY_INLINE ShortSums(const Level* levels, V /*centre*/) : level_(hn::LoadU(D(), levels)) {}

  HWY_INLINE void Add(Ray<V> a, Ray<V> b) {
    const V weightA = Weight(a), weightB = Weight(b);
    weights_ += weightA + weightB;
    lower_ += PairSums(hn::InterleaveLower(D(), weightA, weightB),
                       hn::InterleaveLower(D(), a.mean, b.mean));
    upper_ += PairSums(hn::InterleaveUpper(D(), weightA, weightB),
                       hn::InterleaveUpper(D(), a.mean, b.mean));
  }

  HWY_INLINE V Mean(bool inFloat, V other) const {
    const V zero = hn::Zero(D());
    const V mean =
        hn::ReorderDemote2To(D(), Divide(lower_, hn::ZipLower(Wide(), weights_, zero), inFloat),
                             Divide(upper_, hn::ZipUpper(Wide(), weights_, zero), inFloat));
    return hn::IfThenElse(weights_ == zero, other, mean);
  }

 private:
  using Wide = hn::ScalableTag<int32_t>;
  using Ints = hn::Vec<Wide>;

  HWY_INLINE V Weight(Ray<V> ray) const {
    const hn::RebindToUnsigned<D> du;
    return hn::BitCast(D(), hn::SaturatedSub(hn::BitCast(du, level_), hn::BitCast(du, ray.spread)));
  }

  // Single precision holds the sums of 8-bit samples. Deeper ones are put right by the remainder.
  static HWY_INLINE Ints Divide(Ints sum, Ints weights, bool inFloat) {
    const hn::ScalableTag<float> df;
    const Ints divisor = hn::Max(weights, hn::Set(Wide(), 1));
    const Ints quotient =
        hn::ConvertTo(Wide(), hn::ConvertTo(df, sum) / hn::ConvertTo(df, divisor));
    return sizeof(T) == 1 || inFloat ? quotient : Corrected(quotient, sum, divisor);
  }

  V level_, weights_ = hn::Zero(D());
  Ints lower_ = hn::Zero(Wide()), upper_ = hn::Zero(Wide());
};

#endif

}  // namespace zrq::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
