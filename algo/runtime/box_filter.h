// The box filter, which the denoise library and the CFA library's denoise-and-demosaic share.

#pragma once

#include <algorithm>
#include <cstdint>

#include "algo/runtime/mem_tab.h"

namespace zrq {

// Bytes of scratch for 8-bit samples: each thread has a row of 16-bit column sums.
constexpr uint64_t ZrqBoxFilterU8GetBufSize(int64_t width, int32_t windowWidth, uint32_t threads) {
  const int32_t radius = windowWidth >> 1;
  return PlaneBytes(width + radius + (radius & ~7) + 8, std::max(threads, 1u), sizeof(uint16_t));
}

}  // namespace zrq
