// What the green and the chroma step have in common: an estimate from each of two opposite sides,
// blended by their gradients.

#pragma once

#include <type_traits>

#include "algo/cfa/lanes-inl.h"
#include "algo/cfa/nh/divide-inl.h"
#include "algo/cfa/nh/policy.h"
#include "algo/cfa/nh/weights.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::cfa::nh::HWY_NAMESPACE {

using namespace cfa::HWY_NAMESPACE;

// The ways to blend, as types by which a step is instantiated.
struct ByTable {};
template <Rounding kHow>
struct ByDivision {
  static constexpr Rounding kRounding = kHow;
};

template <class Form>
inline constexpr bool kIsTable = std::is_same_v<Form, ByTable>;

// These call step(form, x) for the vectors of a row. The body's last one may run into the tail,
// which then replaces those columns.
template <class T, Rounding kRounding, class Step>
HWY_INLINE void ForBody(int bodyEnd, const Step& step) {
  if constexpr (!kOneLane) {
    for (int x = 0; x < bodyEnd; x += Lanes<T>::kColumns) step(ByDivision<kRounding>(), x);
  }
}

template <class T, class Step>
HWY_INLINE void ForTail(int bodyEnd, int width, const Step& step) {
  for (int x = bodyEnd; x < width; x += Lanes<T>::kColumns) step(ByTable(), x);
}

template <class V>
struct Side {
  V estimate;
  V level;  // The gradient towards this side: 0 to 32, unless samples exceed their depth.
};

template <class V>
HWY_INLINE V TableWeight(V level, V otherLevel) {
  using D = hn::DFromV<V>;
  const V cap = hn::Set(D(), kMaxLevel);
  hn::TFromV<V> levels[simd::kLanesOf<D>], others[simd::kLanesOf<D>], weights[simd::kLanesOf<D>];
  hn::StoreU(hn::Min(level, cap), D(), levels);
  hn::StoreU(hn::Min(otherLevel, cap), D(), others);
  for (int i = 0; i < simd::kLanesOf<D>; ++i) {
    weights[i] = ZrqCfaInvGradWeight33[levels[i]][others[i]];
  }
  return hn::LoadU(D(), weights);
}

// The mean of two estimates, each weighted by the other's level, and divided by 2^kShift.
template <class Form, int kShift = 0, Dividend kDividend = Dividend::kSigned, class V>
HWY_INLINE V Blend(Side<V> a, Side<V> b) {
  const hn::DFromV<V> d;
  if constexpr (kIsTable<Form>) {
    constexpr int kBits = kWeightBits + kShift;
    const V weight = TableWeight(a.level, b.level);
    const V sum = a.estimate * weight + b.estimate * (hn::Set(d, 1 << kWeightBits) - weight);
    return hn::ShiftRight<kBits>(sum + hn::Set(d, 1 << (kBits - 1)));
  } else {
    const V weightOfA = hn::Max(b.level, hn::Set(d, 1));
    const V weightOfB = hn::Max(a.level, hn::Set(d, 1));
    const V weights = weightOfA + weightOfB;
    const V half = kShift == 0 ? hn::ShiftRight<1>(weights) : weights;
    static_assert(kShift == 0 || kShift == 1);
    return Divide<Form::kRounding, kDividend>(
        a.estimate * weightOfA + b.estimate * weightOfB + half, hn::ShiftLeft<kShift>(weights));
  }
}

// |a - centre| + |b - centre| + |a + b - 2 centre|: how far a line of three samples is from flat.
template <class V>
HWY_INLINE V Unevenness(V a, V centre, V b) {
  const V toA = centre - a;
  const V toB = centre - b;
  return hn::Abs(toA) + hn::Abs(toB) + hn::Abs(toA + toB);
}

}  // namespace zrq::cfa::nh::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
