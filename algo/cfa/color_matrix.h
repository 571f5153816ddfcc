// The colour matrix of the colour stage. It knows slots of a pixel, not colours.

#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "algo/cfa/cfa.h"
#include "algo/runtime/tier.h"

namespace zrq::cfa {

using Triple = std::array<int, 3>;

// Limits a value to [0, max] and truncates it. What is not a number becomes max.
constexpr int TruncateToSample(double value, int max) {
  return value < max ? static_cast<int>(std::max(value, 0.0)) : max;
}

// Sums in double precision and rounds once.
inline Triple ZrqCfaColorMatrixF32(const Triple& s, const float (&M)[9], int max) {
  Triple result;
  for (int i = 0; i < 3; ++i) {
    const double sum =
        double{M[3 * i]} * s[0] + double{M[3 * i + 1]} * s[1] + double{M[3 * i + 2]} * s[2];
    result[i] = TruncateToSample(static_cast<float>(sum), max);
  }
  return result;
}

// Rounds to nearest, halves upward.
inline Triple ZrqCfaColorMatrixFixed(const Triple& s, const int32_t (&Q)[9], int32_t nScale,
                                     int max) {
  const int shift = std::countr_zero<uint32_t>(nScale);
  Triple result;
  for (int i = 0; i < 3; ++i) {
    const int64_t sum = int64_t{Q[3 * i]} * s[0] + int64_t{Q[3 * i + 1]} * s[1] +
                        int64_t{Q[3 * i + 2]} * s[2] + nScale / 2;
    result[i] = static_cast<int>(std::clamp<int64_t>(sum >> shift, 0, max));
  }
  return result;
}

ZRQ_DECLARE_TIERED(
    // Applies M in single precision to the whole blocks of a row, which are 32 bytes of one slot on
    // the AVX2 tier and 16 on the SSE4.2 tier. Returns how many pixels that were.
    template <class Pixel> int ZrqCfaColorMatrixBlocks(typename Pixel::Sample* row, int width,
                                                       const float (&M)[9], int max);)

}  // namespace zrq::cfa
