// The luma of packed 8-bit pixels, after ITU-R BT.601. Every tier gives the same result.

#pragma once

#include <cstdint>

#include "algo/runtime/tier.h"

namespace zrq::cfa {

ZRQ_DECLARE_TIERED(void ZrqRgbToMonoU8(const uint8_t* pixels, uint8_t* luma, int width,
                                       bool blueFirst);)

}  // namespace zrq::cfa
