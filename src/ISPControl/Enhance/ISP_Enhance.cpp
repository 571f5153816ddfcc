#include "src/ISPControl/Enhance/ISP_Enhance.h"

#include <algorithm>

#include "src/ISPControl/Base/ImageRequest.h"

namespace zrisp {
namespace {

using namespace zrq::enhance;

constexpr LogSource kLog("..\\src\\ISPControl\\Enhance\\ISP_Enhance");

constexpr CreationTexts kCreationTexts = {
    "[Enhance]CreateThreadHandle failed, nThreadNum[%d], nRet[0x%x]",
    "[Enhance]ZRQISP_ENHANCE_GetMemSize nWidth[%d], nHeight[%d], nModuEnable[%x], nRet[%x]",
    "[Enhance]AllocMemTabV3 size[%d], nRet[%x]",
    "[Enhance]ZRQISP_ENHANCE_Create failed nWidth[%d], nHeight[%d], nModuEnable[%x], size[%d], nRet[%x]",
};

constexpr SetValueTexts kSetValueTexts = {
    Verbosity::kDetail,
    "[Enhance]SetValue Key[%s], Value[%d]",
    "[Enhance]SetValue Key[%s], Value[%f]",
    "[Enhance]SetValue Key[%s], Value[%s]",
    "[Enhance]SetValue Key[%s], IntArrayLen[%d]",
    "[Enhance]SetValue Key[%s], FloatArrayLen[%d]",
};

constexpr std::string_view kLutName = "LUT";

// What tells the ISP types apart.
struct Operation {
  uint32_t enISPType;
  uint32_t modules;
  uint32_t processType;
  // For the log: the handler, and the words after it in the lines on sizes and on the result.
  const char* name;
  const char* sizeStep = "";
  const char* runStep = "";
};

constexpr Operation kOperations[] = {
    {ZR_ISP_TYPE_SHARPEN, kModuleSharpen, kProcessSharpen, "SharpenProcess"},
    {ZR_ISP_TYPE_CONTRAST, kModuleContrast, kProcessContrast, "ContrastProcess", " GetPixelSize"},
    {ZR_ISP_TYPE_LUT, kModuleLut, kProcessLutApply, "LUTApplyProcess", " GetPixelSize"},
    {ZR_ISP_TYPE_LUT_GEN, kModuleLut, kProcessLutGen, "LUTGenProcess"},
    {ZR_ISP_TYPE_LCE, kModuleLce, kProcessLce, "LCEProcess", "", " LCE"},
};

// The factory makes this module for no other types.
const Operation& OperationOf(uint32_t enISPType) {
  return *std::ranges::find(kOperations, enISPType, &Operation::enISPType);
}

ZR_ISP_STATUS ReserveTable(const char* name, uint32_t bytes, Buffer& buffer) {
  if (buffer.Reserve(bytes)) return ZR_ISP_OK;
  kLog.Error("[Enhance]Malloc %s failed, NeedLen[%d]", name, bytes);
  return ZR_ISP_E_RESOURCE;
}

}  // namespace

ZR_ISP_STATUS CISP_Enhance::Init(const InitInfo* pstInfo, const char* pcConfigFile) {
  if (const ZR_ISP_STATUS status = LoadParamList(pcConfigFile)) return status;
  return InitInstance(*pstInfo, OperationOf(ispType()).modules);
}

ZR_ISP_STATUS CISP_Enhance::CreateInstance(int32_t threads) {
  const Creation creation =
      instance().Create(MakeCreateParam<ZRQISP_ENHANCE_CREATE_PARAM>(), threads,
                        ZRQISP_ENHANCE_GetMemSize, ZRQISP_ENHANCE_Create);
  if (const ZR_ISP_STATUS status = LogCreation(creation, kLog, kCreationTexts)) return status;
  kLog.Success("[Enhance]CreatEnhance success nWidth[%d], nHeight[%d], nModuEnable[%x], nRet[%x]",
               info().nWidth, info().nHeight, modules(), ZR_ISP_OK);
  return ZR_ISP_OK;
}

void CISP_Enhance::DestroyInstance() {
  if (instance().handle()) kLog.Info("[Enhance]DestroyEnhance");
  instance().Reset();
}

ZR_ISP_STATUS CISP_Enhance::GetValue(const char* strKey, void* pstValue, uint32_t nValueSize) {
  if (!HasKeyAndValue(strKey, pstValue)) kLog.Error("[Enhance]GetValue Param error");
  return CISP_Base::GetValue(strKey, pstValue, nValueSize);
}

ZR_ISP_STATUS CISP_Enhance::StoreValue(ParamRecord& record, const ParamRecord& updated) {
  bUpdateLceTables_ = true;
  if (record.IsNamed(kThreadNumName)) {
    return StoreThreadNum(record, updated, kLog, "[Enhance]SetValue Key[%s], Value[%d], nRet[%x]");
  }
  if (!record.IsNamed(kLutName)) {
    LogStoredValue(kLog, kSetValueTexts, updated);
  } else if (const ZR_ISP_STATUS status = LoadNamedLut(updated)) {
    return status;
  }
  record = updated;
  return ZR_ISP_OK;
}

ZR_ISP_STATUS CISP_Enhance::LoadNamedLut(const ParamRecord& updated) {
  const char* name = TextOf(&updated);
  const ZR_ISP_STATUS status = LoadModuleFile(name, lut_);
  if (status == ZR_ISP_OK) {
    kLog.Info("[Enhance]SetValue success, Key[%s], Value[%s]", updated.szName, name);
  } else if (status == ZR_ISP_E_RESOURCE) {
    kLog.Error("[Enhance]Malloc ProfileBuffer failed, NeedLen[%d]", lut_.neededSize());
  } else {
    kLog.Error("[Enhance]SetValue failed, Key[%s], Value[%s], nRet[%x]", updated.szName, name,
               status);
  }
  return status;
}

ZR_ISP_STATUS CISP_Enhance::SetAlgConfig(zrq::ZRQ_KEY_PARAM key) {
  const ZR_ISP_STATUS status =
      ZRQISP_ENHANCE_SetConfig(instance().handle(), zrq::kConfigKey, &key, sizeof key);
  if (status != ZR_ISP_OK) {
    kLog.Error("[Enhance]ZRQISP_ENHANCE_SetConfig failed, nParamIndex[%x], nValue[%d], nRet[%x]",
               key.KeyIndex, key.KeyValue, status);
  }
  return status;
}

ZR_ISP_STATUS CISP_Enhance::Process(uint32_t enPrcType, void* pstParam, uint32_t nParamSize) {
  using enum Overlaps;
  static constexpr Route kRoutes[] = {
      RouteImage<&CISP_Enhance::ImageProcess>(ZR_ISP_TYPE_SHARPEN, kSameStart),
      RouteImage<&CISP_Enhance::ImageProcess>(ZR_ISP_TYPE_CONTRAST, kSameStart),
      RouteImage<&CISP_Enhance::ImageProcess>(ZR_ISP_TYPE_LUT, kSameStart),
      RouteImage<&CISP_Enhance::ImageProcess>(ZR_ISP_TYPE_LCE, kSameStart),
      RouteTo<&CISP_Enhance::LUTGenProcess>(ZR_ISP_TYPE_LUT_GEN, ZR_ISP_PRC_LUT_GEN),
  };
  if (!pstParam && FindRoute(kRoutes, enPrcType)) {
    kLog.Error("[Enhance]%s pstParam is Null", OperationOf(ispType()).name);
  }
  return Dispatch(kRoutes, enPrcType, pstParam, nParamSize);
}

ZR_ISP_STATUS CISP_Enhance::ImageProcess(ImageProcParam& param) {
  if (const ZR_ISP_STATUS status = CheckBuffers(param)) return status;
  if (const ZR_ISP_STATUS status = ApplyParams()) return status;
  // Unless SetValue has loaded a table, the first request that can does.
  if (const ParamRecord* file = FindUnkeyed(kLutName);
      ispType() == ZR_ISP_TYPE_LUT && file && !lut_.IsLoaded()) {
    if (const ZR_ISP_STATUS status = LoadModuleFile(TextOf(file), lut_)) return status;
  }

  const uint32_t pixelType = param.enSrcPixelType;
  Request in{};
  if (const ZR_ISP_STATUS status =
          DescribeImage(pixelType, param.nWidth, param.nHeight, param.pSrcBuf, &in.source)) {
    kLog.Error("[Enhance]%s GetPixelType failed, enSrcPixelType[%x]", OperationOf(ispType()).name,
               pixelType);
    return status;
  }
  // Only LUT does without the parameter.
  const zrq::Region whole{0, 0, in.source.width, in.source.height};
  in.roi = RegionOf(in.source, ispType() == ZR_ISP_TYPE_LUT ? whole : zrq::Region{});
  Response out{in.source};
  out.destination.plane[0] = out.destination.planeAlt[0] = param.pDstBuf;

  const ZR_ISP_STATUS status =
      ispType() == ZR_ISP_TYPE_LUT ? RunLut(in, out, pixelType) : RunImage(in, out, pixelType);
  if (status == ZR_ISP_OK) ReportResult(param, pixelType, param.nWidth, param.nHeight);
  return status;
}

ZR_ISP_STATUS CISP_Enhance::CheckBuffers(ImageProcParam& param) const {
  const Operation& operation = OperationOf(ispType());
  if (!HasBuffers(param)) {
    kLog.Error("[Enhance]%s pstParam pSrcBuf or pDstBuf is Null", operation.name);
    return ZR_ISP_E_PARAMETER;
  }
  const uint64_t size = SourceSize(param);
  const auto refuse = [&](const char* field, uint32_t length) {
    kLog.Error(
        "[Enhance]%s%s failed, %s is not match with nNeedSize,%65senSrcPixelType[%x], %s[%d], nNeedSize[%d], nRet[%x]",
        operation.name, operation.sizeStep, field, "", param.enSrcPixelType, field, length,
        SaturateSize(size), ZR_ISP_E_BUFFER_SIZE);
    return ZR_ISP_E_BUFFER_SIZE;
  };
  if (param.nSrcBufLen < size) return refuse("nSrcBufLen", param.nSrcBufLen);
  if (CheckDestination(param, size) != ZR_ISP_OK) return refuse("nDstBufSize", param.nDstBufSize);
  return ZR_ISP_OK;
}

ZR_ISP_STATUS CISP_Enhance::RunImage(Request& in, Response& out, uint32_t enSrcPixelType) {
  if (ispType() == ZR_ISP_TYPE_LCE) {
    if (const ZR_ISP_STATUS status = UpdateLceTables(in, enSrcPixelType)) return status;
  }
  const Operation& operation = OperationOf(ispType());
  const Stopwatch stopwatch;
  if (const ZR_ISP_STATUS status = Call(operation.processType, in, out)) {
    kLog.Error("[Enhance]%s%s Process failed, enSrcPixelType[%x], nRet[%x]", operation.name,
               operation.runStep, enSrcPixelType, status);
    return status;
  }
  kLog.Success("[Enhance]%s%s Process success, enSrcPixelType[%x], cost[%f]", operation.name,
               operation.runStep, enSrcPixelType, stopwatch.Milliseconds());
  return ZR_ISP_OK;
}

ZR_ISP_STATUS CISP_Enhance::RunLut(const Request& image, Response& out, uint32_t enSrcPixelType) {
  ZRQISP_ENHANCE_LUTAPPLY_IN in{image.source, image.roi, lut_.data(), lut_.size(),
                                image.source.format};
  const Stopwatch stopwatch;
  if (const ZR_ISP_STATUS status = Call(kProcessLutApply, in, out)) {
    kLog.Error(
        "[Enhance]LUTApplyProcess Process failed, enSrcPixelType[%x], lut_data[%p], lut_len[%d], nRet[%x]",
        enSrcPixelType, in.table, in.bytes, status);
    return status;
  }
  kLog.Success(
      "[Enhance]LUTApplyProcess Process success, enSrcPixelType[%x], lut_data[%p], lut_len[%d], cost[%f]",
      enSrcPixelType, in.table, in.bytes, stopwatch.Milliseconds());
  return ZR_ISP_OK;
}

// After a new value, and for a region of another size.
ZR_ISP_STATUS CISP_Enhance::UpdateLceTables(Request& in, uint32_t enSrcPixelType) {
  bUpdateLceTables_ |= in.roi.width != lceRegion_.width || in.roi.height != lceRegion_.height;
  if (!bUpdateLceTables_) return ZR_ISP_OK;

  LceTableSizes sizes{};
  ZR_ISP_STATUS status =
      ZRQISP_ENHANCE_GetConfig(instance().handle(), kQueryLceSizes, &sizes, sizeof sizes);
  if (status != ZR_ISP_OK) {
    kLog.Error("[Enhance]LCEProcess Get LCE tables output size failed, nRet[%x]", status);
    return status;
  }
  if (ReserveTable("DistanceKernelBuf", sizes.nDistanceKernelLen, distanceKernel_) ||
      ReserveTable("LumDiffTableBuf", sizes.nLumDiffTableLen, lumDiffTable_) ||
      ReserveTable("TmCurveBuf", sizes.nTmCurveLen, tmCurve_)) {
    return ZR_ISP_E_RESOURCE;
  }

  ZRQISP_ENHANCE_LCEINIT_OUT out{.pDistanceKernelBuf = distanceKernel_.data(),
                                 .pLumDiffTableBuf = lumDiffTable_.data(),
                                 .pTmCurveBuf = tmCurve_.data()};
  const Stopwatch stopwatch;
  status = Call(kProcessLceInit, in, out);
  if (status != ZR_ISP_OK) {
    kLog.Error("[Enhance]LCEProcess LCE Init Process failed, enSrcPixelType[%x], nRet[%x]",
               enSrcPixelType, status);
    return status;
  }
  kLog.Success("[Enhance]LCEProcess LCE Init  Process success, enSrcPixelType[%x], cost[%f]",
               enSrcPixelType, stopwatch.Milliseconds());
  bUpdateLceTables_ = false;
  lceRegion_ = in.roi;
  return ZR_ISP_OK;
}

ZR_ISP_STATUS CISP_Enhance::LUTGenProcess(LutGenParam& param) {
  if (!param.pLutBuf) {
    kLog.Error("[Enhance]LUTGenProcess pstParam pSrcBuf or pDstBuf is Null");
    return ZR_ISP_E_PARAMETER;
  }
  ZRQISP_ENHANCE_LUTGEN_IN in{param.Gamma, param.Contrast, param.Lum};
  if (const ZR_ISP_STATUS status = GetPixelType(param.enPixelType, nullptr, nullptr, &in.format)) {
    kLog.Error("[Enhance]LUTGenProcess GetPixelType failed, enPixelType[%x]", param.enPixelType);
    return status;
  }

  // Without a table the library tells its size.
  ZRQISP_ENHANCE_LUTGEN_OUT out{};
  ZR_ISP_STATUS status = Call(kProcessLutGen, in, out);
  const Stopwatch stopwatch;
  if (status == zrq::kErrNullPointer) {
    if (param.nLutBufSize < out.bytes) {
      param.nLutLen = out.bytes;
      kLog.Error("[Enhance]LUTGenProcess nLutBufSize is too small, nLutBufSize[%d], NeedSize[%d]",
                 param.nLutBufSize, out.bytes);
      return ZR_ISP_E_BUFFER_SIZE;
    }
    out.table = param.pLutBuf;
    status = Call(kProcessLutGen, in, out);
  }
  if (status != ZR_ISP_OK) {
    kLog.Error("[Enhance]LUTGenProcess Process failed, nLutBufSize[%d], nRet[0x%x]",
               param.nLutBufSize, status);
    return status;
  }
  kLog.Success("[Enhance]LUTGenProcess Process success, nLutLen[%d], cost[%f]", out.bytes,
               stopwatch.Milliseconds());
  param.nLutLen = out.bytes;
  return ZR_ISP_OK;
}

}  // namespace zrisp
