// The tables of local contrast enhancement, which leave only integer work for each pixel.

#pragma once

#include <cstdint>

#include "algo/enhance/core.h"
#include "algo/enhance/enhance.h"

namespace zrq::enhance {

// In both tables of weights, 1023 stands for 1.
struct ZrqLceTableBlock {
  int winSize;
  // winSize × winSize, row by row, with the pixel itself at (winSize / 2, winSize / 2).
  int16_t DistanceKernel[kMaxWinSize * kMaxWinSize];
  int16_t LumDiffTable[256];  // By the difference of two 8-bit values.
  // [base][value], for the darker half of the bases: the darker, the more a value is lifted.
  uint8_t TmCurve[128][256];
};

constexpr LceTableSizes LceSizesFor(uint32_t winSize) {
  return {static_cast<uint32_t>(winSize * winSize * sizeof(int16_t)),
          sizeof ZrqLceTableBlock::LumDiffTable, sizeof ZrqLceTableBlock::TmCurve};
}

void ZrqLceBuildTables(const Settings& settings, ZrqLceTableBlock& tables);

}  // namespace zrq::enhance
