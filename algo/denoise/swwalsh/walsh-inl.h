// What happens to one block. Each lane holds a block of its own, so nothing is shuffled.
//
// Lanes of 16 bits hold every step for samples of up to 12 bits: no detail exceeds 2048, all
// fifteen together stay below 8000, and sharpening at most triples them.

#pragma once

#include <array>

#include "algo/denoise/swwalsh/steps.h"
#include "algo/runtime/simd-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::denoise::swwalsh::HWY_NAMESPACE {

inline constexpr int kMaxShortSample = 4095;
// It removes every detail of such samples, as any higher one does.
inline constexpr int kMaxShortThreshold = 8191;

// Element [u][v] of a transformed block has u sign changes downwards and v across. All but [0][0]
// are details.
template <class V>
using Block = V[kSide][kSide];

template <int kShift, class V>
HWY_INLINE void Butterfly(V& q0, V& q1, V& q2, V& q3) {
  const V sum01 = q0 + q1, sum23 = q2 + q3, change01 = q0 - q1, change23 = q2 - q3;
  q0 = sum01 + sum23;
  q1 = sum01 - sum23;
  q2 = change01 - change23;
  q3 = change01 + change23;
  if constexpr (kShift != 0) {
    for (V* q : {&q0, &q1, &q2, &q3}) *q = hn::ShiftRight<kShift>(*q);
  }
}

// Each pass shifts its results. Without that, the transform is its own inverse but for a factor
// of 16.
template <int kShift, class V>
HWY_INLINE void ZrqDenoiseWalsh4x4(Block<V>& b) {
#pragma GCC unroll 4
  for (int i = 0; i < kSide; ++i) Butterfly<kShift>(b[i][0], b[i][1], b[i][2], b[i][3]);
#pragma GCC unroll 4
  for (int j = 0; j < kSide; ++j) Butterfly<kShift>(b[0][j], b[1][j], b[2][j], b[3][j]);
}

// A detail below 9/16 of the threshold is removed. It is halved for each of 11/16, 13/16 and 16/16
// that it stays below. A threshold too small to have a sixteenth or an eighth lacks those steps.
template <class V>
class Coring {
 public:
  HWY_INLINE explicit Coring(V threshold) {
    const V zero = hn::Zero(hn::DFromV<V>());
    const V half = hn::ShiftRight<1>(threshold);
    const V eighth = hn::ShiftRight<3>(threshold);
    const V sixteenth = hn::ShiftRight<4>(threshold);
    removal_ = hn::IfThenZeroElse(sixteenth == zero, half + sixteenth);
    halvings_[0] = hn::IfThenZeroElse(eighth == zero, half + sixteenth + eighth);
    halvings_[1] = halvings_[0] + eighth;
    halvings_[2] = half + half;
  }

  // Counts the detail in `removed` if it is.
  HWY_INLINE V Apply(V detail, V& removed) const {
    const V size = hn::Abs(detail);
    for (const V limit : halvings_) {
      detail = hn::IfThenElse(size < limit, hn::ShiftRight<1>(detail), detail);
    }
    removed -= hn::VecFromMask(hn::DFromV<V>(), size < removal_);
    return hn::IfThenZeroElse(size < removal_, detail);
  }

 private:
  V removal_, halvings_[3];
};

// Returns the block's weight: 1, doubled once 6, 10, 14 and 15 details are gone.
template <class V>
HWY_INLINE V Core(Block<V>& block, V threshold) {
  const hn::DFromV<V> d;
  const Coring<V> coarse(threshold + threshold), fine(threshold);
  V removed = hn::Zero(d);
#pragma GCC unroll 16
  for (int k = 1; k < kSide * kSide; ++k) {
    const int u = k / kSide, v = k % kSide;
    block[u][v] = (u + v < kSide ? coarse : fine).Apply(block[u][v], removed);
  }
  V weight = hn::Set(d, 1);
  for (const int16_t count : {6, 10, 14, 15}) {
    weight += hn::IfThenZeroElse(removed < hn::Set(d, count), weight);
  }
  return weight;
}

// Each detail grows by (detail × sixteenths) >> 4.
template <class V>
HWY_INLINE void Sharpen(Block<V>& block, int sixteenths) {
  const hn::DFromV<V> d;
#pragma GCC unroll 16
  for (int k = 1; k < kSide * kSide; ++k) {
    V& detail = block[k / kSide][k % kSide];
    if constexpr (sizeof(hn::TFromV<V>) == 2) {
      detail +=
          hn::MulHigh(hn::ShiftLeft<3>(detail), hn::Set(d, static_cast<int16_t>(sixteenths << 9)));
    } else {
      detail += hn::ShiftRight<4>(detail * hn::Set(d, sixteenths));
    }
  }
}

}  // namespace zrq::denoise::swwalsh::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
