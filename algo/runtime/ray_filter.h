// The ray filter, which the denoise library and the CFA library's denoise-and-demosaic share. It
// averages along edges and not across them. Eight rays of three samples start at each pixel c:
//
//   level    = levels[min((sum of the 5 × 5 samples × 41) >> (bits + 2), 255)]
//   mean     = (sum of the ray × 21845) >> 16       one low for a multiple of three, and kept so
//   weight   = max(level - Σ |sample - mean|, 0)
//   estimate = min(Σ weight × mean / Σ weight, max)
//   result   = min(((128 - strength) × c + strength × estimate + 64) >> 7, max)
//
// No sum wraps or saturates, samples may exceed their depth, and every tier gives the same result.

#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "algo/runtime/tier.h"

namespace zrq {

// The noise at each 8-bit brightness, on the scale of the samples: from 0 to 2^34 - 1.
using NoiseLevels = std::array<int64_t, 256>;

// How a correction factor, of which 128 is 1.0, applies: with its fraction, or in whole multiples.
enum class Correction { kFine, kWhole };

// From a table of 256 entries, each 16 times the noise. A negative one counts as 0.
constexpr NoiseLevels NoiseLevelsOf(const int32_t* table, uint32_t factor, Correction correction) {
  if (correction == Correction::kWhole) factor &= ~127u;
  NoiseLevels levels{};
  for (size_t i = 0; i < levels.size(); ++i) {
    levels[i] = (int64_t{std::max(table[i], 0) >> 4} * factor) >> 7;
  }
  return levels;
}

// Made once per request, and shared by its threads.
struct RayFilter {
  // The estimate of a pixel whose eight weights are all 0.
  enum class Fallback {
    kCentre,
    kFlattestRay,  // Its mean. Of equals the first, counted anticlockwise from the right.
  };

  struct Settings {
    int bits;
    int strength;  // 0 to 128.
    Fallback fallback = Fallback::kCentre;
    // In this many leading columns both sums are rounded to single precision and divided there, so
    // a deep estimate can be one off. The other columns take the integer quotient.
    int floatColumns = 0;
  };

  RayFilter(const NoiseLevels& noise, Settings how)
      : settings(how), largestLevel(*std::max_element(noise.begin(), noise.end())) {
    for (size_t i = 0; i < noise.size(); ++i) {
      narrowLevels[i] = static_cast<int16_t>(noise[i]);
      intLevels[i] = static_cast<int32_t>(noise[i]);
      wideLevels[i] = static_cast<double>(noise[i]);
    }
  }

  Settings settings;
  int64_t largestLevel;
  std::array<int16_t, 256> narrowLevels;  // Only of use if the largest fits.
  std::array<int32_t, 256> intLevels;     // Likewise.
  std::array<double, 256> wideLevels;
};

// Column 0 of a row and of the two above and below it, from the top. Each has a border of two
// columns, and nothing beyond that is read.
template <class T>
using RayRows = std::array<const T*, 5>;

// Writes exactly `width` samples. `out` is none of the rows.
ZRQ_DECLARE_TIERED(template <class T> void RayFilterRow(const RayFilter& filter,
                                                        const RayRows<T>& rows, T* out, int width);)

}  // namespace zrq
