// The ray filter on a mosaic. With g(t) the sample t steps along a ray from the pixel,
//
//   mean   = (g(-2) + g(0) + g(2) + g(4)) >> 2    four samples of the pixel's colour
//            (g(0) + g(1) + g(2) + g(3)) >> 2     diagonally from a green pixel, where all are
//            green
//   spread = |g(0) - g(2)| + |g(1) - g(3)|

#pragma once

#include "algo/runtime/ray_filter.h"
#include "algo/runtime/rows.h"

namespace zrq::denoise {

inline constexpr int kMosaicReach = 4;

// The rows have a border of kMosaicReach columns. Green lies in the columns of parity
// `greenColumn`.
ZRQ_DECLARE_TIERED(template <class T> void ZrqDenoiseBfKernel(const RayFilter& filter,
                                                              const Window<T, kMosaicReach>& window,
                                                              T* out, int width, int greenColumn);)

}  // namespace zrq::denoise
