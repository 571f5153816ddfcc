// What a handle holds, and the entries that ZRQISP_DENOISE_Process leads to. An entry gets whole
// blocks and checks what is in them; nothing below it checks anything.

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "algo/denoise/denoise.h"
#include "algo/denoise/settings.h"
#include "algo/runtime/bands.h"

namespace zrq::denoise {

inline constexpr int kMinSide = 8;

// Estimation and filtering each have one request for mosaics and one for mono and RGB images.
enum class Family { kBayer, kMono };

// How far an estimation has come. The levels so far are in the caller's profile.
struct EstimationRun {
  bool IsInitialized() const { return levels > 0; }

  int32_t levels = 0;
  int32_t nextLevel = 0;
};

struct ZrqDenoiseHandle {
  EstimationRun& Run(Family family) const {
    return *(family == Family::kBayer ? bayerRun : monoRun);
  }
  std::span<std::byte> Work() const { return {scratch, scratchBytes}; }

  int32_t nWidth;
  int32_t nHeight;
  uint32_t nModuEnable;
  uint32_t scratchBytes;
  std::byte* scratch;
  Workers workers;
  uint64_t affinity;
  Settings settings;
  EstimationRun* monoRun;  // Each is null without its module.
  EstimationRun* bayerRun;
};

ZRQ_STATUS ZrqDenoiseNoiseEstInit(EstimationRun& run, const ZRQISP_DENOISE_NEINIT_IN& in);
// What an estimation answers before it reads the rectangles in full.
template <Family kFamily>
ZRQ_STATUS ZrqDenoiseNoiseEstChecks(ZrqDenoiseHandle& handle, const ZRQISP_DENOISE_NE_IN& in,
                                    const ZRQISP_DENOISE_NE_OUT& out);
template <Family kFamily>
ZRQ_STATUS ZrqDenoiseNoiseEstFront(ZrqDenoiseHandle& handle, const ZRQISP_DENOISE_NE_IN& in,
                                   ZRQISP_DENOISE_NE_OUT& out);

template <Family kFamily>
ZRQ_STATUS ZrqDenoiseSpatialFront(ZrqDenoiseHandle& handle, const ZRQISP_DENOISE_SPATIAL_IN& in,
                                  ZRQISP_DENOISE_SPATIAL_OUT& out);
template <Family kFamily>
ZRQ_STATUS ZrqDenoiseCurveFront(ZrqDenoiseHandle& handle, const ZRQISP_DENOISE_CURVE_SPATIAL_IN& in,
                                ZRQISP_DENOISE_SPATIAL_OUT& out);

ZRQ_STATUS ZrqDenoiseProfileParse(ZrqDenoiseHandle&, const ZRQISP_DENOISE_PROFILE_IN& in,
                                  ZrqNoiseProfileInfo& out);
ZRQ_STATUS ZrqDenoiseProfileView(ZrqDenoiseHandle&, const ZRQISP_DENOISE_PROFILE_IN& in,
                                 ZrqUsbProfileInfo& out);
ZRQ_STATUS ZrqDenoiseProfileSetGainParams(ZrqDenoiseHandle& handle,
                                          const ZRQISP_DENOISE_PROFILE_IN& in,
                                          ZRQISP_DENOISE_SETGAIN_OUT& out);
ZRQ_STATUS ZrqDenoiseProfileToCurve(ZrqDenoiseHandle&, const ZRQISP_DENOISE_PROFILE2CURVE_IN& in,
                                    ZRQISP_DENOISE_PROFILE2CURVE_OUT& out);

ZRQ_STATUS ZrqDenoiseProfileTrans(ZrqDenoiseHandle&, const ZRQISP_DENOISE_PROFILETRANS_IN& in,
                                  ZRQISP_DENOISE_PROFILETRANS_OUT& out);
ZRQ_STATUS ZrqDenoiseUsbProfileTrans(ZrqDenoiseHandle&, const ZRQISP_DENOISE_PROFILETRANS_IN& in,
                                     ZRQISP_DENOISE_PROFILETRANS_OUT& out);
ZRQ_STATUS ZrqDenoiseCurveToProfile(ZrqDenoiseHandle&, const ZRQISP_DENOISE_CURVE2PROFILE_IN& in,
                                    ZRQISP_DENOISE_CURVE2PROFILE_OUT& out);
ZRQ_STATUS ZrqDenoiseCurveToUsbProfile(ZrqDenoiseHandle&, const ZRQISP_DENOISE_CURVE2PROFILE_IN& in,
                                       ZRQISP_DENOISE_CURVE2PROFILE_OUT& out);

}  // namespace zrq::denoise
