/*
 * Resamples an image by a scale held as a parameter and keeps its pixel type. Init reads the
 * parameters and has the base class set up the instance, and SetValue stores later changes. An
 * image request is checked, the parameters are sent, the room is checked again, and then the
 * library is called twice. The scale lives in two places: the "Scale" record, which GetNeedSize
 * reads, and sentScale_, which SetAlgConfig updates once the library accepts a value. The
 * destination must have room for the result at either scale.
 */
#include "src/ISPControl/SuperBinning/ISP_SuperBinning.h"

#include "src/ISPControl/Base/ImageRequest.h"

namespace zrisp {
namespace {

using namespace zrq::superres;

constexpr LogSource kLog("..\\src\\ISPControl\\SuperBinning\\ISP_SuperBinning");

constexpr CreationTexts kCreationTexts = {
    "[SuperBinning]CreateThreadHandle nThreadNum[%d], nRet[%x]",
    "[SuperBinning]ZRQISP_SUPERRES_GetMemSize nWidth[%d], nHeight[%d], nModuEnable[%x], nRet[%x]",
    "[SuperBinning]AllocMemTabV3 size[%d], nRet[%x]",
    "[SuperBinning]ZRQISP_SUPERRES_Create failed nWidth[%d], nHeight[%d], nModuEnable[%x], size[%d], nRet[%x]",
};

constexpr SetValueTexts kSetValueTexts = {
    Verbosity::kDetail,
    "[SuperBinning]SetValue Key[%s], Value[%d]",
    "[SuperBinning]SetValue Key[%s], Value[%f]",
    "[SuperBinning]SetValue Key[%s], Value[%s]",
    "[SuperBinning]SetValue Key[%s], IntArrayLen[%d]",
    "[SuperBinning]SetValue Key[%s], FloatArrayLen[%d]",
};

// For the whole image, whatever the region.
uint64_t ResultBytes(uint32_t enPixelType, uint32_t width, uint32_t height, uint32_t scale) {
  // A zero scale gives size zero, which GetNeedSize turns into a parameter error. Otherwise each
  // side is scaled by itself and clamped to 32 bits before the byte size is worked out.
  if (scale == 0) return 0;
  return GetPixelSize(SaturateSize(ResultSide(width, scale)),
                      SaturateSize(ResultSide(height, scale)), enPixelType);
}

// Called twice for a request, once for the stored scale and once for the scale sent to the
// library, so both failures give the same message. The needed size in it is read from nDstLen, not
// from neededSize.
ZR_ISP_STATUS CheckRoom(ImageProcParam& param, uint64_t neededSize) {
  const ZR_ISP_STATUS status = CheckDestination(param, neededSize);
  if (status != ZR_ISP_OK) {
    kLog.Error(
        "[SuperBinning]SuperBinningProcess, nDstBufSize is not match with nOutputImgBufSize,"
        "                                                                 "
        "nDstBufSize[%d], nOutputImgNeedSize[%d]",
        param.nDstBufSize, param.nDstLen);
  }
  return status;
}

}  // namespace

ZR_ISP_STATUS CISP_SuperBinning::Init(const InitInfo* pstInfo, const char* pcConfigFile) {
  // A parameter file that fails to load ends Init before an instance is set up. pstInfo is
  // dereferenced in the next step, so it must not be null.
  if (const ZR_ISP_STATUS status = LoadParamList(pcConfigFile)) return status;
  return InitInstance(*pstInfo, kModuleResamplers);
}

ZR_ISP_STATUS CISP_SuperBinning::CreateInstance(int32_t threads) {
  // A new instance has not been told a scale yet. Without this reset, the room check would go on
  // using the scale of the instance before it.
  sentScale_ = kUnitScale;
  const Creation creation =
      instance().Create(MakeCreateParam<ZRQISP_SUPERRES_CREATE_PARAM>(), threads,
                        ZRQISP_SUPERRES_GetMemSize, ZRQISP_SUPERRES_Create);
  return LogCreation(creation, kLog, kCreationTexts);
}

void CISP_SuperBinning::DestroyInstance() {
  // The message appears only if an instance exists, while the reset is done either way. The
  // destructor calls this method too, and as the class is final, that call ends here.
  if (instance().handle()) kLog.Info("[SuperBinning]DestroySuperBinning success");
  instance().Reset();
}

ZR_ISP_STATUS CISP_SuperBinning::SetValue(const char* strKey, const void* pstValue,
                                          uint32_t nValueSize) {
  // Only adds a message. The base class still gets the call and decides the status.
  if (!HasKeyAndValue(strKey, pstValue)) kLog.Info("[SuperBinning]SetValue param error");
  return AlgorithmModule::SetValue(strKey, pstValue, nValueSize);
}

ZR_ISP_STATUS CISP_SuperBinning::StoreValue(ParamRecord& record, const ParamRecord& updated) {
  // The thread count is an argument of CreateInstance and not a plain library value, so it has its
  // own way of being stored.
  if (record.IsNamed(kThreadNumName)) {
    return StoreThreadNum(record, updated, kLog,
                          "[SuperBinning]SetValue Key[%s], Value[%d], nRet[%x]");
  }
  record = updated;
  LogStoredValue(kLog, kSetValueTexts, record);
  return ZR_ISP_OK;
}

ZR_ISP_STATUS CISP_SuperBinning::SetAlgConfig(zrq::ZRQ_KEY_PARAM key) {
  if (const ZR_ISP_STATUS status =
          ZRQISP_SUPERRES_SetConfig(instance().handle(), zrq::kConfigKey, &key, sizeof key)) {
    kLog.Error(
        "[SuperBinning]ZRQISP_SUPERRES_SetConfig failed, nParamIndex[%x], nValue[%d], nRet[%x]",
        key.KeyIndex, key.KeyValue, status);
    return status;
  }
  // Noted only after the library has accepted the value, so after a refusal sentScale_ still holds
  // the last scale that took effect.
  if (key.KeyIndex == kKeyScale) sentScale_ = key.KeyValue;
  kLog.Detail("[SuperBinning]ZRQISP_SUPERRES_SetConfig success, nParamIndex[%x], nValue[%d]",
              key.KeyIndex, key.KeyValue);
  return ZR_ISP_OK;
}

ZR_ISP_STATUS CISP_SuperBinning::GetNeedSize(uint32_t enPixelType, uint32_t nWidth,
                                             uint32_t nHeight, uint64_t* pNeedSize) {
  // Uses the stored scale and not sentScale_, so a caller who has just set "Scale" gets the size
  // for the coming request before the library hears of it. kUnitScale is the fallback value.
  const uint32_t scale = IntegerOf(FindRecord("Scale"), kUnitScale);
  const uint64_t size = ResultBytes(enPixelType, nWidth, nHeight, scale);
  // On failure *pNeedSize is left unwritten.
  if (!pNeedSize || size == 0) return ZR_ISP_E_PARAMETER;
  *pNeedSize = size;
  return ZR_ISP_OK;
}

ZR_ISP_STATUS CISP_SuperBinning::Process(uint32_t enPrcType, void* pstParam, uint32_t nParamSize) {
  static constexpr Route kRoutes[] = {
      RouteImage<&CISP_SuperBinning::SuperBinningProcess>(ZR_ISP_TYPE_SUPER_BINNING,
                                                          Overlaps::kNone),
  };
  // Only adds a message; Dispatch still gives the status for an unknown process type.
  if (!FindRoute(kRoutes, enPrcType)) {
    kLog.Info("[SuperBinning]Process enPrcType[%x] not support", enPrcType);
  }
  return Dispatch(kRoutes, enPrcType, pstParam, nParamSize);
}

ZR_ISP_STATUS CISP_SuperBinning::SuperBinningProcess(ImageProcParam& param) {
  // Checked before anything is sent, so a bad request does not change the library's settings.
  if (const ZR_ISP_STATUS status = CheckRequest(param)) return status;
  if (const ZR_ISP_STATUS status = ApplyParams()) return status;
  // The library writes at the scale it was told, so the room is checked again with that one. For a
  // 100x100 image of one byte per pixel, a "Scale" of one half asks for 50x50, or 2500 bytes, in
  // the first check. If the library was sent the unit scale instead, this check asks for 10000.
  const uint64_t size = ResultBytes(param.enSrcPixelType, param.nWidth, param.nHeight, sentScale_);
  if (const ZR_ISP_STATUS status = CheckRoom(param, size)) return status;
  return Resample(param);
}

ZR_ISP_STATUS CISP_SuperBinning::CheckRequest(ImageProcParam& param) {
  const uint32_t type = param.enSrcPixelType;
  if (!HasBuffers(param)) {
    kLog.Error("[SuperBinning]SuperBinningProcess pstParam pSrcBuf or pDstBuf is Null");
    return ZR_ISP_E_PARAMETER;
  }
  if (param.nSrcBufLen < SourceSize(param)) {
    kLog.Error(
        "[SuperBinning]SuperBinningProcess GetPixelSize failed, nSrcBufLen is not match with nNeedSize,"
        "                                                                 "
        "enSrcPixelType[%x], nSrcBufLen[%d], nNeedSize[%d], nRet[%x]",
        type, param.nSrcBufLen, SaturateSize(SourceSize(param)), ZR_ISP_E_BUFFER_SIZE);
    return ZR_ISP_E_BUFFER_SIZE;
  }
  uint64_t neededSize = 0;
  if (const ZR_ISP_STATUS status = GetNeedSize(type, param.nWidth, param.nHeight, &neededSize)) {
    kLog.Error("[SuperBinning]SuperBinningProcess Get output buffer need size failed, nRet[%x]",
               status);
    return status;
  }
  if (const ZR_ISP_STATUS status = CheckRoom(param, neededSize)) return status;

  // A pixel type can have a known size and still be refused below, so its kind is looked up
  // separately.
  const std::optional<zrq::FormatInfo> format = DescribePixelType(type);
  if (!format) {
    kLog.Error("[SuperBinning]SuperBinningProcess GetPixelType failed, enSrcPixelType[%x]", type);
    return ZR_ISP_E_NOT_SUPPORTED;
  }
  // Neighbouring Bayer samples belong to different colours, and resampling them as one plane would
  // mix the colours.
  if (format->kind == zrq::FormatInfo::Kind::kBayer) {
    kLog.Error("[SuperBinning]SuperBinningProcess enPixelType[%x] is not support", type);
    return ZR_ISP_E_NOT_SUPPORTED;
  }
  return ZR_ISP_OK;
}

ZR_ISP_STATUS CISP_SuperBinning::Resample(ImageProcParam& param) {
  const uint32_t type = param.enSrcPixelType;
  ZRQISP_SUPERRES_PROC_IN in{};
  ZRQISP_SUPERRES_PROC_OUT out{};
  DescribeImage(type, param.nWidth, param.nHeight, param.pSrcBuf, &in.image);
  // The output starts with the source's width and height. ReportResult reads both from `out` after
  // the run, not from the request.
  DescribeImage(type, param.nWidth, param.nHeight, param.pDstBuf, &out.image);
  // The region is taken from in.image, so the image has to be described first. It covers the whole
  // image.
  in.region = RegionOf(in.image);

  // Both steps share the same `in` and `out` by reference, so what the first leaves in them is
  // there for the second. Each step is timed and logged by itself.
  const auto send = [&](ProcessType processType, const char* step) {
    const Stopwatch stopwatch;
    const ZR_ISP_STATUS status =
        ZRQISP_SUPERRES_Process(instance().handle(), processType, &in, sizeof in, &out, sizeof out);
    if (status != ZR_ISP_OK) {
      kLog.Error(
          "[SuperBinning]SuperBinningProcess %s failed, enSrcPixelType[%x], nWidth[%d], nHeight[%d], nRet[%x]",
          step, type, param.nWidth, param.nHeight, status);
    } else {
      kLog.Success(
          "[SuperBinning]SuperBinningProcess %s success, enSrcPixelType[%x], nWidth[%d], nHeight[%d], cost[%f]",
          step, type, param.nWidth, param.nHeight, stopwatch.Milliseconds());
    }
    return status;
  };
  // The init step has to come before the run, and its failure ends the request before the run is
  // tried.
  if (const ZR_ISP_STATUS status = send(kProcessInitA, "Init Process")) return status;
  if (const ZR_ISP_STATUS status = send(kProcessRunA, "Process")) return status;
  ReportResult(param, type, out.image.width, out.image.height);
  return ZR_ISP_OK;
}

}  // namespace zrisp
