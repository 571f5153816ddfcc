// The values of a handle's keys.

#pragma once

#include <cstdint>

#include "algo/denoise/denoise.h"

namespace zrq::denoise {

struct Settings {
  RgbSpace Space() const { return static_cast<RgbSpace>(ZrqDenoiseRgbSpace); }

  // As a profile records them.
  ZrqDenoiseGainParams Record() const {
    // Braces refuse an implicit narrowing from uint32_t to int32_t, so each value is cast.
    const auto word = [](uint32_t value) { return static_cast<int32_t>(value); };
    // Filled by position, so the order must match the fields of ZrqDenoiseGainParams.
    // BayerNoiseThreshold, ZrqDenoiseSwdctPilotEnable, the names ending in BF and the last two
    // fields are not recorded.
    return {word(BayerDenoiseStrength), word(BayerSharpenStrength),   word(BayerNoiseCorrect),
            word(RGBNoiseCorrectLumSD), word(RGBNoiseCorrectChromSD), word(RGBStrengthLumSD),
            word(RGBStrengthChromSD),   word(RGBStrengthSharpenSD)};
  }

  uint32_t BayerNoiseThreshold;
  uint32_t BayerDenoiseStrength;
  uint32_t BayerSharpenStrength;
  uint32_t BayerNoiseCorrect;
  uint32_t RGBNoiseCorrectLumSD;
  uint32_t RGBNoiseCorrectChromSD;
  uint32_t RGBStrengthLumSD;
  uint32_t RGBStrengthChromSD;
  uint32_t RGBStrengthSharpenSD;
  uint32_t ZrqDenoiseSwdctPilotEnable;
  uint32_t RGBNoiseCorrectLumBF;
  uint32_t RGBNoiseCorrectChromBF;
  uint32_t RGBStrengthLumBF;
  uint32_t RGBStrengthChromBF;
  uint32_t ZrqDenoiseRgbSpace;
  // CheckMethod compares this with the family of the request: kMethodBf passes for both,
  // kMethodSwwalsh for Bayer only.
  uint32_t DenoiseMethod;
};

}  // namespace zrq::denoise
