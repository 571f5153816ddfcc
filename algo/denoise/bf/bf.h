// BF, the default method: each pixel becomes the weighted mean of eight rays that start at it. A
// ray weighs as much as the noise exceeds its unevenness, so the mean runs along edges.

#pragma once

#include <cstdint>

#include "algo/denoise/filters.h"

namespace zrq::denoise {

// Kept on purpose: Mono8 and Mono12 have other pixels from SSE4.2 on.
template <class T>
ZRQ_STATUS BfMono(const FilterRequest& request);
template <class T>
ZRQ_STATUS BfMonoSse42(const FilterRequest& request);

template <class T>
ZRQ_STATUS BfBayer(const FilterRequest& request);

ZRQ_STATUS BfRgb(const FilterRequest& request);

inline constexpr Filter ZrqDenoiseBfMono8 = &BfMono<uint8_t>;
inline constexpr Filter ZrqDenoiseBfMono16 = &BfMono<uint16_t>;
inline constexpr Filter ZrqDenoiseBfMono8Sse42 = &BfMonoSse42<uint8_t>;
inline constexpr Filter ZrqDenoiseBfMono12Sse42 = &BfMonoSse42<uint16_t>;
inline constexpr Filter ZrqDenoiseBfBayerU8 = &BfBayer<uint8_t>;
inline constexpr Filter ZrqDenoiseBfBayerU16 = &BfBayer<uint16_t>;
inline constexpr Filter ZrqDenoiseBfBayerCurveU8 = &BfBayer<uint8_t>;
inline constexpr Filter ZrqDenoiseBfBayerCurveU16 = &BfBayer<uint16_t>;
inline constexpr Filter ZrqDenoiseBfRgbPlanar = &BfRgb;
inline constexpr Filter ZrqDenoiseBfRgbPacked = &BfRgb;

// For every depth.
uint64_t ZrqDenoiseBfMonoScratchSize(const ZRQISP_DENOISE_CREATE_PARAM& param);
uint64_t ZrqDenoiseBfBayerScratchSize(const ZRQISP_DENOISE_CREATE_PARAM& param);
uint64_t ZrqDenoiseBfRgbScratchSize(const ZRQISP_DENOISE_CREATE_PARAM& param);

// For mono and RGB images. A profile has no words for these settings, so they take those of SWDCT.
inline ZrqDenoiseGainParams BfRecord(const Settings& settings) {
  return Settings{.RGBNoiseCorrectLumSD = settings.RGBNoiseCorrectLumBF,
                  .RGBNoiseCorrectChromSD = settings.RGBNoiseCorrectChromBF,
                  .RGBStrengthLumSD = settings.RGBStrengthLumBF,
                  .RGBStrengthChromSD = settings.RGBStrengthChromBF}
      .Record();
}

}  // namespace zrq::denoise
