// The orthonormal 8 × 8 cosine transform, after Arai, Agui and Nakajima: passes of eight points
// over the rows and then the columns, and one factor for each coefficient. Each lane holds a block
// of its own, so nothing is shuffled.

#pragma once

#include <array>

#include "algo/denoise/swdct/blocks.h"
#include "algo/runtime/simd-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::denoise::swdct::HWY_NAMESPACE {

using Floats = hn::Vec<hn::ScalableTag<float>>;
using Line = Floats[kSide];

HWY_INLINE Floats All(float value) { return hn::Set(hn::ScalableTag<float>(), value); }

struct Factors {
  float forward[kSide][kSide];  // After the forward passes.
  float inverse[kSide][kSide];  // Before the inverse ones.
};

// The forward factor of a coefficient takes off the gains that two passes of ZrqDct8 leave on it,
// and the inverse one puts in those that the inverse passes expect. A block of the constant c
// comes out of the forward passes as 64c in [0][0]. Times 1/8 that is the orthonormal 8c, and
// times the inverse 1/8 it is c again.
inline constexpr Factors kFactors = [] {
  // 1, then √2 × cos(kπ / 16).
  constexpr double kGains[kSide] = {1, 1.3870398453221475, 1.3065629648763766, 1.1758756024193588,
                                    1, 0.7856949583871023, 0.5411961001461971, 0.2758993792829431};
  Factors factors{};
  for (int u = 0; u < kSide; ++u) {
    for (int v = 0; v < kSide; ++v) {
      factors.forward[u][v] = static_cast<float>(1 / (kSide * kGains[u] * kGains[v]));
      factors.inverse[u][v] = static_cast<float>(kGains[u] * kGains[v] / kSide);
    }
  }
  return factors;
}();

// Sums of mirrored samples give the even coefficients, and their differences the odd ones. The
// results still carry their gains: eight ones give 8 in x[0] and zeros elsewhere.
HWY_INLINE void ZrqDct8(Line& x) {
  const Floats t0 = x[0] + x[7], t1 = x[1] + x[6], t2 = x[2] + x[5], t3 = x[3] + x[4];
  const Floats t7 = x[0] - x[7], t6 = x[1] - x[6], t5 = x[2] - x[5], t4 = x[3] - x[4];

  const Floats e10 = t0 + t3, e13 = t0 - t3, e11 = t1 + t2, e12 = t1 - t2;
  const Floats z1 = (e12 + e13) * All(0.707106769f);
  x[0] = e10 + e11;
  x[4] = e10 - e11;
  x[2] = e13 + z1;
  x[6] = e13 - z1;

  const Floats o10 = t4 + t5, o11 = t5 + t6, o12 = t6 + t7;
  // Sharing z5 lets a rotation by π/8 do with three multiplications: z2 is 0.924 × o10 - 0.383 ×
  // o12, and z4 is 0.383 × o10 + 0.924 × o12.
  const Floats z5 = (o10 - o12) * All(0.382683426f);
  const Floats z2 = All(0.541196108f) * o10 + z5;
  const Floats z4 = All(1.30656302f) * o12 + z5;
  const Floats z3 = o11 * All(0.707106769f);
  const Floats z11 = t7 + z3, z13 = t7 - z3;
  x[5] = z13 + z2;
  x[3] = z13 - z2;
  x[1] = z11 + z4;
  x[7] = z11 - z4;
}

HWY_INLINE void ZrqIdct8x8Kernel(Line& y) {
  const Floats s10 = y[0] + y[4], s11 = y[0] - y[4], s13 = y[2] + y[6];
  const Floats s12 = (y[2] - y[6]) * All(1.41421354f) - s13;
  const Floats even[] = {s10 + s13, s11 + s12, s11 - s12, s10 - s13};

  const Floats z13 = y[5] + y[3], z10 = y[5] - y[3], z11 = y[1] + y[7], z12 = y[1] - y[7];
  const Floats w = (z10 + z12) * All(0.765366852f);
  const Floats o7 = z11 + z13;
  // Each of o6, o5 and o4 subtracts the one before it, so their order is fixed.
  const Floats o6 = (All(2.61312604f) * z12 - w) - o7;
  const Floats o5 = (z11 - z13) * All(1.41421354f) - o6;
  const Floats o4 = (All(1.08239222f) * z10 + w) - o5;
  const Floats odd[] = {o7, o6, o5, o4};

  // Nothing is stored before this loop, as the results overwrite the coefficients.
  for (int i = 0; i < kSide / 2; ++i) {
    y[i] = even[i] + odd[i];
    y[kSide - 1 - i] = even[i] - odd[i];
  }
}

}  // namespace zrq::denoise::swdct::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
