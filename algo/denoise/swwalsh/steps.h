// The two steps of SWWALSH over a row. Every tier gives the same result.

#pragma once

#include <array>
#include <cstdint>

#include "algo/denoise/formats.h"
#include "algo/runtime/box_filter.h"
#include "algo/runtime/plane.h"

namespace zrq::denoise::swwalsh {

inline constexpr int kSide = 4;
inline constexpr int kPitch = 2;  // Between two samples of a block.
inline constexpr int kReach = kPitch * (kSide - 1);
inline constexpr int kBoxSide = 5;

struct Rule {
  // By the mean of the 5 × 5 samples from a block's origin on.
  std::array<int32_t, kNoiseBins> thresholds;
  int bits;
  int sharpen;   // In sixteenths.
  int strength;  // In 128ths.
};

// For each sample of a row, Σ weight × estimate and Σ weight over its blocks so far. Both rows have
// kRowSlack more columns.
struct SumRow {
  int32_t* estimates;
  int32_t* weights;
};

ZRQ_DECLARE_TIERED(
    // Adds the blocks that start at the first `count` samples of the mosaic to the sums of their
    // four rows. `columnSums` are those of its first five rows.
    template <class T> void ZrqDenoiseSwwalshAccum(const Rule& rule, Plane<const T> mosaic,
                                                   const ColumnSum<T>* columnSums, int count,
                                                   const std::array<SumRow, kSide>& sums);

    // Blends the means with the input. A sample in no block is its own mean.
    template <class T>
    void Average(const Rule& rule, SumRow sums, const T* input, T* out, int width);)

}  // namespace zrq::denoise::swwalsh
