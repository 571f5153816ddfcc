/*
 * Runs the colour library for a single ISP type per object. Init reads the parameter list, turns
 * the type into a mask of library modules and hands that to InitInstance. Process picks a handler
 * from a table, and the handlers reach the library through Run, which logs and times the call and
 * gives back its status. The gamma curve and the CLUT lattice live in two members that StoreValue
 * fills here and that the image handlers read and can also fill, so both paths share the same
 * buffers.
 */
#include "src/ISPControl/ColorCorrect/ISP_ColorCorrect.h"

#include "src/ISPControl/Base/ImageRequest.h"

namespace zrisp {
namespace {

using namespace zrq::color;

constexpr int32_t kWbPatches = 24;

// The formats are matched by position: integer, float, string, integer array, float array. For
// arrays only the length is logged. The thread count and the two file names do not use these
// texts, since StoreValue logs them on other paths.
constexpr SetValueTexts kSetValueTexts = {
    Verbosity::kDetail,
    "[ColorCorrect]SetValue Key[%s], Value[%d]",
    "[ColorCorrect]SetValue Key[%s], Value[%f]",
    "[ColorCorrect]SetValue Key[%s], Value[%s]",
    "[ColorCorrect]SetValue Key[%s], IntArrayLen[%d]",
    "[ColorCorrect]SetValue Key[%s], FloatArrayLen[%d]",
};

// The library's modules that an ISP type needs; none for a type of another module.
uint32_t ModulesOf(uint32_t enISPType) {
  switch (enISPType) {
    case ZR_ISP_TYPE_CCM_CALIB: return kModuleCcmCalib;
    case ZR_ISP_TYPE_CLUT_CALIB: return kModuleClutCalib;
    case ZR_ISP_TYPE_CCM_SATURATION: return kModuleCcmSaturation;
    case ZR_ISP_TYPE_SIX_AXIS_CALIB: return kModuleSixAxisCalib;
    case ZR_ISP_TYPE_WHITE_BALANCE_CALIB: return kModuleWbCalib;
    case ZR_ISP_TYPE_COLOR_ERROR: return kModuleColorError;
    case ZR_ISP_TYPE_RGB_STATISTICS: return kModuleStatistics;
    case ZR_ISP_TYPE_COLOR_PARAMS_MERGE: return kModuleMerge;
    case ZR_ISP_TYPE_EXPOSURE_RECOMMEND: return kModuleExposure;
    case ZR_ISP_TYPE_CCM: return kModuleCcm;
    // Two modules, because the "Method" parameter chooses between calculation and lookup for each
    // request, long after the instance was created with this mask. The six-axis type below needs
    // its pair for the same reason.
    case ZR_ISP_TYPE_CLUT: return kModuleClutCalc | kModuleClutLookup;
    case ZR_ISP_TYPE_SIX_AXIS: return kModuleSixAxisCalc | kModuleSixAxisLookup;
    case ZR_ISP_TYPE_PURPLE_FRINGING: return kModuleFringe;
    case ZR_ISP_TYPE_WHITE_BALANCE: return kModuleWb;
    case ZR_ISP_TYPE_GAMMA: return kModuleGamma;
    case ZR_ISP_TYPE_COLOR_PIPELINE: return kAllModules;
    // Init reads 0 as "not a colour type" and refuses it, so a new type needs a case here as well
    // as a route in Process.
    default: return 0;
  }
}

}  // namespace

// The call has to be made here: once the base destructor runs, a virtual call no longer reaches
// this class's DestroyInstance.
CISP_ColorCorrect::~CISP_ColorCorrect() {
  DestroyInstance();
  kLog.Info("DestoryColorCorrect success");
}

ZR_ISP_STATUS CISP_ColorCorrect::Init(const InitInfo* pstInfo, const char* pcConfigFile) {
  // The parameter list comes first, so a bad configuration file is reported even when the type is
  // unsupported too.
  if (const ZR_ISP_STATUS status = LoadParamList(pcConfigFile)) return status;
  const uint32_t nModuEnable = ModulesOf(ispType());
  if (nModuEnable == 0) return ZR_ISP_E_NOT_SUPPORTED;
  const ZR_ISP_STATUS status = InitInstance(*pstInfo, nModuEnable);
  // Written whether or not InitInstance succeeded; nRet tells the two apart.
  kLog.Info(
      "[ColorCorrect]CreateColorCorrect enISPType[0x%08x], nWidth[%d], nHeight[%d], nThreadNum[%d], nRet[0x%08x]",
      ispType(), pstInfo->nWidth, pstInfo->nHeight, ThreadNum(), status);
  return status;
}

// Create receives the size query and the create function of the library, and reports how far it
// got in creation.step. That step, not the status, chooses the log text below.
ZR_ISP_STATUS CISP_ColorCorrect::CreateInstance(int32_t threads) {
  auto param = MakeCreateParam<ZRQISP_COLOR_CREATE_PARAM>();
  param.nMaxPatchesNum = kMaxPatches;
  param.nMaxClutSize = kMaxCalibClutSize;
  param.nWbPatchesNum = kWbPatches;
  const Creation creation =
      instance().Create(param, threads, ZRQISP_COLOR_GetMemSize, ZRQISP_COLOR_Create);
  const ZR_ISP_STATUS status = creation.status;

  using enum Creation::Step;
  // A failed thread pool leaves before the line that logs the thread count, and it is the one
  // logged failure that does not go through DestroyInstance.
  if (creation.step == kThreadPool) {
    kLog.Error("[ColorCorrect]CreateThreadHandle failed, nThreadNum[%d], nRet[%x]", threads,
               status);
    return status;
  }
  kLog.Info("[ColorCorrect]CreateThreadHandle nThreadNum[%d]", creation.threads);
  switch (creation.step) {
    case kMemoryQuery:
      kLog.Error("[ColorCorrect]ZRQISP_COLOR_GetMemSize failed, nRet[%x]", status);
      break;
    case kAllocation: kLog.Error("[ColorCorrect]AllocMemTabV3 failed, nRet[%x]", status); break;
    case kCreate: kLog.Error("[ColorCorrect]ZRQISP_COLOR_Create failed, nRet[%x]", status); break;
    // Success ends here, so the cleanup after the switch is reached only from the three failures
    // above.
    default: return status;
  }
  DestroyInstance();
  return status;
}

// There is no test for an existing instance, so the line is logged on each call. After a failed
// creation the destructor calls this a second time, so Reset must accept an instance that is
// already empty.
void CISP_ColorCorrect::DestroyInstance() {
  instance().Reset();
  kLog.Info("[ColorCorrect]DestoryColorCorrect success");
}

// Takes over a new value from SetValue. The record is overwritten last, so a file that fails to
// load leaves the old name in place and its status goes to the caller.
ZR_ISP_STATUS CISP_ColorCorrect::StoreValue(ParamRecord& record, const ParamRecord& updated) {
  if (record.IsNamed(kThreadNumName)) {
    return StoreThreadNum(record, updated, kLog,
                          "[ColorCorrect]SetValue Key[%s], Value[%d], nRet[0x%x]");
  }
  if (record.IsNamed("GammaCurve") || record.IsNamed("CLUT")) {
    if (const ZR_ISP_STATUS status = LoadNamedFile(updated)) return status;
  } else {
    // File names are left out here because LoadNamedFile writes its own log line for them.
    LogStoredValue(kLog, kSetValueTexts, updated);
  }
  record = updated;
  return ZR_ISP_OK;
}

// For "GammaCurve" and "CLUT", which take a name only if its file loads.
ZR_ISP_STATUS CISP_ColorCorrect::LoadNamedFile(const ParamRecord& record) {
  // StoreValue lets just two names through, so whatever is not "CLUT" is the gamma curve.
  const bool isClut = record.IsNamed("CLUT");
  const char* kind = isClut ? "CLUT" : "Gamma";
  LoadedFile& file = isClut ? clut_ : gammaCurve_;
  const ZR_ISP_STATUS status = LoadModuleFile(TextOf(&record), file);
  // Lack of memory gets its own text with the size that was needed. Other results share the line
  // below, and the caller learns from the returned status whether the load worked.
  if (status == ZR_ISP_E_RESOURCE) {
    kLog.Error("[ColorCorrect]Malloc %s buffer failed, NeedSize[%d]", kind, file.neededSize());
  } else {
    kLog.Info("[ColorCorrect]Load %s file[%s], Len[%d]", kind, TextOf(&record), file.size());
  }
  return status;
}

ZR_ISP_STATUS CISP_ColorCorrect::SetAlgConfig(zrq::ZRQ_KEY_PARAM key) {
  // The library takes a pointer and a size, so the by-value parameter serves as the buffer for the
  // call.
  if (const ZR_ISP_STATUS status =
          ZRQISP_COLOR_SetConfig(instance().handle(), zrq::kConfigKey, &key, sizeof key)) {
    kLog.Error("[ColorCorrect]ZRQISP_COLOR_SetConfig index[%x], value[%d], nRet[%x]", key.KeyIndex,
               key.KeyValue, status);
    return status;
  }
  kLog.Detail("[ColorCorrect]ZRQISP_COLOR_SetConfig success, index[%x], value[%d]", key.KeyIndex,
              key.KeyValue);
  return ZR_ISP_OK;
}

ZR_ISP_STATUS CISP_ColorCorrect::Process(uint32_t enPrcType, void* pstParam, uint32_t nParamSize) {
  using Self = CISP_ColorCorrect;
  using enum Overlaps;
  // The image routes name an ISP type only, while the calibration and analysis routes also name
  // the process code they answer to. Each type that ModulesOf knows has one entry.
  static constexpr Route kRoutes[] = {
      RouteImage<&Self::CCMCorrectProcess>(ZR_ISP_TYPE_CCM, kSameStart),
      RouteImage<&Self::CLUTCorrectProcess>(ZR_ISP_TYPE_CLUT, kSameStart),
      RouteImage<&Self::SixAxisCorrectProcess>(ZR_ISP_TYPE_SIX_AXIS, kSameStart),
      RouteImage<&Self::PurpleFringingCorrectProcess>(ZR_ISP_TYPE_PURPLE_FRINGING, kSameStart),
      RouteImage<&Self::WhiteBalanceProcess>(ZR_ISP_TYPE_WHITE_BALANCE, kSameStart),
      RouteImage<&Self::GammaCorrect>(ZR_ISP_TYPE_GAMMA, kSameStart),
      RouteImage<&Self::ColorCorrectPipeline>(ZR_ISP_TYPE_COLOR_PIPELINE, kSameStart),
      RouteTo<&Self::CCMCalibProcess>(ZR_ISP_TYPE_CCM_CALIB, ZR_ISP_PRC_CCM_CALIB),
      RouteTo<&Self::CCMSaturationProcess>(ZR_ISP_TYPE_CCM_SATURATION, ZR_ISP_PRC_CCM_SATURATION),
      RouteTo<&Self::CLUTCalibProcess>(ZR_ISP_TYPE_CLUT_CALIB, ZR_ISP_PRC_CLUT_CALIB),
      RouteTo<&Self::SixAxisCalibProcess>(ZR_ISP_TYPE_SIX_AXIS_CALIB, ZR_ISP_PRC_SIX_AXIS_CALIB),
      RouteTo<&Self::WhiteBalanceCalib>(ZR_ISP_TYPE_WHITE_BALANCE_CALIB,
                                        ZR_ISP_PRC_WHITE_BALANCE_CALIB),
      RouteTo<&Self::ColorErrorCalculate>(ZR_ISP_TYPE_COLOR_ERROR, ZR_ISP_PRC_COLOR_ERROR),
      RouteTo<&Self::ImgRGBStatistics>(ZR_ISP_TYPE_RGB_STATISTICS, ZR_ISP_PRC_RGB_STATISTICS),
      RouteTo<&Self::ColorParamsMergeProcess>(ZR_ISP_TYPE_COLOR_PARAMS_MERGE,
                                              ZR_ISP_PRC_COLOR_PARAMS_MERGE),
      RouteTo<&Self::ExposureTimeRecommendProcess>(ZR_ISP_TYPE_EXPOSURE_RECOMMEND,
                                                   ZR_ISP_PRC_EXPOSURE_RECOMMEND),
  };
  return Dispatch(kRoutes, enPrcType, pstParam, nParamSize);
}

// calibStatus is a reference because a caller can bind it to a field that the library fills during
// the call. Passed by value, it would still hold what was there before. Callers that give none get
// the default 0, which skips the calibration test.
ZR_ISP_STATUS CISP_ColorCorrect::Run(uint32_t processType, void* in, uint32_t inSize, void* out,
                                     uint32_t outSize, const int32_t& calibStatus) {
  const Stopwatch stopwatch;
  if (const ZR_ISP_STATUS status =
          ZRQISP_COLOR_Process(instance().handle(), processType, in, inSize, out, outSize)) {
    return Failed(processType, status);
  }
  // The library call itself succeeded here, so the log shows ZR_ISP_OK beside the calibration
  // code, and the caller gets ZR_ISP_E_CALIBRATION instead of the raw code.
  if (calibStatus != 0) {
    kLog.Error("ZRQISP_COLOR_Process failed, PrcType[%x], nRet[0x%08x], CalibStatus error[%d]",
               processType, ZR_ISP_OK, calibStatus);
    return ZR_ISP_E_CALIBRATION;
  }
  kLog.Success("ZRQISP_COLOR_Process success, PrcType[%x], cost[%f]", processType,
               stopwatch.Milliseconds());
  return ZR_ISP_OK;
}

ZR_ISP_STATUS CISP_ColorCorrect::Check(uint32_t processType, void* in, uint32_t inSize, void* out,
                                       uint32_t outSize) {
  const ZR_ISP_STATUS status =
      ZRQISP_COLOR_Check(instance().handle(), processType, in, inSize, out, outSize);
  // Success is not logged, so a Check followed by a Run leaves one success line, the one with the
  // time.
  return status ? Failed(processType, status) : ZR_ISP_OK;
}

// Hands back the status it was given, so that a caller can log and return in one statement.
ZR_ISP_STATUS CISP_ColorCorrect::Failed(uint32_t processType, ZR_ISP_STATUS status) {
  kLog.Error("ZRQISP_COLOR_Process failed, PrcType[%x], nRet[0x%08x]", processType, status);
  return status;
}

}  // namespace zrisp
