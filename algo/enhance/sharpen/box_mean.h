// Sharpening against the mean of (2 × radius + 1)² samples that lie `spacing` apart: 1 for mono, 2
// for the samples of one colour in a mosaic. Running sums make the time independent of the radius.
// Where the window does not fit, the source is kept.

#pragma once

#include "algo/enhance/core.h"
#include "algo/enhance/sharpen/unsharp.h"

namespace zrq::enhance {

ZRQ_DECLARE_TIERED(template <class T> void SharpenByBoxMean(const PlanePair<T>& region, int radius,
                                                            int spacing, UnsharpRule rule,
                                                            const Run& run);)

}  // namespace zrq::enhance
