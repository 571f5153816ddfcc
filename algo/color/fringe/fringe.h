// Purple-fringing correction: along the strong edges of green, red and blue take the colour of
// their neighbourhood. The two are treated alike, so their order does not matter.

#pragma once

#include <cstddef>
#include <span>

#include "algo/color/color.h"
#include "algo/runtime/bands.h"

namespace zrq::color {

inline constexpr int kMaxKernelSize = 101;

struct FringeSettings {
  int kernelSize;  // Odd, and no larger than the region.
  FringeMethod method;
  int edgeThreshold;
};

// Of a destination only the planes are read. It may be the source.

// Copies the pixels outside the region.
void CopyAround(const ZRQ_COLOR_ROI& roi, const ZRQ_IMAGE& source, const ZRQ_IMAGE& destination);

// Corrects the region as if it were the whole image.
void ZrqColorPurpleFringeRun(const FringeSettings& settings, const ZRQ_COLOR_ROI& roi,
                             const ZRQ_IMAGE& source, const ZRQ_IMAGE& destination,
                             std::span<std::byte> scratch, Workers workers);

}  // namespace zrq::color
