// What the filters that work in single precision do to a row before and after. Every tier gives the
// same result.

#pragma once

#include "algo/runtime/tier.h"

namespace zrq::denoise {

ZRQ_DECLARE_TIERED(template <class T> void SamplesToFloats(const T* samples, float* row, int width);

                   // Clamps and truncates.
                   template <class T>
                   void FloatsToSamples(const float* row, T* samples, int width, int max);

                   // The estimate becomes share × estimate + (1 - share) × input. That is formed in
                   // double precision, so an estimate that equals its input stays as it is.
                   void BlendWithInput(const float* input, float* estimate, int width,
                                       double share);)

}  // namespace zrq::denoise
