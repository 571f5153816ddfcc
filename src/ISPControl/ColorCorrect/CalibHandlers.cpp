// The nine calibrations and analyses. Each checks the caller's block, sends its contents to the
// library, and copies the results back only on success.

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "src/ISPControl/Base/ImageRequest.h"
#include "src/ISPControl/Base/ListsApart.h"
#include "src/ISPControl/ColorCorrect/ISP_ColorCorrect.h"

namespace zrisp {
namespace {

using namespace zrq::color;

// The public blocks hold patches as plain lists of samples.
const ZRQ_COLOR_PATCH_RGB8* AsPatches(const uint8_t* samples) {
  return reinterpret_cast<const ZRQ_COLOR_PATCH_RGB8*>(samples);
}

const ZRQ_COLOR_PATCH_I32* AsPatches(const int32_t* samples) {
  return reinterpret_cast<const ZRQ_COLOR_PATCH_I32*>(samples);
}

template <class Param>
auto ChartOf(const Param& param) {
  using Patch = std::remove_cvref_t<decltype(*AsPatches(param.pMeasured))>;
  return Chart<Patch>{AsPatches(param.pMeasured), AsPatches(param.pReference), param.nPatchesNum};
}

// A fit reads a curve's entry for every level of its patches, whatever nCurveLen says, so a curve
// with fewer bytes than that counts as missing. `levels` is 0 where the fit refuses the depth
// anyway.
bool LacksCurve(const ColorGamma& gamma, uint32_t levels) {
  if (gamma.enGammaType != kGammaCurve) return false;
  return !gamma.pCurve || gamma.nCurveLen == 0 || gamma.nCurveLen / sizeof(uint16_t) < levels;
}

// The levels of the CLUT fit's patches, or 0 for a depth that it refuses.
uint32_t LevelsOf(int32_t bitDepth) {
  return bitDepth == 8 || bitDepth == 10 || bitDepth == 12 ? 1u << bitDepth : 0;
}

ZRQ_COLOR_GAMMA GammaOf(const ColorGamma& gamma) {
  return {gamma.pCurve, gamma.fGammaValue, gamma.enGammaType, gamma.nCurveLen};
}

void Report(const ZRQ_COLOR_QCCM& fixed, ColorMatrix& matrix) {
  std::ranges::copy(fixed.q, matrix.nCCMat);
  matrix.nScale = fixed.scale;
  matrix.enType = fixed.type;
}

MatrixMerge MergeOf(const ColorMergeMatrix& first, const ColorMergeMatrix& second) {
  MatrixMerge merge{.scale = first.nScale};
  std::ranges::copy(first.unMatrix.fCCMat, merge.first);
  std::ranges::copy(second.unMatrix.fCCMat, merge.second);
  return merge;
}

// The entries of a caller's list of `count`.
uint64_t EntriesOf(int32_t count) { return static_cast<uint64_t>(std::max(count, 0)); }

// The bytes of `count` entries of a caller's list.
template <class T>
uint64_t BytesOf(int32_t count) {
  return sizeof(T) * EntriesOf(count);
}

// The values of the CLUT fit's table, three planes of size³ nodes, for a size that it serves.
uint64_t TableValues(int32_t size) { return uint64_t{3} * size * size * size; }

// Sets aside the curve of a gamma, of which a fit reads one entry for each of `levels`. The curve
// has a length of its own, which LacksCurve has checked, so it is set aside before the fit's
// checks, which read it; the lists have only their count, which those checks bound.
bool CurveApart(ZRQ_COLOR_GAMMA& gamma, uint32_t levels, ListsApart& lists) {
  return gamma.type != kGammaCurve || lists.Input(gamma.curve, levels);
}

ZR_ISP_STATUS LackOfMemory(const LogSource& log, const char* handler) {
  log.Error("[ColorCorrect]%s Malloc results failed", handler);
  return ZR_ISP_E_RESOURCE;
}

}  // namespace

ZR_ISP_STATUS CISP_ColorCorrect::CCMCalibProcess(CcmCalibParam& param) {
  constexpr uint32_t kPatchLevels = 256;  // Patches of the matrix fit have 8 bits.
  if (LacksCurve(param.stGamma, kPatchLevels)) return ZR_ISP_E_PARAMETER;
  ZRQISP_COLOR_CCM_CALIB_IN in{.gamma = GammaOf(param.stGamma),
                               .measured = AsPatches(param.pMeasured),
                               .reference = AsPatches(param.pReference),
                               .weights = param.pWeights,
                               .keepWhiteBalance = param.bKeepWhiteBalance,
                               .count = param.nPatchesNum,
                               .scale = param.nScale};
  ZRQISP_COLOR_CCM_CALIB_OUT out{
      .corrected = reinterpret_cast<ZRQ_COLOR_PATCH_RGB8*>(param.pCorrected),
      .errors = param.pErrors};
  ListsApart lists({{in.measured, BytesOf<ZRQ_COLOR_PATCH_RGB8>(param.nPatchesNum)},
                    {in.reference, BytesOf<ZRQ_COLOR_PATCH_RGB8>(param.nPatchesNum)},
                    {in.weights, BytesOf<float>(param.nPatchesNum)}});
  if (!CurveApart(in.gamma, kPatchLevels, lists)) return LackOfMemory(kLog, __func__);
  if (const ZR_ISP_STATUS status = Check(kProcessCcmCalib, in, out)) return status;
  const uint64_t patches = EntriesOf(param.nPatchesNum);
  if (!lists.Input(in.weights, patches) || !lists.Result(out.corrected, patches) ||
      !lists.Result(out.errors, patches)) {
    return LackOfMemory(kLog, __func__);
  }
  if (const ZR_ISP_STATUS status = Run(kProcessCcmCalib, in, out)) return status;
  lists.CopyBack();
  Report(out.matrix.fixed, param.stMatrix);
  param.nResultNum = out.count;
  return ZR_ISP_OK;
}

ZR_ISP_STATUS CISP_ColorCorrect::CCMSaturationProcess(CcmSaturationParam& param) {
  const ColorMatrix& source = param.stSource;
  // The block has no room for a matrix of floats.
  if (source.enType == kCcmFloat) return ZR_ISP_E_PARAMETER;
  ZRQISP_COLOR_SATURATION_IN in{.saturation = param.fSaturation};
  in.matrix.fixed = {.scale = source.nScale, .type = source.enType};
  std::ranges::copy(source.nCCMat, in.matrix.fixed.q);
  ZRQ_COLOR_CCM out{};
  if (const ZR_ISP_STATUS status = Run(kProcessCcmSaturation, in, out)) return status;
  Report(out.fixed, param.stResult);
  return ZR_ISP_OK;
}

ZR_ISP_STATUS CISP_ColorCorrect::CLUTCalibProcess(ClutCalibParam& param) {
  if (LacksCurve(param.stGamma, LevelsOf(param.nBitDepth))) return ZR_ISP_E_PARAMETER;
  if (const ZR_ISP_STATUS status = ApplyParams()) return status;
  ZRQISP_COLOR_CLUT_CALIB_IN in{ChartOf(param), param.nBitDepth, param.nCLUTScale, param.nCLUTSize,
                                GammaOf(param.stGamma)};
  ZRQISP_COLOR_CLUT_CALIB_OUT out{.clut = {param.pTable},
                                  .fitted = reinterpret_cast<ZRQ_COLOR_PATCH_I32*>(param.pFitted),
                                  .errors = param.pErrors};
  // The fit reads its patches before it writes, so only a misaligned list is set aside.
  ListsApart lists;
  if (!CurveApart(in.gamma, LevelsOf(param.nBitDepth), lists)) return LackOfMemory(kLog, __func__);
  if (const ZR_ISP_STATUS status = Check(kProcessClutCalib, in, out)) return status;
  const uint64_t patches = EntriesOf(param.nPatchesNum);
  if (!lists.Input(in.chart.measured, patches) || !lists.Input(in.chart.reference, patches) ||
      !lists.Result(out.clut.lattice, TableValues(param.nCLUTSize)) ||
      !lists.Result(out.fitted, patches) || !lists.Result(out.errors, patches)) {
    return LackOfMemory(kLog, __func__);
  }
  if (const ZR_ISP_STATUS status = Run(kProcessClutCalib, in, out)) return status;
  lists.CopyBack();
  param.nResultScale = out.clut.scale;
  param.nResultSize = out.clut.size;
  return ZR_ISP_OK;
}

ZR_ISP_STATUS CISP_ColorCorrect::SixAxisCalibProcess(SixAxisCalibParam& param) {
  ZRQISP_COLOR_SIXAXIS_CALIB_OUT out{};
  if (const ZR_ISP_STATUS status =
          Run(kProcessSixAxisCalib, ChartOf(param), out, out.calibStatus)) {
    return status;
  }
  static_assert(sizeof param.fAxes == sizeof out.sixAxis.axes);
  std::memcpy(param.fAxes, out.sixAxis.axes.data(), sizeof param.fAxes);
  param.bEnable = out.sixAxis.enable != 0;
  return ZR_ISP_OK;
}

ZR_ISP_STATUS CISP_ColorCorrect::WhiteBalanceCalib(WbCalibParam& param) {
  if (!param.pMeasured) {
    kLog.Error("[ColorCorrect]WhiteBalanceCalib param is Null");
    return ZR_ISP_E_PARAMETER;
  }
  if (param.enCalibType == kWbToReference && (!param.pReference || param.nPatchesNum == 0)) {
    kLog.Error(
        "[ColorCorrect]WhiteBalanceCalib enCalibType error, enCalibType[%d], nPatchesNum[%d]",
        param.enCalibType, param.nPatchesNum);
    return ZR_ISP_E_PARAMETER;
  }
  const ZRQISP_COLOR_WB_CALIB_IN in{ChartOf(param), param.enCalibType, param.enCalibMethod,
                                    param.nCalibScale};
  ZRQISP_COLOR_WB_CALIB_OUT out{};
  if (const ZR_ISP_STATUS status = Run(kProcessWbCalib, in, out)) return status;
  Report(out.gains.fixed, param.stGains);
  return ZR_ISP_OK;
}

ZR_ISP_STATUS CISP_ColorCorrect::ColorErrorCalculate(ColorErrorParam& param) {
  if (!param.pMeasured || !param.pReference || param.nPatchesNum == 0) {
    kLog.Error("[ColorCorrect]ColorErrorCalculate param is Null");
    return ZR_ISP_E_PARAMETER;
  }
  ZRQISP_COLOR_ERROR_OUT out{param.pErrors};
  ListsApart lists({{param.pMeasured, BytesOf<ZRQ_COLOR_PATCH_RGB8>(param.nPatchesNum)},
                    {param.pReference, BytesOf<ZRQ_COLOR_PATCH_RGB8>(param.nPatchesNum)}});
  if (!lists.Result(out.errors, EntriesOf(param.nPatchesNum))) {
    return LackOfMemory(kLog, __func__);
  }
  if (const ZR_ISP_STATUS status =
          Run(kProcessColorError, ZRQISP_COLOR_ERROR_IN{ChartOf(param), param.bSRGB}, out)) {
    return status;
  }
  lists.CopyBack();
  return ZR_ISP_OK;
}

ZR_ISP_STATUS CISP_ColorCorrect::ImgRGBStatistics(RgbStatisticsParam& param) {
  if (!param.pImageBuf) {
    kLog.Error("[ColorCorrect]ImgRGBStatistics param is Null");
    return ZR_ISP_E_PARAMETER;
  }
  static_assert(sizeof(ColorRegion) == sizeof(ZRQ_COLOR_ROI));
  ZRQISP_COLOR_STATISTICS_IN in{.rois = reinterpret_cast<const ZRQ_COLOR_ROI*>(param.pRegions),
                                .count = param.nRegionNum,
                                .method = param.enMethod};
  if (const ZR_ISP_STATUS status = DescribeImage(param.enPixelType, param.nWidth, param.nHeight,
                                                 param.pImageBuf, &in.source)) {
    return status;
  }
  ZRQISP_COLOR_STATISTICS_OUT out{reinterpret_cast<ZRQ_COLOR_PATCH_RGB8*>(param.pColors)};
  if (const ZR_ISP_STATUS status = Check(kProcessStatistics, in, out)) return status;
  // A rectangle that a colour overwrote after its check would lead outside the image.
  const uint64_t regions = EntriesOf(param.nRegionNum);
  ListsApart lists({{param.pImageBuf, GetPixelSize(param.nWidth, param.nHeight, param.enPixelType)},
                    {param.pRegions, BytesOf<ColorRegion>(param.nRegionNum)}});
  if (!lists.Input(in.rois, regions) || !lists.Result(out.colors, regions)) {
    return LackOfMemory(kLog, __func__);
  }
  if (const ZR_ISP_STATUS status = Run(kProcessStatistics, in, out)) return status;
  lists.CopyBack();
  param.nResultNum = out.count;
  return ZR_ISP_OK;
}

ZR_ISP_STATUS CISP_ColorCorrect::ExposureTimeRecommendProcess(ExposureRecommendParam& param) {
  const ZRQISP_COLOR_EXPOSURE_IN in{param.nBrightness, param.nExposure};
  ZRQISP_COLOR_EXPOSURE_OUT out{};
  if (const ZR_ISP_STATUS status = Run(kProcessExposure, in, out)) return status;
  param.fBrightness = out.brightness;
  param.nRecommended = out.exposure;
  return ZR_ISP_OK;
}

ZR_ISP_STATUS CISP_ColorCorrect::ColorParamsMergeProcess(ColorParamsMergeParam& param) {
  const ZRQISP_COLOR_MERGE_IN in{
      {MergeOf(param.stA1, param.stB1), MergeOf(param.stA2, param.stB2)}};
  ZRQISP_COLOR_MERGE_OUT out{};
  if (const ZR_ISP_STATUS status = Run(kProcessMerge, in, out)) return status;

  const bool asFloats = out.merged[1].fixed.scale == 1;  // The second scale decides for both.
  for (int i = 0; i < 2; ++i) {
    const ZRQ_COLOR_CCM& merged = out.merged[i];
    ColorMergeMatrix& result = param.stResult[i];
    const void* words = asFloats ? static_cast<const void*>(merged.m) : merged.fixed.q;
    std::memcpy(&result.unMatrix, words, sizeof result.unMatrix);
    result.nScale = merged.fixed.scale;
    result.enType = merged.fixed.type;
  }
  return ZR_ISP_OK;
}

}  // namespace zrisp
