// The blur of 8-bit planes: in each direction three box filters in a row, which come close to a
// Gaussian and cost the same at any length.
//
// It has three forms whose pixels differ, in the order of the passes and in the columns where a
// product is rounded to single precision. Callers compare pictures bit for bit, so all are kept.
// Any tier of code computes any form.

#pragma once

#include <cstdint>

#include "algo/enhance/core.h"

namespace zrq::enhance {

enum class BlurForm { kPlain, kSse, kAvx2 };

// Bytes of work area for a kernel of this length.
uint64_t ZrqSharpenSseBufSize(int width, int length);
uint64_t ZrqSharpenAvx2BufSize(int width, int height, int length);
// The same for the form that ZrqSharpenPlane8Generic takes.
uint64_t ZrqSharpenDriverBufSize(int width, int height, int length);

// The length is at most kMaxKernelLength, and the width more than half of it. A plane too low for
// the kernel gets the largest that fits, or is copied. The destination may be the source.
void Blur(BlurForm form, const PlanePair<uint8_t>& region, int length, const Run& run);

inline void ZrqSharpenPlane8Sse(const PlanePair<uint8_t>& region, int length, const Run& run) {
  Blur(BlurForm::kSse, region, length, run);
}

// In the form that belongs to the processor's instruction set.
void ZrqSharpenPlane8Generic(const PlanePair<uint8_t>& region, int length, const Run& run);

}  // namespace zrq::enhance
