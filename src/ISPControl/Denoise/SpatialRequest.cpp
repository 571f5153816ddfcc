// The denoise module's handler of image requests.

#include "src/ISPControl/Base/ImageRequest.h"
#include "src/ISPControl/Denoise/ISP_Denoise.h"

namespace zrisp {
namespace {

using namespace zrq::denoise;

// The values of "SpatialDenoiseType". Any other uses the profile too, but does not load it.
constexpr int32_t kUnderProfile = 1;
constexpr int32_t kUnderCurve = 2;

}  // namespace

ZR_ISP_STATUS CISP_Denoise::SpatialDenoiseProcess(ImageProcParam& param) {
  if (const ZR_ISP_STATUS status = CheckImageBuffers(param)) return status;
  if (const ZR_ISP_STATUS status = ApplyParams()) return status;
  const int32_t spatialType = IntegerOf(FindUnkeyed("SpatialDenoiseType"), kUnderProfile);
  if (const ZR_ISP_STATUS status = LoadSpatialDenoiseFiles(spatialType)) return status;

  const uint32_t pixelType = param.enSrcPixelType;
  zrq::ZRQ_IMAGE source;
  if (const ZR_ISP_STATUS status =
          DescribeImage(pixelType, param.nWidth, param.nHeight, param.pSrcBuf, &source)) {
    kLog.Error("[Denoise]SpatialDenoiseProcess GetPixelType failed, enSrcPixelType[%x]", pixelType);
    return status;
  }
  zrq::ZRQ_IMAGE destination = source;
  destination.plane[0] = destination.planeAlt[0] = param.pDstBuf;

  const ZR_ISP_STATUS status = spatialType == kUnderCurve
                                   ? DenoiseUnderCurve(pixelType, source, destination)
                                   : DenoiseUnderProfile(pixelType, source, destination);
  if (status == ZR_ISP_OK) ReportResult(param, pixelType, param.nWidth, param.nHeight);
  return status;
}

ZR_ISP_STATUS CISP_Denoise::CheckImageBuffers(ImageProcParam& param) {
  if (!HasBuffers(param)) {
    kLog.Error("[Denoise]SpatialDenoiseProcess pstParam pSrcBuf or pDstBuf is Null");
    return ZR_ISP_E_PARAMETER;
  }
  const uint64_t size = SourceSize(param);
  if (param.nSrcBufLen < size) {
    kLog.Error(
        "[Denoise]SpatialDenoiseProcess GetPixelSize failed, nSrcBufLen is not match with nNeedSize,%65senSrcPixelType[%x], nSrcBufLen[%d], nNeedSize[%d], nRet[%x]",
        "", param.enSrcPixelType, param.nSrcBufLen, SaturateSize(size), ZR_ISP_E_BUFFER_SIZE);
    return ZR_ISP_E_BUFFER_SIZE;
  }
  const ZR_ISP_STATUS status = CheckDestination(param, size);
  if (status != ZR_ISP_OK) {
    kLog.Error(
        "[Denoise]SpatialDenoiseProcess GetPixelSize failed, nDstBufSize is not match with nNeedSize,%65senSrcPixelType[%x], nDstBufSize[%d], nNeedSize[%d], nRet[%x]",
        "", param.enSrcPixelType, param.nDstBufSize, param.nDstLen, status);
  }
  return status;
}

// Only a file that has never been loaded. After a failure the next request tries again.
ZR_ISP_STATUS CISP_Denoise::LoadSpatialDenoiseFiles(int32_t spatialType) {
  if (spatialType != kUnderProfile && spatialType != kUnderCurve) return ZR_ISP_OK;
  const bool curve = spatialType == kUnderCurve;
  LoadedFile& file = curve ? noiseCurve_ : noiseProfile_;
  const ParamRecord* record = FindUnkeyed(curve ? kCurveName : kProfileName);
  return record && !file.IsLoaded() ? LoadModuleFile(TextOf(record), file) : ZR_ISP_OK;
}

ZR_ISP_STATUS CISP_Denoise::DenoiseUnderProfile(uint32_t enPixelType, const zrq::ZRQ_IMAGE& source,
                                                zrq::ZRQ_IMAGE& destination) {
  const ParamRecord* gain = FindUnkeyed("Gain");
  const ZRQISP_DENOISE_SPATIAL_IN in{&source, noiseProfile_.data(), noiseProfile_.size(),
                                     gain ? gain->value.real.CurValue : 0};
  ZRQISP_DENOISE_SPATIAL_OUT out{&destination};
  const Stopwatch stopwatch;
  if (const ZR_ISP_STATUS status =
          Run(IsBayer(enPixelType) ? kProcessBayerSpatial : kProcessMonoSpatial, in, out)) {
    kLog.Error(
        "[Denoise]SpatialDenoiseProcess Process failed, enSrcPixelType[%x], fGain[%f], nProfileLen[%d], nRet[%x]",
        enPixelType, in.fGain, in.nProfileLen, status);
    return status;
  }
  kLog.Success(
      "[Denoise]SpatialDenoiseProcess Process success, enSrcPixelType[%x], fGain[%f], cost[%f]",
      enPixelType, in.fGain, stopwatch.Milliseconds());
  return ZR_ISP_OK;
}

ZR_ISP_STATUS CISP_Denoise::DenoiseUnderCurve(uint32_t enPixelType, const zrq::ZRQ_IMAGE& source,
                                              zrq::ZRQ_IMAGE& destination) {
  ZRQISP_DENOISE_CURVE_SPATIAL_IN in{.pSrcImage = &source, .nCurveLen = noiseCurve_.size()};
  if (!FindCurves(enPixelType, noiseCurve_.data(), noiseCurve_.size(), in.pCurve)) {
    return ZR_ISP_E_BUFFER_SIZE;
  }
  ZRQISP_DENOISE_SPATIAL_OUT out{&destination};
  const Stopwatch stopwatch;
  if (const ZR_ISP_STATUS status = Run(
          IsBayer(enPixelType) ? kProcessBayerCurveSpatial : kProcessMonoCurveSpatial, in, out)) {
    kLog.Error(
        "[Denoise]SpatialDenoiseProcess2 Process failed, enSrcPixelType[%x], nCurveLen[%d], nRet[%x]",
        enPixelType, in.nCurveLen, status);
    return status;
  }
  kLog.Success("[Denoise]SpatialDenoiseProcess2 Process success, enSrcPixelType[%x], cost[%f]",
               enPixelType, stopwatch.Milliseconds());
  return ZR_ISP_OK;
}

}  // namespace zrisp
