// The denoise module's handlers that make, parse and convert noise profiles.

#include <algorithm>
#include <cstddef>

#include "src/ISPControl/Base/ImageRequest.h"
#include "src/ISPControl/Base/ListsApart.h"
#include "src/ISPControl/Denoise/ISP_Denoise.h"

namespace zrisp {

using namespace zrq::denoise;

static_assert(sizeof(zrq::Region) == sizeof(ZRQISP_DENOISE_ROI));

ZR_ISP_STATUS CISP_Denoise::NoiseEstInitProcess(NoiseEstInitParam& param) {
  uint32_t format = 0;
  if (const ZR_ISP_STATUS status = GetPixelType(param.enPixelType, nullptr, nullptr, &format)) {
    kLog.Error("[Denoise]NoiseEstInitProcess GetPixelType failed, enPixelType[%x], nRet[%x]",
               param.enPixelType, status);
    return status;
  }
  ZRQISP_DENOISE_NEINIT_IN in{.nGainCount = param.nGainCount};
  if (param.nGainCount == 0) in = {param.fGainMin, param.fGainMax, param.fGainStep};
  const uint32_t type =
      IsBayer(param.enPixelType) ? kProcessBayerEstimateInit : kProcessMonoEstimateInit;
  const Stopwatch stopwatch;
  if (const ZR_ISP_STATUS status =
          ZRQISP_DENOISE_Process(instance().handle(), type, &in, sizeof in, nullptr, 0)) {
    kLog.Error(
        "[Denoise]NoiseEstInitProcess Process failed,%67senPixelType[%x], fGainMin[%f], fGainMax[%f], fGainStep[%f], nRet[%x]",
        "", param.enPixelType, param.fGainMin, param.fGainMax, param.fGainStep, status);
    return status;
  }
  kLog.Info(
      "[Denoise]NoiseEstInitProcess Process success,%63senPixelType[%x], fGainMin[%f], fGainMax[%f], fGainStep[%f], cost[%f]",
      "", param.enPixelType, param.fGainMin, param.fGainMax, param.fGainStep,
      stopwatch.Milliseconds());
  return ZR_ISP_OK;
}

ZR_ISP_STATUS CISP_Denoise::NoiseEstProcess(NoiseEstParam& param) {
  if (!param.pSrcBuf || !param.pNoiseProfile || !param.pUSBNoiseProfile) {
    kLog.Error("[Denoise]NoiseEstProcess pstParam error");
    return ZR_ISP_E_PARAMETER;
  }
  const uint64_t imageSize = GetPixelSize(param.nWidth, param.nHeight, param.enPixelType);
  if (param.nSrcBufLen < imageSize) {
    kLog.Error(
        "[Denoise]NoiseEstProcess nSrcBufLen is smaller than needsize, SrcLen[%d], NeedSize[%d]",
        param.nSrcBufLen, SaturateSize(imageSize));
    return ZR_ISP_E_BUFFER_SIZE;
  }
  if (const ZR_ISP_STATUS status = ApplyParams()) return status;
  zrq::ZRQ_IMAGE image;
  if (const ZR_ISP_STATUS status =
          DescribeImage(param.enPixelType, param.nWidth, param.nHeight, param.pSrcBuf, &image)) {
    kLog.Error("[Denoise]NoiseEstProcess GetPixelType failed, enPixelType[%x], nRet[%x]",
               param.enPixelType, status);
    return status;
  }
  if (const ZR_ISP_STATUS status = CheckProfileBuffers(param, image.format)) return status;

  ZRQISP_DENOISE_NE_IN in{&image, reinterpret_cast<const zrq::Region*>(param.pRoi), param.nRoiCount,
                          param.fGain};
  ZRQISP_DENOISE_NE_OUT out{.pNoiseProfile = param.pNoiseProfile,
                            .pUSBNoiseProfile = param.pUSBNoiseProfile};
  const uint32_t type = IsBayer(param.enPixelType) ? kProcessBayerEstimate : kProcessMonoEstimate;
  const auto failed = [&](ZR_ISP_STATUS status) {
    kLog.Error("[Denoise]NoiseEstProcess Process failed, enEstPrcYype[%x], nRet[%x]", type, status);
    return status;
  };
  // Deep samples and the rectangles may start at any byte, and are set aside only for a request
  // that will read them all. Profiles and curves need no copy: the library copies each of their
  // fields in and out wherever they lie.
  if (const ZR_ISP_STATUS status = Check(type, in, out)) return failed(status);
  const void* pixels = param.pSrcBuf;
  ListsApart lists;
  if ((HasSampleWords(param.enPixelType) && !lists.InputAs<uint16_t>(pixels, imageSize)) ||
      !lists.Input(in.pRoi, std::max(param.nRoiCount, 0))) {
    kLog.Error("[Denoise]NoiseEstProcess Malloc aligned copy failed");
    return ZR_ISP_E_RESOURCE;
  }
  image.plane[0] = image.planeAlt[0] = const_cast<void*>(pixels);

  const Stopwatch stopwatch;
  if (const ZR_ISP_STATUS status = Run(type, in, out)) return failed(status);
  param.out_flag = out.out_flag;
  param.nNoiseProfileLen = out.out_flag ? out.nNoiseProfileSize : 0;
  param.nUSBNoiseProfileLen = out.out_flag ? out.nUSBNoiseProfileSize : 0;
  if (!out.out_flag) {
    kLog.Info(
        "[Denoise]NoiseEstProcess Process success, but No output, Need more images of different gain");
  }
  kLog.Success(
      "[Denoise]NoiseEstProcess Process success, PixelType[%x], out_flag[%d], nRet[%x], cost[%f]",
      param.enPixelType, param.out_flag, ZR_ISP_OK, stopwatch.Milliseconds());
  return ZR_ISP_OK;
}

ZR_ISP_STATUS CISP_Denoise::CheckProfileBuffers(NoiseEstParam& param, uint32_t format) {
  ZRQISP_DENOISE_PROFILE_SIZES full{format};
  if (const ZR_ISP_STATUS status = Query(kQueryProfileSizes, full)) {
    kLog.Error("[Denoise]NoiseEstProcess Get Profile output size failed, nRet[%x]", status);
    return status;
  }
  if (param.nNoiseProfileSize < full.nTotal) {
    kLog.Error(
        "[Denoise]NoiseEstProcess nNoiseProfileSize is small than need size, nNoiseProfileSize[%d], nNeedSize[%d], pNoiseProfile[%p]",
        param.nNoiseProfileSize, full.nTotal, param.pNoiseProfile);
    param.nNoiseProfileLen = full.nTotal;
    return ZR_ISP_E_BUFFER_SIZE;
  }

  ZRQISP_DENOISE_USB_PROFILE_SIZES compact{};
  if (const ZR_ISP_STATUS status = Query(kQueryUsbProfileSizes, compact)) {
    kLog.Error("[Denoise]NoiseEstProcess Get USB Profile output size failed, nRet[%x]", status);
    return status;
  }
  if (param.nUSBNoiseProfileSize < compact.nTotal) {
    kLog.Error(
        "[Denoise]NoiseEstProcess nUSBNoiseProfileSize is small than need size, nUSBNoiseProfileSize[%d], nNeedSize[%d], pUSBNoiseProfile[%p]",
        param.nUSBNoiseProfileSize, compact.nTotal, param.pUSBNoiseProfile);
    // Into the size, not the length: callers look for it there.
    param.nUSBNoiseProfileSize = compact.nTotal;
    return ZR_ISP_E_BUFFER_SIZE;
  }
  return ZR_ISP_OK;
}

ZR_ISP_STATUS CISP_Denoise::NoiseProfileParseProcess(NoiseProfileParseParam& param) {
  if (!param.pNoiseProfile) {
    kLog.Error("[Denoise]NoiseProfileParseProcess pstParam error");
    return ZR_ISP_E_PARAMETER;
  }
  const ZRQISP_DENOISE_PROFILE_IN in{const_cast<void*>(param.pNoiseProfile),
                                     param.nNoiseProfileLen};
  ZrqNoiseProfileInfo parsed{};
  const Stopwatch stopwatch;
  if (const ZR_ISP_STATUS status = Run(kProcessParse, in, parsed)) {
    kLog.Error(
        "[Denoise]NoiseProfileParseProcess Process failed, pNoiseProfile[%p], nNoiseProfileLen[%d] nRet[%x]",
        param.pNoiseProfile, param.nNoiseProfileLen, status);
    return status;
  }
  kLog.Success("[Denoise]NoiseProfileParseProcess Process success, cost[%f]",
               stopwatch.Milliseconds());

  const ProfileHeader& header = parsed.header;
  param.nTag = header.nTag;
  param.nReserved0 = header.reserved0;
  param.nWidth = header.nWidth;
  param.nHeight = header.nHeight;
  AlgTypeToPixelType(header.enFormat, &param.enPixelType);
  param.nKind = header.nKind;
  param.nChannels = header.nChannels;
  param.nLevels = header.nLevels;
  param.pGains = header.pGains;
  param.pValues = header.pValues;
  param.pGainParams = header.pGainParams;
  param.pTableLens = header.pTableLens;
  param.pTableA = header.pTableA;
  param.pTableB = header.pTableB;
  std::copy_n(header.reserved1, std::size(param.nReserved1), param.nReserved1);
  return ZR_ISP_OK;
}

ZR_ISP_STATUS CISP_Denoise::NoiseProfileTransProcess(NoiseProfileTransParam& param) {
  if (!param.pSrcNoiseProfile || param.nNoiseProfileLen == 0) {
    kLog.Error("[Denoise]NoiseProfileTransProcess pstParam error");
    return ZR_ISP_E_PARAMETER;
  }
  if (param.nDstNoiseProfileSize < param.nNoiseProfileLen) {
    param.nDstNoiseProfileLen = param.nNoiseProfileLen;
    kLog.Error(
        "[Denoise]NoiseProfileTransProcess nDstNoiseProfileSize is not enough, nNeedBufSize[%d], nRet[%x]",
        param.nNoiseProfileLen, ZR_ISP_E_BUFFER_SIZE);
    return ZR_ISP_E_BUFFER_SIZE;
  }
  const ZRQISP_DENOISE_PROFILETRANS_IN in{param.pSrcNoiseProfile, param.nNoiseProfileLen,
                                          static_cast<int32_t>(param.nSrcDataBit),
                                          static_cast<int32_t>(param.nDstDataBit)};
  ZRQISP_DENOISE_PROFILETRANS_OUT out{param.pDstNoiseProfile};
  const bool compact = param.DeviceType == ZR_ISP_DEVICE_USB;
  const Stopwatch stopwatch;
  if (const ZR_ISP_STATUS status =
          Run(compact ? kProcessUsbProfileTrans : kProcessProfileTrans, in, out)) {
    kLog.Error(
        "[Denoise]NoiseProfileTransProcess Process failed, nNoiseProfileLen[%d], nSrcDataBit[%d], nDstDataBit[%d], nRet[%x]",
        param.nNoiseProfileLen, param.nSrcDataBit, param.nDstDataBit, status);
    return status;
  }
  kLog.Success("[Denoise]NoiseProfileTransProcess Process success, cost[%f]",
               stopwatch.Milliseconds());
  param.nDstNoiseProfileLen = out.nDstProfileLen;
  return ZR_ISP_OK;
}

// A compact profile needs and reports a full profile's size too, and the rest of that is zero.
ZR_ISP_STATUS CISP_Denoise::Curve2ProfileProcess(Curve2ProfileParam& param) {
  if (!param.pNoiseCurve || param.nNoiseCurveLen == 0) {
    kLog.Error("[Denoise]Curve2ProfileProcess pstParam error");
    return ZR_ISP_E_PARAMETER;
  }
  ZRQISP_DENOISE_PROFILE_SIZES sizes{};
  if (const ZR_ISP_STATUS status =
          GetPixelType(param.enPixelType, nullptr, nullptr, &sizes.enFormat)) {
    kLog.Error("[Denoise]Curve2ProfileProcess GetPixelType failed, enPixelType[%x], nRet[%x]",
               param.enPixelType, status);
    return status;
  }
  if (const ZR_ISP_STATUS status = Query(kQueryProfileSizes, sizes)) {
    kLog.Error("[Denoise]Curve2ProfileProcess Get Profile output size failed, nRet[%x]", status);
    return status;
  }
  if (!param.pDstNoiseProfile || param.nDstNoiseProfileSize < sizes.nTotal) {
    kLog.Error(
        "[Denoise]Curve2ProfileProcess nNoiseProfileSize is small than need size, nNoiseProfileSize[%d], nNeedSize[%d], pNoiseProfile[%p]",
        param.nDstNoiseProfileSize, sizes.nTotal, param.pDstNoiseProfile);
    param.nDstNoiseProfileLen = sizes.nTotal;
    return ZR_ISP_E_BUFFER_SIZE;
  }
  ZRQISP_DENOISE_CURVE2PROFILE_IN in{.nCurveLen = param.nNoiseCurveLen,
                                     .enFormat = sizes.enFormat,
                                     .nSrcDataBit = static_cast<int32_t>(param.nSrcDataBit),
                                     .nDstDataBit = static_cast<int32_t>(param.nDstDataBit)};
  if (!FindCurves(param.enPixelType, param.pNoiseCurve, param.nNoiseCurveLen, in.pCurve)) {
    return ZR_ISP_E_BUFFER_SIZE;
  }

  ZRQISP_DENOISE_CURVE2PROFILE_OUT out{param.pDstNoiseProfile, sizes.nTotal};
  const bool compact = param.DeviceType == ZR_ISP_DEVICE_USB;
  const Stopwatch stopwatch;
  if (const ZR_ISP_STATUS status =
          Run(compact ? kProcessCurveToUsbProfile : kProcessCurveToProfile, in, out)) {
    kLog.Error(
        "[Denoise]Curve2ProfileProcess Process failed, nNoiseCurveLen[%d], nSrcDataBit[%d], nDstDataBit[%d], nRet[%x]",
        param.nNoiseCurveLen, param.nSrcDataBit, param.nDstDataBit, status);
    return status;
  }
  kLog.Success("[Denoise]Curve2ProfileProcess Process success, cost[%f]", stopwatch.Milliseconds());
  param.nDstNoiseProfileLen = sizes.nTotal;
  return ZR_ISP_OK;
}

}  // namespace zrisp
