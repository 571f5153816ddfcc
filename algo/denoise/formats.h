// The stored forms of a camera's noise: the curve, the profile and the compact profile. Files hold
// them byte for byte, little-endian; docs/denoise.md gives the offsets.

#pragma once

#include <array>
#include <cstdint>

namespace zrq::denoise {

inline constexpr int kNoiseBins = 256;

// Sixteen times the noise's standard deviation, for each brightness on the 8-bit scale.
using NoiseTable = std::array<int32_t, kNoiseBins>;
inline constexpr uint32_t ZrqNoiseTableBytes = sizeof(NoiseTable);

// A curve is the table of one gain and channel, without a header.
using ZrqNoiseCurve = NoiseTable;

inline constexpr int kMaxLevels = 20;
inline constexpr int kMaxChannels = 4;
inline constexpr uint32_t kProfileTag = 0x111;  // Written, and never checked.

enum ProfileKind : int32_t {
  kKindTables = 1,  // The noise is in table B. Every profile made here is of this kind.
  kKindValues = 2,  // One value for each level.
  kKindEmpty = 3,
};

// The settings that were last used at a gain level.
struct ZrqDenoiseGainParams {
  int32_t BayerDenoiseStrength;
  int32_t BayerSharpenStrength;
  int32_t BayerNoiseCorrect;
  int32_t RGBNoiseCorrectLumSD;
  int32_t RGBNoiseCorrectChromSD;
  int32_t RGBStrengthLumSD;
  int32_t RGBStrengthChromSD;
  int32_t RGBStrengthSharpenSD;
};

// The start of a profile, whose sections lie where enFormat says.
struct ProfileHeader {
  uint32_t nTag;
  uint32_t reserved0;
  uint32_t enFormat;
  int32_t nKind;
  int32_t nChannels;
  int32_t nLevels;
  // The sections' addresses. In a stored header they mean nothing, and are never followed.
  uint64_t pGains, pValues, pGainParams, pTableLens, pTableA, pTableB;
  int32_t nWidth;  // Of the images that were measured.
  int32_t nHeight;
  uint32_t reserved1[18];
};

// The start of a compact profile, which keeps table B of the lowest and of the highest gain.
struct UsbProfileHeader {
  uint32_t nTag;
  uint32_t reserved0;
  uint32_t enFormat;
  int32_t nKind;
  int32_t nWidth;
  int32_t nHeight;
  int32_t nLevels;
  uint32_t reserved1;
  uint64_t pGains, pTableLow, pTableHigh;
  uint32_t reserved2[16];
};

static_assert(sizeof(ProfileHeader) == 152 && sizeof(UsbProfileHeader) == 120);

}  // namespace zrq::denoise
