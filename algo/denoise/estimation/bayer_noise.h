// The noise of a mosaic: the mean response of a Laplacian over samples of one colour, for each
// brightness. All of it is integer arithmetic.

#pragma once

#include "algo/denoise/estimation/scene.h"

namespace zrq::denoise {

// Responses of 0, and those from `threshold` on, are taken for the picture and left out.
ChannelNoise ZrqDenoiseBayerNoiseEst(const Scene& scene, int threshold);

}  // namespace zrq::denoise
