// The noise of mono and RGB images. Wherever the image is not flat, a 3 × 3 Laplacian gives one
// measurement, and a curve of noise against brightness is fitted through them all.

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "algo/denoise/estimation/scene.h"

namespace zrq::denoise {

// Bytes of scratch for images up to that size.
uint64_t ZrqDenoiseMonoNoiseEstStateSize(int64_t width, int64_t height);

// Whether the scratch holds all that these rectangles could give: one measurement a pixel.
bool MeasurementsFit(const Scene& scene);

ChannelNoise ZrqDenoiseMonoNoiseEst(const Scene& scene, std::byte* scratch);

// The three channels of the colour space.
std::array<ChannelNoise, 3> ZrqDenoiseRgbNoiseEst(const Scene& scene, RgbSpace space,
                                                  std::byte* scratch);

}  // namespace zrq::denoise
