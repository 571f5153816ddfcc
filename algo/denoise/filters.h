// What a spatial filter is given, and which one serves a request.

#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "algo/denoise/handle.h"
#include "algo/denoise/profile.h"
#include "algo/runtime/tier.h"

namespace zrq::denoise {

// A request that has passed every check.
struct FilterRequest {
  // Calls function(Band) over the image's rows. The bands' scratch lies in `work`.
  template <class Function>
  void ForEachBand(uint64_t scratchBytes, int rowMultiple, const Function& function) const {
    const BandPlan plan{.rowMultiple = rowMultiple, .scratchBytes = scratchBytes, .work = work};
    zrq::ForEachBand(workers, source.height, plan, function);
  }

  // Both have the same format and size.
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

// Writes the whole destination, which must not overlap the source. It looks its level up first, and
// a failure of that is its result.
using Filter = ZRQ_STATUS (*)(const FilterRequest& request);

// The method must be one of the image's family.
Filter FindFilter(const FilterRequest& request);

// If the destination overlaps the source, a copy at the start of `work` becomes the source, so that
// no band reads what another has written.
void SetSourceApart(FilterRequest& request);

// The largest scratch that a filter of the family needs on a handle so created.
uint64_t FilterScratchBytes(Family family, const ZRQISP_DENOISE_CREATE_PARAM& param);

// What a band needs whose rows are a Rows(Carver&, width).
template <class Rows>
uint64_t BandBytes(int width) {
  Carver carver;
  Rows{carver, width};
  return carver.used();
}

// A filter's scratch: room for a copy of the source, and for a band on each thread.
inline uint64_t ScratchBytes(const ZRQISP_DENOISE_CREATE_PARAM& param, int pixelBytes,
                             uint64_t bandBytes) {
  return PlaneBytes(param.nWidth, param.nHeight, pixelBytes) +
         PlaneBytes(Round128(bandBytes), std::max(param.nThreadNum, 1), 1);
}

}  // namespace zrq::denoise
