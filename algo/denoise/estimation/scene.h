// What an estimator is given, and what it finds.

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "algo/denoise/denoise.h"
#include "algo/runtime/bands.h"

namespace zrq::denoise {

// A checked image, and at least one rectangle within it. Where rectangles overlap it counts twice.
struct Scene {
  const ZRQ_IMAGE& image;
  std::span<const Region> rois;
  Workers workers;
};

// The noise of one channel, in the unit of the tables.
struct ChannelNoise {
  int32_t value;  // Of the whole channel.
  NoiseTable table;
  std::array<bool, kNoiseBins> filled;  // The bins that table A lists.
};

}  // namespace zrq::denoise
