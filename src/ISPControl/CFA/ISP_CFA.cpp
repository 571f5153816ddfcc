/*
 * Turns Bayer images into colour images of the same size through the ZRQCFA library, either by
 * demosaicing alone or with a noise curve as well. Init chooses the library module by ISP type,
 * and Process routes a request to one of two handlers. Both configure the library, then describe
 * and measure the buffers, then run. That order matters, because configuring refuses an output
 * index outside the table that the description step reads unchecked. The stored "DstPixelType",
 * not the caller's block, decides the output format.
 */
#include "src/ISPControl/CFA/ISP_CFA.h"

#include <iterator>
#include <optional>

#include "algo/cfa/cfa.h"
#include "src/ISPControl/Base/ImageRequest.h"

namespace zrisp {
namespace {

using namespace zrq::cfa;

constexpr LogSource kLog("..\\src\\ISPControl\\CFA\\ISP_CFA");

constexpr SetValueTexts kSetValueTexts = {
    Verbosity::kAlways,
    "[CFA]SetValue strKey[%s], value[%d], nRet[0x%08x]",
    "[CFA]SetValue strKey[%s], value[%f], nRet[0x%08x]",
    "[CFA]SetValue strKey[%s], value[%s], nRet[0x%08x]",
    "[CFA]SetValue strKey[%s], IntArrayLen[%d], nRet[0x%08x]",
    "[CFA]SetValue strKey[%s], IntArrayLen[%d], nRet[0x%08x]",
};

// The values of "DstPixelType": four forms with red first, then the same with blue first.
constexpr uint32_t kOutputForms = 4;
// The order carries meaning: index % 4 is the form and index / 4 the colour order. Index 6, for
// instance, is form 2 with blue first, BGR16. GetAlgrDataType relies on this split, so a new form
// must be added to both halves.
constexpr uint32_t kOutputTypes[2 * kOutputForms] = {
    ZR_PIXEL_RGB8, ZR_PIXEL_RGBA8, ZR_PIXEL_RGB16, ZR_PIXEL_RGBA16,
    ZR_PIXEL_BGR8, ZR_PIXEL_BGRA8, ZR_PIXEL_BGR16, ZR_PIXEL_BGRA16,
};

struct MosaicKeys {
  int32_t pattern;
  int32_t dataType;
};

// Empty for a source that is not Bayer, an output index past the table, or a pair that the table
// lacks. An 8-bit source with output 2 (RGB16) meets kNone, matches no other row and ends as
// empty.
std::optional<MosaicKeys> GetAlgrDataType(uint32_t enSrcPixelType, uint32_t output) {
  // By BayerPhase. For blue first, the library is told that red lies where blue does.
  constexpr int32_t kRedFirst[] = {kPatternGrbg, kPatternRggb, kPatternBggr, kPatternGbrg};
  // Swapping red and blue turns GRBG into GBRG, so a 10-bit GRBG source with output 4 (BGR8) gives
  // kPatternGbrg with kData10ToRgb8. The library's data types therefore need no forms with blue
  // first.
  constexpr int32_t kBlueFirst[] = {kPatternGbrg, kPatternBggr, kPatternRggb, kPatternGrbg};
  constexpr int32_t kNone = -1;
  constexpr struct {
    int bits;
    int32_t byForm[kOutputForms];
  } kDataTypes[] = {
      {8, {kData8ToRgb8, kData8ToRgba8, kNone, kNone}},
      {10, {kData10ToRgb8, kData10ToRgba8, kData10ToRgb16, kData10ToRgba16}},
      {12, {kData12ToRgb8, kData12ToRgba8, kData12ToRgb16, kData12ToRgba16}},
      {16, {kData16ToRgb8, kData16ToRgba8, kData16ToRgb16, kData16ToRgba16}},
  };

  const std::optional<zrq::FormatInfo> source = DescribePixelType(enSrcPixelType);
  if (!source || source->kind != zrq::FormatInfo::Kind::kBayer) return std::nullopt;
  // Guards the lookups below. A negative stored value arrives as a large unsigned number and is
  // refused here too.
  if (output >= std::size(kOutputTypes)) return std::nullopt;
  const int32_t* patterns = output < kOutputForms ? kRedFirst : kBlueFirst;
  for (const auto& [bits, byForm] : kDataTypes) {
    if (bits != source->bits || byForm[output % kOutputForms] == kNone) continue;
    return MosaicKeys{patterns[static_cast<int>(source->phase)], byForm[output % kOutputForms]};
  }
  return std::nullopt;
}

}  // namespace

// The instance is released here because a virtual call from the base class's destructor would no
// longer reach this class's DestroyInstance.
CISP_CFA::~CISP_CFA() {
  DestroyInstance();
  kLog.Info("[CFA]DeInit success");
}

ZR_ISP_STATUS CISP_CFA::Init(const InitInfo* pstInfo, const char* pcConfigFile) {
  if (const ZR_ISP_STATUS status = LoadParamList(pcConfigFile)) return status;
  const uint32_t nModuEnable = ispType() == ZR_ISP_TYPE_DDS ? kModuleDds : kModuleDemosaic;
  if (const ZR_ISP_STATUS status = InitInstance(*pstInfo, nModuEnable)) return status;
  kLog.Info("[CFA]CreateCFA success, ModuEnable[%d], Width[%d], height[%d], nThreadNum[%d]",
            nModuEnable, pstInfo->nWidth, pstInfo->nHeight, ThreadNum());
  return ZR_ISP_OK;
}

// The step tells how far creation got, which picks the message. A thread pool failure returns at
// once, while a failure in a later step drops the partly built instance first.
ZR_ISP_STATUS CISP_CFA::CreateInstance(int32_t threads) {
  const Creation creation = instance().Create(MakeCreateParam<ZRQCFA_CREATE_PARAM>(), threads,
                                              ZRQCFA_GetMemSize, ZRQCFA_Create);
  const ZR_ISP_STATUS status = creation.status;
  switch (creation.step) {
    using enum Creation::Step;
    case kDone: return status;
    case kThreadPool:
      kLog.Error("[CFA]CreateCFA ModuEnable[%d], nThreadNum[%d], nRet[0x%08x]", modules(), threads,
                 status);
      return status;
    case kMemoryQuery: kLog.Error("[CFA]ZRQCFA_GetMemSize failed, nRet[0x%08x]", status); break;
    case kAllocation: kLog.Error("[CFA]AllocMemTabV3 failed, nRet[0x%08x]", status); break;
    case kCreate: kLog.Error("[CFA]ZRQCFA_Create failed, nRet[0x%08x]", status); break;
  }
  DestroyInstance();
  return status;
}

void CISP_CFA::DestroyInstance() {
  instance().Reset();
  kLog.Info("[CFA]DestroyCFA success");
}

// Nothing is sent to the library here, nor is the range of "DstPixelType" checked. A bad index is
// stored and refused later by GetNeedSize or by Configure.
ZR_ISP_STATUS CISP_CFA::StoreValue(ParamRecord& record, const ParamRecord& updated) {
  if (record.IsNamed(kThreadNumName)) {
    return StoreThreadNum(record, updated, kLog, kSetValueTexts.integer);
  }
  record = updated;
  LogStoredValue(kLog, kSetValueTexts, record);
  return ZR_ISP_OK;
}

ZR_ISP_STATUS CISP_CFA::SetAlgConfig(zrq::ZRQ_KEY_PARAM key) {
  return ZRQCFA_SetConfig(instance().handle(), zrq::kConfigKey, &key, sizeof key);
}

ZR_ISP_STATUS CISP_CFA::GetNeedSize(uint32_t /*enPixelType*/, uint32_t nWidth, uint32_t nHeight,
                                    uint64_t* pNeedSize) {
  if (!pNeedSize) return ZR_ISP_E_PARAMETER;
  // The pixel type passed in has no say, since the output format follows from "DstPixelType"
  // alone. This check keeps the index below inside the table.
  if (DstPixelType() >= std::size(kOutputTypes)) return ZR_ISP_E_NOT_SUPPORTED;
  *pNeedSize = GetPixelSize(nWidth, nHeight, kOutputTypes[DstPixelType()]);
  return ZR_ISP_OK;
}

ZR_ISP_STATUS CISP_CFA::Process(uint32_t enPrcType, void* pstParam, uint32_t nParamSize) {
  static constexpr Route kRoutes[] = {
      RouteImage<&CISP_CFA::CFAProcess>(ZR_ISP_TYPE_CFA, Overlaps::kAny),
      RouteImage<&CISP_CFA::DDSProcess>(ZR_ISP_TYPE_DDS, Overlaps::kAny),
  };
  if (const ZR_ISP_STATUS status = Dispatch(kRoutes, enPrcType, pstParam, nParamSize)) {
    kLog.Error("[CFA]Process failed, enISPType[0x%08x], enPrcType[%d], nRet[0x%08x]", ispType(),
               enPrcType, status);
    return status;
  }
  kLog.Success("[CFA]Process success, enISPType[0x%08x], enPrcType[%d]", ispType(), enPrcType);
  return ZR_ISP_OK;
}

ZR_ISP_STATUS CISP_CFA::CFAProcess(ImageProcParam& param) {
  if (!HasBuffers(param)) {
    kLog.Error("[CFA]Invalid Param");
    return ZR_ISP_E_PARAMETER;
  }
  if (const ZR_ISP_STATUS status = Configure(param.enSrcPixelType, kLog)) return status;
  Images images;
  if (const ZR_ISP_STATUS status = DescribeImages(param, kLog, &images)) return status;
  return Run(kProcessDemosaic, &images.source, images, param);
}

ZR_ISP_STATUS CISP_CFA::DDSProcess(ImageProcParam& param) {
  if (!HasBuffers(param)) return ZR_ISP_E_PARAMETER;
  if (const ZR_ISP_STATUS status = LoadNoiseCurve()) return status;
  // With kNoLog, a failure in these shared steps leaves just the general message from Process,
  // whereas CFAProcess logs the details as well.
  if (const ZR_ISP_STATUS status = Configure(param.enSrcPixelType, kNoLog)) return status;
  Images images;
  if (const ZR_ISP_STATUS status = DescribeImages(param, kNoLog, &images)) return status;
  const ZRQCFA_DDS_IN in{.source = &images.source,
                         .curve = reinterpret_cast<const int32_t*>(noiseCurve_.data()),
                         .count = static_cast<uint32_t>(IntegerOf(FindUnkeyed("PointNum")))};
  return Run(kProcessDds, in, images, param);
}

// Once in the module's life. After a failure the next request tries again.
ZR_ISP_STATUS CISP_CFA::LoadNoiseCurve() {
  // A "NoiseCurve" name stored after a successful load therefore has no effect on this module.
  if (noiseCurve_.IsLoaded()) return ZR_ISP_OK;
  const char* name = TextOf(FindUnkeyed("NoiseCurve"));
  ZR_ISP_STATUS status = LoadModuleFile(name, noiseCurve_);
  // A file that is too short has already been taken over by noiseCurve_, so it is dropped again.
  // Otherwise IsLoaded would let the next request use it.
  if (status == ZR_ISP_OK && noiseCurve_.size() < kNoiseCurveEntries * sizeof(int32_t)) {
    noiseCurve_ = {};
    status = ZR_ISP_E_PARAMETER;
  }
  if (status != ZR_ISP_OK && status != ZR_ISP_E_RESOURCE) {
    kLog.Error("[CFA]Load Noise Curve file failed, pNoiseCurvePath[%s], nRet[0x%08x]", name,
               status);
  }
  return status;
}

// Tells the library how to read the source and what to make of it.
ZR_ISP_STATUS CISP_CFA::Configure(uint32_t enSrcPixelType, const LogSource& log) {
  const std::optional<MosaicKeys> keys = GetAlgrDataType(enSrcPixelType, DstPixelType());
  if (!keys) {
    log.Error("[CFA]GetAlgrDataType failed, enSrcPixelType[%x], nDstPixelType[%x], nRet[0x%08x]",
              enSrcPixelType, DstPixelType(), ZR_ISP_E_NOT_SUPPORTED);
    return ZR_ISP_E_NOT_SUPPORTED;
  }
  const zrq::ZRQ_KEY_PARAM own[] = {{kKeyPattern, keys->pattern}, {kKeyDataType, keys->dataType}};
  // If the second key fails, the library keeps the new pattern with its earlier data type. The
  // next request sends both keys again before it runs.
  for (const zrq::ZRQ_KEY_PARAM& key : own) {
    if (const ZR_ISP_STATUS status = SetAlgConfig(key)) {
      log.Error("[CFA]ZRQCFA_SetConfig failed, KeyIndex[%x], KeyValue[%d], nRet[0x%08x]",
                key.KeyIndex, key.KeyValue, status);
      return status;
    }
  }
  return ApplyParams(kKeyDataType);
}

// Checks the length of both buffers on the way. Configure has accepted both pixel types.
ZR_ISP_STATUS CISP_CFA::DescribeImages(ImageProcParam& param, const LogSource& log,
                                       Images* images) const {
  const uint32_t width = param.nWidth;
  const uint32_t height = param.nHeight;
  if (const ZR_ISP_STATUS status =
          DescribeImage(param.enSrcPixelType, width, height, param.pSrcBuf, &images->source)) {
    log.Error("[CFA]GetPixelType failed, enSrcPixelType[%x], nRet[0x%08x]", param.enSrcPixelType,
              status);
    return status;
  }
  // SourceSize gives 0 for an unknown pixel type, which would let every length pass, so this check
  // must stay behind the steps that refuse such types.
  if (param.nSrcBufLen < SourceSize(param)) {
    log.Error(
        "[CFA]nSrcBufLen is not correct, enSrcPixelType[%x], nSrcWidth[%d], nSrcHeight[%d], nSrcBufLen[%d], NeedSize[%d]",
        param.enSrcPixelType, width, height, param.nSrcBufLen, SaturateSize(SourceSize(param)));
    return ZR_ISP_E_BUFFER_SIZE;
  }

  // The output type is written to the block before the size check, so it is set along with the
  // needed length when the destination proves too small. The width and height follow only after a
  // successful run.
  const uint32_t outputType = param.enDstPixelType = kOutputTypes[DstPixelType()];
  if (const ZR_ISP_STATUS status =
          CheckDestination(param, GetPixelSize(width, height, outputType))) {
    log.Error(
        "[CFA]nDstBufLen is not correct, enDstPixelType[%x], nDstWidth[%d], nDstHeight[%d], nDstBufSize[%d], NeedSize[%d]",
        outputType, width, height, param.nDstBufSize, param.nDstLen);
    return status;
  }
  return DescribeImage(outputType, width, height, param.pDstBuf, &images->destination);
}

// The library receives the address and size of `in`. For demosaicing, In is a pointer to the
// source image, so the library gets a pointer to that pointer; for DDS it is the input structure
// itself. The output is passed as a pointer to a pointer in both cases.
template <class In>
ZR_ISP_STATUS CISP_CFA::Run(uint32_t processType, In in, Images& images, ImageProcParam& param) {
  zrq::ZRQ_IMAGE* out = &images.destination;
  // Timing starts at construction, so this stands right before the library call to keep other work
  // out of the cost.
  const Stopwatch stopwatch;
  if (const ZR_ISP_STATUS status =
          ZRQCFA_Process(instance().handle(), processType, &in, sizeof in, &out, sizeof out)) {
    kLog.Error(
        "ZRQCFA_Process failed, PrcType[%x], enSrcPixelType[%x], enDstPixelType[%x], nRet[0x%08x]",
        processType, param.enSrcPixelType, param.enDstPixelType, status);
    return status;
  }
  kLog.Success(
      "ZRQCFA_Process success, PrcType[%x], enSrcPixelType[%x], enDstPixelType[%x], cost[%f]",
      processType, param.enSrcPixelType, param.enDstPixelType, stopwatch.Milliseconds());
  ReportResult(param, param.enDstPixelType, param.nWidth, param.nHeight);
  return ZR_ISP_OK;
}

}  // namespace zrisp
