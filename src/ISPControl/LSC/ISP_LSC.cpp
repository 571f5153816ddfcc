/*
 * Runs the two halves of lens-shading correction: calibration writes a gain map into the caller's
 * buffer, and correction applies a map read from a file to an image. Both check the request's
 * pointers and sizes first, then go through HaveInstance, which keeps or rebuilds the library
 * instance held by handle_ and memory_, and only then process the image. Calibration also sends
 * the stored parameters on each request, after the instance exists, because they are set through
 * its handle. Correction sends none of them and takes only the gain map's path from the list.
 */
#include "src/ISPControl/LSC/ISP_LSC.h"

#include "src/ISPControl/Base/ImageRequest.h"
#include "src/ISPControl/Base/ListsApart.h"

namespace zrisp {
namespace {

using namespace zrq::lsc;

constexpr LogSource kLog("..\\src\\ISPControl\\LSC\\ISP_LSC");

// Kept apart from ZR_ISP_E_BUFFER_SIZE, so that a caller can tell a gain map too short for the
// image from an image buffer that is too small.
constexpr ZR_ISP_STATUS kErrGainMapTooShort = 0x10000028;

constexpr SetValueTexts kSetValueTexts = {
    Verbosity::kDetail,
    "[LSC]SetValue Key[%s], Value[%d]",
    "[LSC]SetValue Key[%s], Value[%f]",
    "[LSC]SetValue Key[%s], Value[%s]",
    "[LSC]SetValue Key[%s], IntArrayLen[%d]",
    "[LSC]SetValue Key[%s], FloatArrayLen[%d]",
};

// The size is given in bits per pixel, hence the factor 8. The map has one entry for each pixel,
// so its size follows from width and height and not from the pixel type or the section numbers.
uint64_t GainMapBytes(uint32_t width, uint32_t height) {
  return GetImageBytes(width, height, 8 * sizeof(QEL_LSC_GAIN_MAP));
}

}  // namespace

CISP_LSC::~CISP_LSC() {
  // Only a message: no library call ends the instance. It was created in the memory that memory_
  // owns, which is freed with that member.
  if (handle_) kLog.Info("[LSC]DestroyLSC success");
}

ZR_ISP_STATUS CISP_LSC::Init(const InitInfo* /*pstInfo*/, const char* pcConfigFile) {
  // No instance is made here, since width, height and pixel format are known only once a request
  // comes.
  if (ispType() != ZR_ISP_TYPE_LSC_CALIB && ispType() != ZR_ISP_TYPE_LSC) {
    kLog.Error("[LSC]Init, not support enISPType[0x%x]", ispType());
    return ZR_ISP_E_NOT_SUPPORTED;
  }
  return LoadParamList(pcConfigFile);
}

ZR_ISP_STATUS CISP_LSC::StoreValue(ParamRecord& record, const ParamRecord& updated) {
  // The value is only stored. A calibration sends it in its next ApplyParams, so a value that the
  // library refuses shows up as a failed Process and not here.
  record = updated;
  LogStoredValue(kLog, kSetValueTexts, record);
  return ZR_ISP_OK;
}

ZR_ISP_STATUS CISP_LSC::Process(uint32_t enPrcType, void* pstParam, uint32_t nParamSize) {
  static constexpr Route kRoutes[] = {
      RouteTo<&CISP_LSC::LSCCalibProcess>(ZR_ISP_TYPE_LSC_CALIB, ZR_ISP_PRC_LSC_CALIB),
      RouteImage<&CISP_LSC::LSCCorrectProcess>(ZR_ISP_TYPE_LSC, Overlaps::kSameStart),
  };
  return Dispatch(kRoutes, enPrcType, pstParam, nParamSize);
}

ZR_ISP_STATUS CISP_LSC::LSCCalibProcess(LscCalibParam& param) {
  if (!param.pSrcBuf || !param.pCalibBuf) {
    kLog.Error("[LSC]LSCCalibProcess pstParam is Null");
    return ZR_ISP_E_PARAMETER;
  }
  // Held in 64 bits for the comparison, and narrowed by SaturateSize only for the message and for
  // nCalibBufLen.
  const uint64_t mapBytes = GainMapBytes(param.nWidth, param.nHeight);
  if (param.nCalibBufSize < mapBytes) {
    kLog.Error("[LSC]LSCCalibProcess nCalibBufSize is too small, nCalibNeedSize[%d]",
               SaturateSize(mapBytes));
    return ZR_ISP_E_BUFFER_SIZE;
  }
  const uint64_t sourceBytes = GetPixelSize(param.nWidth, param.nHeight, param.enSrcPixelType);
  if (param.nSrcBufLen < sourceBytes) {
    kLog.Error(
        "[LSC]LSCCalibProcess GetPixelSize failed, nSrcBufLen is not match with nNeedSize,"
        "                                                                 "
        "enPixelType[%x], nSrcBufLen[%d], nNeedSize[%d], nRet[%x]",
        param.enSrcPixelType, param.nSrcBufLen, SaturateSize(sourceBytes), ZR_ISP_E_BUFFER_SIZE);
    return ZR_ISP_E_BUFFER_SIZE;
  }
  // The instance comes first, because ApplyParams sets values through handle_ and a rebuilt
  // instance has not been told any yet. Sending them on each call also brings values changed since
  // the last calibration to an instance that was kept.
  if (const ZR_ISP_STATUS status = HaveCalibrationInstance(param)) return status;
  if (const ZR_ISP_STATUS status = ApplyParams()) return status;

  // The calibration reads the whole flat field before it writes a gain, so only a misaligned buffer
  // is set aside.
  QEL_LSC_IN in{param.pCalibBuf, param.pSrcBuf};
  // Either call may put another address into `in`, which is why `in` is not const. The source
  // matters only for pixel types with 16-bit samples, since single bytes fit at any address. The
  // gain map's length is passed in entries, not in bytes.
  ListsApart lists;
  if ((HasSampleWords(param.enSrcPixelType) && !lists.InputAs<uint16_t>(in.source, sourceBytes)) ||
      !lists.Result(in.gainMap, mapBytes / sizeof(QEL_LSC_GAIN_MAP))) {
    kLog.Error("[LSC]LSCCalibProcess malloc copy failed");
    return ZR_ISP_E_RESOURCE;
  }
  // Calibration writes its result through in.gainMap, so the output struct stays empty.
  const QEL_LSC_OUT out{};
  const Stopwatch stopwatch;
  if (const ZR_ISP_STATUS status = QEL_LSC_Process(handle_, &in, &out)) {
    kLog.Error("[LSC]LSCCalibProcess Process failed, enPixelType[%x], nCalibBufSize[%d], nRet[%x]",
               param.enSrcPixelType, param.nCalibBufSize, status);
    return status;
  }
  // Reached only after success, so a failed calibration copies nothing back.
  lists.CopyBack();
  param.nCalibBufLen = SaturateSize(mapBytes);
  kLog.Success("[LSC]LSCCalibProcess Process success, enPixelType[%x], nCalibBufLen[%d], cost[%f]",
               param.enSrcPixelType, param.nCalibBufLen, stopwatch.Milliseconds());
  return ZR_ISP_OK;
}

ZR_ISP_STATUS CISP_LSC::LSCCorrectProcess(ImageProcParam& param) {
  if (!HasBuffers(param)) {
    kLog.Error("[LSC]LSCCorrectProcess pstParam pSrcBuf or pDstBuf is Null");
    return ZR_ISP_E_PARAMETER;
  }
  if (param.nSrcBufLen < SourceSize(param)) {
    kLog.Error(
        "[LSC]LSCCorrectProcess GetPixelSize failed, nSrcBufLen is not match with nNeedSize,"
        "                                                                 "
        "enSrcPixelType[%x], nSrcBufLen[%d], nNeedSize[%d], nRet[%x]",
        param.enSrcPixelType, param.nSrcBufLen, SaturateSize(SourceSize(param)),
        ZR_ISP_E_BUFFER_SIZE);
    return ZR_ISP_E_BUFFER_SIZE;
  }
  // The result keeps the source's pixel type, width and height, so the source size is also the
  // room needed.
  if (const ZR_ISP_STATUS status = CheckDestination(param, SourceSize(param))) return status;
  if (const ZR_ISP_STATUS status = GetLSCRunParam()) {
    kLog.Error("[LSC]LSCCorrectProcess GetLSCRunParam failed[%x]", status);
    return status;
  }
  // Compares bytes for this request's width and height. A longer map passes. As the file is read
  // only once, a larger image can fail here after a smaller one went through.
  if (const uint64_t needed = GainMapBytes(param.nWidth, param.nHeight); gainMap_.size() < needed) {
    kLog.Error(
        "[LSC]LSCCorrectProcess Calib file length is not correct, nWidth[%d], nHeight[%d], NeedSize[%d]",
        param.nWidth, param.nHeight, SaturateSize(needed));
    return kErrGainMapTooShort;
  }
  if (const ZR_ISP_STATUS status = HaveCorrectionInstance(param)) return status;

  // Here gainMap is an input and `out` carries the destination, unlike in calibration.
  const QEL_LSC_IN in{reinterpret_cast<QEL_LSC_GAIN_MAP*>(gainMap_.data()), param.pSrcBuf};
  const QEL_LSC_OUT out{param.pDstBuf};
  if (const ZR_ISP_STATUS status = QEL_LSC_Process(handle_, &in, &out)) {
    kLog.Error(
        "[LSC]LSCCorrectProcess Process failed,"
        "                                                                 "
        "nSrcWidth[%d], nSrcHeight[%d], enSrcPixelType[%x], pCalibBuffer[%p], nCalibBufferLen[%d], nRet[%x]",
        param.nWidth, param.nHeight, param.enSrcPixelType, in.gainMap, gainMap_.size(), status);
    return status;
  }
  ReportResult(param, param.enSrcPixelType, param.nWidth, param.nHeight);
  return ZR_ISP_OK;
}

// Keeps the instance if it was made for this geometry, and otherwise replaces it.
CISP_LSC::Creation CISP_LSC::HaveInstance(QEL_LSC_PARAM geometry, uint32_t enPixelType) {
  using enum Creation::Step;
  // The format has to be in `geometry` before it is compared and handed to the library. An unknown
  // pixel type returns here and leaves the existing instance as it was.
  if (const ZR_ISP_STATUS status = GetPixelType(enPixelType, nullptr, nullptr, &geometry.format)) {
    return {kPixelType, status};
  }
  // After a 1920x1080 request, another with the same format, sections and mode ends here, while
  // one of 1280x720 goes on to replace the instance.
  if (handle_ && geometry == geometry_) return {kDone};
  // Clearing the handle along with its memory means that an early return below leaves no handle
  // into freed memory. The null handle also makes the next request build again, even for the same
  // geometry. The old memory is released before the new is reserved, so the two are never held
  // together.
  handle_ = nullptr;
  memory_ = {};
  geometry_ = geometry;

  QEL_LSC_MEM_INFO info;
  if (const ZR_ISP_STATUS status = QEL_LSC_GetMemSize(&geometry, &info)) {
    return {kMemoryQuery, status};
  }
  if (!memory_.Reserve(info.size)) return {kAllocation, ZR_ISP_E_RESOURCE, info.size};
  // The library is given this memory for the instance, so memory_ must not be released or regrown
  // while handle_ is in use.
  info.buffer = memory_.data();
  const ZR_ISP_STATUS status = QEL_LSC_Create(&geometry, &info, &handle_);
  return {status == ZR_ISP_OK ? kDone : kCreate, status};
}

ZR_ISP_STATUS CISP_LSC::HaveCalibrationInstance(const LscCalibParam& param) {
  const uint32_t type = param.enSrcPixelType;
  // The format is missing from the list because HaveInstance fills it in. `bytes` is set only when
  // the allocation fails.
  const auto [step, status, bytes] = HaveInstance(
      {param.nWidth, param.nHeight, param.nSecNumW, param.nSecNumH, kModeCalibration}, type);
  switch (step) {
    using enum Creation::Step;
    case kPixelType:
      kLog.Error("[LSC]LSCCalibProcess GetPixelType failed, enSrcPixelType[%x]", type);
      break;
    case kMemoryQuery:
      kLog.Error(
          "[LSC]LSCCalibProcess QEL_LSC_GetMemSize failed,"
          "                                                                        "
          "enSrcPixelType[%x], nWidth[%d], nHeight[%d], nSecNumW[%d], nSecNumH[%d]",
          type, param.nWidth, param.nHeight, param.nSecNumW, param.nSecNumH);
      break;
    case kAllocation:
      kLog.Error("[LSC]LSCCalibProcess malloc MemTab failed, NeedSize[%d]", bytes);
      break;
    case kCreate:
      kLog.Error(
          "[LSC]LSCCalibProcess QEL_LSC_Create failed,"
          "                                                                        "
          "enSrcPixelType[%x], nWidth[%d], nHeight[%d], nSecNumW[%d], nSecNumH[%d], nRet[%x]",
          type, param.nWidth, param.nHeight, param.nSecNumW, param.nSecNumH, status);
      break;
    case kDone: break;
  }
  return status;
}

ZR_ISP_STATUS CISP_LSC::HaveCorrectionInstance(const ImageProcParam& param) {
  const uint32_t type = param.enSrcPixelType;
  // Sections belong to calibration, so both numbers are zero here and only a new width, height or
  // pixel format leads to a rebuild.
  const auto [step, status, bytes] =
      HaveInstance({param.nWidth, param.nHeight, 0, 0, kModeCorrection}, type);
  switch (step) {
    using enum Creation::Step;
    case kPixelType:
      kLog.Error("[LSC]LSCCorrectProcess GetPixelType failed, enSrcPixelType[%x]", type);
      break;
    case kMemoryQuery:
      kLog.Error(
          "[LSC]LSCCorrectProcess QEL_LSC_GetMemSize failed, Width[%d], Height[%d], nRet[%x]",
          param.nWidth, param.nHeight, status);
      break;
    case kAllocation:
      kLog.Error("[LSC]LSCCorrectProcess malloc MemTab failed, NeedSize[%d]", bytes);
      break;
    case kCreate:
      kLog.Error(
          "[LSC]LSCCorrectProcess QEL_LSC_Create failed,"
          "                                                                        "
          "enSrcPixelType[%x], nWidth[%d], nHeight[%d], nRet[%x]",
          type, param.nWidth, param.nHeight, status);
      break;
    case kDone: break;
  }
  return status;
}

// "TargetGray" is judged only by the method that uses it.
ZR_ISP_STATUS CISP_LSC::ApplyParams() {
  // Settled before the loop, because "TargetGray" may stand before or after "Method" in the list.
  // A "Method" with index 0 is not sent to the library, so it does not count here either.
  const ParamRecord* method = FindRecord("Method");
  const bool usesTarget =
      method && method->nAlgorithmIndex != 0 && IntegerOf(method) == kMethodTargetGray;
  for (const ParamRecord& record : records()) {
    // Index 0 marks a record without a library key. Passing over "TargetGray" here also spares it
    // the integer test below, so its value cannot fail a calibration that uses another method.
    if (record.nAlgorithmIndex == 0 || (record.IsNamed("TargetGray") && !usesTarget)) continue;
    if (!record.HoldsInteger()) return ZR_ISP_E_NOT_SUPPORTED;
    // The first refusal ends the loop, and the records before it have been sent by then.
    if (const ZR_ISP_STATUS status = SetAlgConfig({record.nAlgorithmIndex, IntegerOf(&record)})) {
      return status;
    }
  }
  return ZR_ISP_OK;
}

// The pair goes to the library by address and size under the one command kConfigKey. The index
// inside it selects the parameter.
ZR_ISP_STATUS CISP_LSC::SetAlgConfig(zrq::ZRQ_KEY_PARAM key) {
  if (const ZR_ISP_STATUS status = QEL_LSC_SetConfig(handle_, zrq::kConfigKey, &key, sizeof key)) {
    kLog.Error("[LSC]QEL_LSC_SetConfig failed, nParamIndex[%x], nValue[%d], nRet[%x]", key.KeyIndex,
               key.KeyValue, status);
    return status;
  }
  kLog.Detail("[LSC]QEL_LSC_SetConfig success, nParamIndex[%x], nValue[%d]", key.KeyIndex,
              key.KeyValue);
  return ZR_ISP_OK;
}

// The gain map is read once in the module's life.
ZR_ISP_STATUS CISP_LSC::GetLSCRunParam() {
  // Once a map is loaded, a changed "LSCCalib" has no effect on this module. Until then the path
  // is looked up at each correction, so it may still be set after Init.
  if (gainMap_.IsLoaded()) return ZR_ISP_OK;
  return LoadModuleFile(TextOf(FindUnkeyed("LSCCalib")), gainMap_);
}

}  // namespace zrisp
