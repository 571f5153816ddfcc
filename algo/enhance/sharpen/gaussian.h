// Sharpening of mono images against a true Gaussian of a chosen width.

#pragma once

#include <cstdint>

#include "algo/enhance/core.h"

namespace zrq::enhance {

struct ZrqSharpenKernel {
  uint32_t nLength;
  uint32_t nSigma;
  int16_t weights[kMaxKernelLength];  // In 1024ths, truncated; 0 from nLength on.
};

// sigma100 is in hundredths of a pixel.
ZrqSharpenKernel ZrqSharpenBuildKernel(int radius, uint32_t sigma100);

// The window is that of the current Radius, whichever the kernel was built for. The border that it
// cannot reach is not written.
template <class T>
void ZrqSharpenMonoCore(PlanePair<T> region, int bits, const Settings& settings,
                        const ZrqSharpenKernel& kernel, Run run);

}  // namespace zrq::enhance
