// The base brightness of a pixel: the mean of its window, weighted by distance and by likeness,
// rounded down. All sums are exact, so every tier gives the same result.

#pragma once

#include <cstdint>

#include "algo/enhance/lce/tables.h"
#include "algo/runtime/sample_map.h"

namespace zrq::enhance {

// Pixels are taken in blocks of at most this many. The last block reads and writes in full.
inline constexpr int kBaseBlock = 32;

struct Bilateral {
  Bilateral(const ZrqLceTableBlock& block, int depthShift) : tables(block), shift(depthShift) {}

  const ZrqLceTableBlock& tables;
  int shift;  // From the samples' scale to 8 bits.
  // LumDiffTable, taken apart for byte shuffles.
  SampleMap<uint8_t> lowBytes{std::data(tables.LumDiffTable), UINT8_MAX};
  SampleMap<uint8_t> highBytes{std::data(tables.LumDiffTable), UINT8_MAX, 8};
};

// For `count` pixels of a row. `corner` begins at the first pixel's window.
ZRQ_DECLARE_TIERED(void FindBases(const Bilateral& filter, Plane<const uint16_t> corner, int count,
                                  uint16_t* bases);)

}  // namespace zrq::enhance
