// What a spatial filter is given, and which one serves a request.

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "algo/denoise/handle.h"
#include "algo/denoise/profile.h"
#include "algo/runtime/tier.h"

namespace zrq::denoise {

// A request that has passed every check.
struct FilterRequest {
  // Both have the same format, size and steps, and they may be the same memory.
  ZRQ_IMAGE source, destination;
  FormatInfo format;
  Settings settings;
  // Either a profile that is validated for `gain`, or a curve.
  ProfileView* profile;
  float gain;
  const ZrqNoiseCurve* curve;
  Workers workers;
  Tier tier;
  std::span<std::byte> work;
};

// Writes the whole destination. It looks its level up first, and a failure of that is its result.
using Filter = ZRQ_STATUS (*)(const FilterRequest& request);

// Null if the method is not available for that image.
Filter FindFilter(const FilterRequest& request);

// The largest scratch that a filter of the family needs on a handle so created.
uint64_t FilterScratchBytes(Family family, const ZRQISP_DENOISE_CREATE_PARAM& param);

}  // namespace zrq::denoise
