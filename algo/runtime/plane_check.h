// Tests of planes that come from outside. Steps count samples, widths pixels.

#pragma once

#include <cstdint>

#include "algo/runtime/status.h"

namespace zrq {

constexpr ZRQ_STATUS ZrqCheckPlane(const void* plane, int32_t step, int32_t width, int32_t height) {
  if (!plane) return kErrNullPointer;
  if (width < 1 || height < 1) return kErrWorkImageSize;
  return width > step ? kErrWorkImageStep : kOk;
}

// For packed pixels of three samples.
constexpr ZRQ_STATUS ZrqCheckPlaneRgb(const void* plane, int32_t step, int32_t width,
                                      int32_t height) {
  return ZrqCheckPlane(plane, step / 3, width, height);
}

// For three planes with one step.
constexpr ZRQ_STATUS ZrqCheckPlanes3(void* const planes[3], int32_t step, int32_t width,
                                     int32_t height) {
  if (!planes || !planes[1] || !planes[2]) return kErrNullPointer;
  return ZrqCheckPlane(planes[0], step, width, height);
}

}  // namespace zrq
