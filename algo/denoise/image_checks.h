// What estimation and filtering both ask of an image.

#pragma once

#include "algo/denoise/handle.h"

namespace zrq::denoise {

// Whether `image` is there, with the planes that a request for `source` goes on to use.
bool HasPlanes(const ZRQ_IMAGE* image, const ZRQ_IMAGE* source, Family family);

// Format, size and row step, in that order. The step of plane 0 serves every plane.
ZRQ_STATUS CheckImage(const ZrqDenoiseHandle& handle, const ZRQ_IMAGE& image, Family family);

}  // namespace zrq::denoise
