// SWDCT, the block method for mono and RGB images. A block of 8 × 8 starts at every second row and
// column. Its cosine coefficients are shrunk, and each sample becomes a mean of the blocks that
// cover it. A hard threshold gives a first estimate, the pilot, which then steers a Wiener filter.

#pragma once

#include <cstdint>

#include "algo/denoise/filters.h"

namespace zrq::denoise {

template <class T>
ZRQ_STATUS SwdctMono(const FilterRequest& request);
ZRQ_STATUS SwdctRgb(const FilterRequest& request);

inline constexpr Filter ZrqDenoiseSwdctMono8 = &SwdctMono<uint8_t>;
inline constexpr Filter ZrqDenoiseSwdctMono16 = &SwdctMono<uint16_t>;
inline constexpr Filter ZrqDenoiseSwdctRgbPlanar = &SwdctRgb;
inline constexpr Filter ZrqDenoiseSwdctRgbPacked = &SwdctRgb;

uint64_t ZrqDenoiseSwdctScratchSize(const ZRQISP_DENOISE_CREATE_PARAM& param);

}  // namespace zrq::denoise
