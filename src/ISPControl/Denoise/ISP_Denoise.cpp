/*
 * Manages the denoise library's instance for three ISP types and keeps the parameters it works
 * with. Init loads the parameter list and hands InitInstance a mask of modules; Process then sends
 * each request through a route table to its handler. A noise profile or noise curve is read into
 * its LoadedFile as soon as its name is set, and the name is kept only if that worked. IsBayer and
 * FindCurves are stateless helpers that interpret a pixel type and a buffer of curves.
 */
#include "src/ISPControl/Denoise/ISP_Denoise.h"

#include "src/Tools/PixelFormat.h"

namespace zrisp {
namespace {

using namespace zrq::denoise;

// One text for each stage of creation: thread pool, memory size, allocation, create call. Their
// arguments differ in number and meaning, so the order must not change.
constexpr CreationTexts kCreationTexts = {
    "[Denoise]CreateThreadHandle nThreadNum[%d], nRet[%x]",
    "[Denoise]ZRQISP_DENOISE_GetMemSize nWidth[%d], nHeight[%d], nModuEnable[%x], nRet[%x]",
    "[Denoise]AllocMemTabV3 size[%d], nRet[%x]",
    "[Denoise]ZRQISP_DENOISE_Create failed nWidth[%d], nHeight[%d], nModuEnable[%x], size[%d], nRet[%x]",
};

constexpr SetValueTexts kSetValueTexts = {
    Verbosity::kDetail,
    "[Denoise]SetValue Key[%s], Value[%d]",
    "[Denoise]SetValue Key[%s], Value[%f]",
    "[Denoise]SetValue Key[%s], Value[%s]",
    "[Denoise]SetValue Key[%s], IntArrayLen[%d]",
    "[Denoise]SetValue Key[%s], FloatArrayLen[%d]",
};

// Estimation and spatial denoising each need a Bayer and a mono module. A result of 0 makes Init
// answer ZR_ISP_E_PARAMETER, where the colour module answers ZR_ISP_E_NOT_SUPPORTED.
uint32_t ModulesOf(uint32_t enISPType) {
  switch (enISPType) {
    case ZR_ISP_TYPE_NOISE_ESTIMATE: return kModuleBayerEstimation | kModuleMonoEstimation;
    case ZR_ISP_TYPE_NOISE_PROFILE_TRANS: return kModuleConversions;
    case ZR_ISP_TYPE_SPATIAL_DENOISE: return kModuleBayerSpatial | kModuleMonoSpatial;
    default: return 0;
  }
}

}  // namespace

// Called from this class because the base destructor could no longer reach the override.
CISP_Denoise::~CISP_Denoise() { DestroyInstance(); }

ZR_ISP_STATUS CISP_Denoise::Init(const InitInfo* pstInfo, const char* pcConfigFile) {
  if (const ZR_ISP_STATUS status = LoadParamList(pcConfigFile)) return status;
  const uint32_t nModuEnable = ModulesOf(ispType());
  return nModuEnable != 0 ? InitInstance(*pstInfo, nModuEnable) : ZR_ISP_E_PARAMETER;
}

ZR_ISP_STATUS CISP_Denoise::CreateInstance(int32_t threads) {
  const Creation creation =
      instance().Create(MakeCreateParam<ZRQISP_DENOISE_CREATE_PARAM>(), threads,
                        ZRQISP_DENOISE_GetMemSize, ZRQISP_DENOISE_Create);
  // LogCreation passes the status of the creation on, so a failure at any stage ends here and the
  // success line is not written.
  if (const ZR_ISP_STATUS status = LogCreation(creation, kLog, kCreationTexts)) return status;
  kLog.Success("[Denoise]CreatDenoise success nWidth[%d], nHeight[%d], nModuEnable[%x], nRet[%x]",
               info().nWidth, info().nHeight, modules(), ZR_ISP_OK);
  return ZR_ISP_OK;
}

void CISP_Denoise::DestroyInstance() {
  // Without an instance there is nothing to release or log, so a repeated call, such as the
  // destructor's after an earlier release, stays silent.
  if (!instance().handle()) return;
  instance().Reset();
  kLog.Info("[Denoise]DestoryDenoise success");
}

ZR_ISP_STATUS CISP_Denoise::GetValue(const char* strKey, void* pstValue, uint32_t nValueSize) {
  // This adds only a log line. The base method is called in either case and decides what the
  // caller gets.
  if (!HasKeyAndValue(strKey, pstValue)) kLog.Error("[Denoise]GetValue Param error");
  return AlgorithmModule::GetValue(strKey, pstValue, nValueSize);
}

// The thread count and the two file names have their own paths, which return before the plain
// assignment below. Any other value is stored first and then logged from the record.
ZR_ISP_STATUS CISP_Denoise::StoreValue(ParamRecord& record, const ParamRecord& updated) {
  if (record.IsNamed(kThreadNumName)) {
    return StoreThreadNum(record, updated, kLog, "[Denoise]SetValue Key[%s], Value[%d], nRet[%x]");
  }
  if (record.IsNamed(kProfileName)) {
    return StoreFileName(record, updated, noiseProfile_,
                         "[Denoise]Malloc NoiseProfileBuffer failed, NeedLen[%d]");
  }
  if (record.IsNamed(kCurveName)) {
    return StoreFileName(record, updated, noiseCurve_,
                         "[Denoise]Malloc NoiseCurveBuffer failed, NeedLen[%d]");
  }
  record = updated;
  LogStoredValue(kLog, kSetValueTexts, record);
  return ZR_ISP_OK;
}

// The file is read at once. What is in it is for a request to judge.
ZR_ISP_STATUS CISP_Denoise::StoreFileName(ParamRecord& record, const ParamRecord& updated,
                                          LoadedFile& file, LogFormat<uint32_t> noMemory) {
  // The file is loaded before the record is touched: if the new name cannot be read, the record
  // keeps the old one and the caller gets the status of the load.
  const ZR_ISP_STATUS status = LoadModuleFile(TextOf(&updated), file);
  if (status == ZR_ISP_E_RESOURCE) {
    kLog.Error(noMemory, file.neededSize());
    return status;
  }
  kLog.Info(kSetValueTexts.string, updated.szName, TextOf(&updated), status);
  if (status == ZR_ISP_OK) record = updated;
  return status;
}

ZR_ISP_STATUS CISP_Denoise::SetAlgConfig(zrq::ZRQ_KEY_PARAM key) {
  // The library's status is returned unchanged, so whoever sends the keys can stop at the first
  // one refused.
  if (const ZR_ISP_STATUS status =
          ZRQISP_DENOISE_SetConfig(instance().handle(), zrq::kConfigKey, &key, sizeof key)) {
    kLog.Error("[Denoise]ZRQISP_DENOISE_SetConfig failed, nParamIndex[%x], nValue[%d], nRet[%x]",
               key.KeyIndex, key.KeyValue, status);
    return status;
  }
  kLog.Detail("[Denoise]ZRQISP_DENOISE_SetConfig success, nParamIndex[%x], nValue[%d]",
              key.KeyIndex, key.KeyValue);
  return ZR_ISP_OK;
}

ZR_ISP_STATUS CISP_Denoise::Process(uint32_t enPrcType, void* pstParam, uint32_t nParamSize) {
  using Self = CISP_Denoise;
  constexpr uint32_t kEstimation = ZR_ISP_TYPE_NOISE_ESTIMATE;
  constexpr uint32_t kTools = ZR_ISP_TYPE_NOISE_PROFILE_TRANS;
  // Parsing a profile is offered under two ISP types and so has two entries with the same handler.
  // Spatial denoising is an image route and names no process code.
  static constexpr Route kRoutes[] = {
      RouteTo<&Self::NoiseEstInitProcess>(kEstimation, ZR_ISP_PRC_NOISE_ESTIMATE_INIT),
      RouteTo<&Self::NoiseEstProcess>(kEstimation, ZR_ISP_PRC_NOISE_ESTIMATE),
      RouteTo<&Self::NoiseProfileParseProcess>(kEstimation, ZR_ISP_PRC_NOISE_PROFILE_PARSE),
      RouteTo<&Self::NoiseProfileParseProcess>(kTools, ZR_ISP_PRC_NOISE_PROFILE_PARSE),
      RouteTo<&Self::NoiseProfileTransProcess>(kTools, ZR_ISP_PRC_NOISE_PROFILE_TRANS),
      RouteTo<&Self::Curve2ProfileProcess>(kTools, ZR_ISP_PRC_CURVE_TO_PROFILE),
      RouteImage<&Self::SpatialDenoiseProcess>(ZR_ISP_TYPE_SPATIAL_DENOISE, Overlaps::kAny),
  };
  // This lookup serves only the log. Dispatch runs whether or not a route was found, and its
  // status is what the caller sees.
  if (!FindRoute(kRoutes, enPrcType)) {
    kLog.Error("[Denoise]Process failed, enPrcType[%x] not support", enPrcType);
  }
  return Dispatch(kRoutes, enPrcType, pstParam, nParamSize);
}

bool CISP_Denoise::IsBayer(uint32_t enPixelType) {
  const std::optional<zrq::FormatInfo> info = DescribePixelType(enPixelType);
  // A pixel type without a description counts as not Bayer.
  return info && info->kind == zrq::FormatInfo::Kind::kBayer;
}

bool CISP_Denoise::FindCurves(uint32_t enPixelType, const void* buffer, uint32_t length,
                              const void* (&curves)[3]) {
  // RGB8 has one curve per channel, the other types a single one. A buffer of two curves is thus
  // too short for RGB8 but long enough for the rest, and extra bytes at the end are ignored.
  const size_t count = enPixelType == ZR_PIXEL_RGB8 ? std::size(curves) : 1;
  if (length < count * sizeof(ZrqNoiseCurve)) return false;
  for (size_t i = 0; i < count; ++i) {
    // The pointers lead into the caller's buffer, which must outlive them. With a single curve,
    // the second and third entries are left as they were.
    curves[i] = static_cast<const uint8_t*>(buffer) + i * sizeof(ZrqNoiseCurve);
  }
  return true;
}

}  // namespace zrisp
