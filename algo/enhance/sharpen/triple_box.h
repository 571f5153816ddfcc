// The blur's kernel, (1 + z + … + z^m)³, and its two passes. Its third difference has only four
// taps, n = m + 1 apart, and three running sums turn that back into the exact weighted sum.

#pragma once

#include <cstdint>

#include "algo/enhance/core.h"

namespace zrq::enhance {

class TripleBox {
 public:
  explicit TripleBox(int extent);

  // Samples at each end of a line whose window is cut. For odd m the centre lies between two.
  static constexpr int Half(int extent) { return (3 * extent + 1) / 2; }

  // What turns the weighted sum at sample i of a line into its mean.
  float Factor(int i, int size) const {
    if (i < half) return border_[i + m % 2];
    return i >= size - half ? border_[size - 1 - i] : interior;
  }

  int m, n, half;
  float interior;

 private:
  float border_[kMaxRadius + 1] = {};
};

// The state of the pass down a tile of columns.
struct ColumnScratch {
  static constexpr int RingRows(int extent) { return 3 * extent + 4; }

  ColumnScratch(int extent, int columns, Carver& carver)
      : ring(carver.Take<uint8_t>(columns, RingRows(extent))),
        sums{carver.Take<int32_t>(columns), carver.Take<int32_t>(columns),
             carver.Take<int32_t>(columns)} {}

  uint8_t* ring;  // The last input rows, so that the pass can work in place.
  int32_t* sums[3];
};

// Bytes of a row with 3n zeros at each end.
constexpr uint64_t PaddedRowBytes(int width, int extent) {
  return Round128(int64_t{width} + 6 * (extent + 1));
}

// Products of sum and factor are rounded to single precision left of column `roundedEnd`, and exact
// from there on. At the ends of a row they are always exact.
ZRQ_DECLARE_TIERED(void BlurRows(const PlanePair<uint8_t>& rows, const TripleBox& box,
                                 int roundedEnd, uint8_t* padded);

                   void BlurColumns(const PlanePair<uint8_t>& tile, const TripleBox& box,
                                    int roundedEnd, ColumnScratch scratch);)

}  // namespace zrq::enhance
