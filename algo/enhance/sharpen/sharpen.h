// Sharpening. Mono and colour planes of 8 bits are compared with their blur, and keep their first
// row; deeper planes and mosaics with a box mean, and keep a border.

#pragma once

#include <cstdint>

#include "algo/enhance/core.h"
#include "algo/runtime/image.h"

namespace zrq::enhance {

// Bytes that the blur needs at any radius. The work area holds six planes of bytes besides.
uint64_t ZrqSharpenGetScratchSize(int width, int height);

template <class T>
void ZrqSharpen(PlanePair<T> region, const FormatInfo& format, const Settings& settings, Run run);

}  // namespace zrq::enhance
