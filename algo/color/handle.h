// What a handle holds, and the entries that ZRQISP_COLOR_Process leads to. An entry checks its
// whole request before a result is written; nothing below it checks anything.

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "algo/color/calib/colors.h"
#include "algo/color/color.h"
#include "algo/color/tables.h"
#include "algo/color/tone.h"
#include "algo/runtime/bands.h"

namespace zrq::color {

inline constexpr int32_t kMinSide = 4;

// One word for each kKey constant of color.h. The edge map narrows its threshold to int16_t, and
// since no gradient exceeds 2040, a threshold from there to 32767 masks nothing.
struct Settings {
  uint32_t SmoothFactor;
  uint32_t KernelSize;
  uint32_t MethodType;
  uint32_t EdgeThreshold;
  uint32_t ProcessorMask;
};

// What the CLUT calibration works in, besides the scratch.
struct CalibArrays {
  Color* measured;  // One for each patch, like the next.
  Color* reference;
  uint16_t* table;  // kMaxToneEntries.
};

// The state that lasts from one request to the next. The raw pointers and the span only refer to
// memory, and destroying the handle frees none of it.
struct ZRQISP_COLOR_HANDLE {
  // Whether an image is at least 4 × 4 and no larger than the one the handle was created for.
  bool Takes(const ZRQ_IMAGE& image) const {
    // Width and height are compared separately, not as an area: a handle for 1920 × 1080 refuses
    // 1080 × 1920. The lower bound also turns away zero and negative sides. Format, planes and
    // steps are not looked at here.
    return image.width >= kMinSide && image.width <= nWidth && image.height >= kMinSide &&
           image.height <= nHeight;
  }

  int32_t nMaxPatchesNum;
  // Limits calibration only, where 17 gives 17³ = 4913 nodes a plane. ZRQ_COLOR_CLUT itself
  // accepts sizes up to 33.
  int32_t nMaxClutSize;
  int32_t nWidth;
  int32_t nHeight;
  // Bits follow the process types, but the pipeline has none, so the shift changes after it:
  // kProcessWb, 13, is 1 << 12, while kProcessColorError, 15, is 1 << 13.
  uint32_t nModuEnable;
  Settings settings;
  CalibArrays calib;
  ToneCache tone;
  ColorTables tables;
  std::span<std::byte> scratch;
  Workers workers;
};

using Handle = ZRQISP_COLOR_HANDLE;

// Unlike the other entries, this one takes a request it can modify, as a matrix of kCcmNone is
// replaced by the identity.
ZRQ_STATUS ZrqColorCcmApply(Handle& handle, ZRQISP_COLOR_CCM_PROC_IN& in, const ZRQ_IMAGE& out);
// The const covers only the image's description. Its plane pointers still lead to writable
// samples.
ZRQ_STATUS ZrqColorGamma(Handle& handle, const ZRQISP_COLOR_GAMMA_PROC_IN& in,
                         const ZRQ_IMAGE& out);
ZRQ_STATUS ZrqColorWbApply(Handle& handle, const ZRQISP_COLOR_WB_PROC_IN& in, ZRQ_IMAGE& out);
ZRQ_STATUS ZrqColorPipeline(Handle& handle, const ZRQISP_COLOR_PIPELINE_PROC_IN& in,
                            ZRQ_IMAGE& out);
ZRQ_STATUS ZrqColorClutApplyCalc(Handle& handle, const ZRQISP_COLOR_CLUT_PROC_IN& in,
                                 const ZRQ_IMAGE& out);
ZRQ_STATUS ZrqColorClutApplyLookup(Handle& handle, const ZRQISP_COLOR_CLUT_PROC_IN& in,
                                   const ZRQ_IMAGE& out);
ZRQ_STATUS ZrqColorSixAxisApplyCalc(Handle& handle, const ZRQISP_COLOR_SIXAXIS_PROC_IN& in,
                                    const ZRQ_IMAGE& out);
ZRQ_STATUS ZrqColorSixAxisApplyLookup(Handle& handle, const ZRQISP_COLOR_SIXAXIS_PROC_IN& in,
                                      const ZRQ_IMAGE& out);
// The driver below relies on an odd kernel no larger than the region. It mirrors max(kernelSize /
// 2, 2) columns, so a kernel of 7 reads up to column 3, which a region narrower than 4 does not
// have.
ZRQ_STATUS ZrqColorPurpleFringe(Handle& handle, const ZRQISP_COLOR_FRINGE_PROC_IN& in,
                                ZRQISP_COLOR_FRINGE_PROC_OUT& out);

ZRQ_STATUS ZrqColorWbCalib(Handle& handle, const ZRQISP_COLOR_WB_CALIB_IN& in,
                           ZRQISP_COLOR_WB_CALIB_OUT& out);
ZRQ_STATUS ZrqColorCcmCalib(Handle& handle, const ZRQISP_COLOR_CCM_CALIB_IN& in,
                            ZRQISP_COLOR_CCM_CALIB_OUT& out);
ZRQ_STATUS ZrqColorClutCalib(Handle& handle, const ZRQISP_COLOR_CLUT_CALIB_IN& in,
                             ZRQISP_COLOR_CLUT_CALIB_OUT& out);
ZRQ_STATUS ZrqColorSixAxisCalib(Handle& handle, const ZRQISP_COLOR_SIXAXIS_CALIB_IN& in,
                                ZRQISP_COLOR_SIXAXIS_CALIB_OUT& out);
ZRQ_STATUS ZrqColorCcmSaturation(Handle& handle, const ZRQISP_COLOR_SATURATION_IN& in,
                                 ZRQ_COLOR_CCM& out);
ZRQ_STATUS ZrqColorErrorCalc(Handle& handle, const ZRQISP_COLOR_ERROR_IN& in,
                             ZRQISP_COLOR_ERROR_OUT& out);
ZRQ_STATUS ZrqColorParamsMerge(Handle& handle, const ZRQISP_COLOR_MERGE_IN& in,
                               ZRQISP_COLOR_MERGE_OUT& out);
ZRQ_STATUS ZrqColorExposureRecommend(Handle& handle, const ZRQISP_COLOR_EXPOSURE_IN& in,
                                     ZRQISP_COLOR_EXPOSURE_OUT& out);
ZRQ_STATUS ZrqColorRgbStatistics(Handle& handle, const ZRQISP_COLOR_STATISTICS_IN& in,
                                 ZRQISP_COLOR_STATISTICS_OUT& out);

// What the requests with lists of 16- or 32-bit values answer before they read those in full.
ZRQ_STATUS ZrqColorCcmCalibChecks(Handle& handle, const ZRQISP_COLOR_CCM_CALIB_IN& in,
                                  const ZRQISP_COLOR_CCM_CALIB_OUT& out);
ZRQ_STATUS ZrqColorClutCalibChecks(Handle& handle, const ZRQISP_COLOR_CLUT_CALIB_IN& in,
                                   const ZRQISP_COLOR_CLUT_CALIB_OUT& out);
// With a const response, a check can compare its pointers and count with the request but cannot
// set either.
ZRQ_STATUS ZrqColorRgbStatisticsChecks(Handle& handle, const ZRQISP_COLOR_STATISTICS_IN& in,
                                       const ZRQISP_COLOR_STATISTICS_OUT& out);

}  // namespace zrq::color
