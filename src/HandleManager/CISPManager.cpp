/*
 * Turns the arguments of a new handle into either one processing module or a configured pipeline,
 * and then routes each Process call to it. Init takes the logger first so that later failures can
 * be reported, then branches on the type. enISPType_ starts as the pipeline type and changes only
 * when a single module is ready, so it also tells Process which of the two to use. Deinit gives up
 * the module, the pipeline and the logger reference.
 */
#include "src/HandleManager/CISPManager.h"

#include <mutex>
#include <utility>

#include "os/file.h"
#include "src/HandleManager/ModuleFactory.h"
#include "src/Tools/InnerTool.h"

namespace zrisp {
namespace {

constexpr char kSingleModuleDevice[] = "LocalConfig";
constexpr char kConfigFileName[] = "ZrISPConfig.xml";
constexpr int kLogLevelLimit = 4;

bool IsCameraPair(std::string_view id) {
  // A dot marks a file name, so "a;b" is a pair but "a;b.xml" is a path.
  return id.find(';') != id.npos && id.find('.') == id.npos;
}

std::string CameraConfigFile(std::string_view camera) {
  return std::string(kTuningFolder) + '\\' + std::string(camera) + '\\' + kConfigFileName;
}

}  // namespace

// log_ is built from DevID_ and pipeline_ from log_, so the class has to declare them in this
// order.
CISPManager::CISPManager() : log_("..\\src\\HandleManager\\CISPManager", DevID_), pipeline_(log_) {}

ZR_ISP_STATUS CISPManager::Init(const char* strCameraID, uint32_t enISPType,
                                const InitInfo* pstInfo) {
  AcquireLogger();
  if (!strCameraID) strCameraID = "";
  // `pstInfo` is followed unchecked; ZR_ISP_CreateHandle turns null away before this. An empty
  // camera id is an error only for a pipeline.
  if (enISPType != ZR_ISP_TYPE_PIPELINE) return InitSingle(strCameraID, enISPType, *pstInfo);
  return *strCameraID ? InitPipeline(strCameraID, *pstInfo) : ZR_ISP_E_PARAMETER;
}

// A handle works without a logger too.
void CISPManager::AcquireLogger() {
  const std::lock_guard lock(*g_csLog);
  // The flag records whether a reference was taken, so that Deinit gives back no more than that.
  hasLogger_ = LogInit(std::string(os::kWindowsDirectory) + "\\Temp") == ZR_ISP_OK;
  if (hasLogger_) LogSetLevelLimit(kLogLevelLimit);
}

ZR_ISP_STATUS CISPManager::InitSingle(const char* strCameraID, uint32_t enISPType,
                                      const InitInfo& info) {
  if (const ZR_ISP_STATUS status = InitByType(enISPType, info)) {
    // DevID_ is not set yet at this point, so the device name is supplied for this one message.
    log_.WithDevice(kSingleModuleDevice)
        .Error("Init failed, nRet[%x] strCameraID[%s], enISPType[0x%08x], nWidth[%d], nHeight[%d]",
               status, strCameraID, enISPType, info.nWidth, info.nHeight);
    return status;
  }
  SetDeviceId(kSingleModuleDevice);
  log_.Info("Init success, enISPType[0x%08x], nWidth[%d], nHeight[%d]", enISPType, info.nWidth,
            info.nHeight);
  return ZR_ISP_OK;
}

ZR_ISP_STATUS CISPManager::InitByType(uint32_t enISPType, const InitInfo& info) {
  std::unique_ptr<CISP_Base> module;
  if (const ZR_ISP_STATUS status = CreateModule(enISPType, &module)) return status;
  if (const ZR_ISP_STATUS status = module->Init(&info, nullptr)) return status;
  // The members change only after the module's own Init has succeeded. On an earlier return the
  // local pointer frees the module, and module_ stays null.
  module_ = std::move(module);
  enISPType_ = enISPType;
  return ZR_ISP_OK;
}

ZR_ISP_STATUS CISPManager::InitPipeline(const char* strCameraID, const InitInfo& info) {
  // Kept out here so that both messages below can name the configuration file that was tried. It
  // is still empty if a pair was rejected for its form.
  std::string file;
  ZR_ISP_STATUS status;
  if (IsCameraPair(strCameraID)) {
    status = InitByCameraPair(strCameraID, info, file);
  } else {
    file = strCameraID;
    if (!IsAbsolutePath(file)) file = GetDirectory(file) + '\\' + GetFileName(file);
    status = pipeline_.InitByConfig(&info, file.c_str());
  }

  if (status != ZR_ISP_OK) {
    log_.Error(
        "Init failed, nRet[%x] strCameraID[%s], enISPType[0x%08x], nWidth[%d], nHeight[%d], ConfigXML[%s]",
        status, strCameraID, enISPType_, info.nWidth, info.nHeight, file.c_str());
    return status;
  }
  log_.Info(
      "Init success strCameraID[%s], enISPType[0x%08x], nWidth[%d], nHeight[%d], ConfigXML[%s]",
      strCameraID, enISPType_, info.nWidth, info.nHeight, file.c_str());
  return ZR_ISP_OK;
}

// "model;serial": the camera's own folder comes first, then its model's. `file` is the last tried.
ZR_ISP_STATUS CISPManager::InitByCameraPair(std::string_view pair, const InitInfo& info,
                                            std::string& file) {
  // "cam;42" gives the model "cam" and, from index 4, the serial "42". IsCameraPair has made sure
  // of the semicolon, without which the second substr would throw.
  const std::string_view model = pair.substr(0, pair.find(';'));
  const std::string_view serial = pair.substr(model.size() + 1);
  // Each is the name of one folder, and must not lead out of the tuning folder.
  if (pair.find_first_of("\\/:") != pair.npos) return ZR_ISP_E_PARAMETER;
  // DevID_ has 64 bytes, so 63 characters are the most that fit with the terminator.
  if (model.size() >= sizeof DevID_ || serial.size() >= sizeof DevID_) return ZR_ISP_E_PARAMETER;

  file = CameraConfigFile(serial);
  ZR_ISP_STATUS status = pipeline_.InitByConfig(&info, file.c_str());
  // Any failure with the serial's file leads to the model's, not just a missing file. The status
  // returned is then that of the second attempt.
  if (status != ZR_ISP_OK) {
    file = CameraConfigFile(model);
    status = pipeline_.InitByConfig(&info, file.c_str());
  }
  SetDeviceId(serial);
  return status;
}

void CISPManager::SetDeviceId(std::string_view id) {
  // copy returns how many characters it wrote, at most 63, and that is the index of the
  // terminator.
  DevID_[id.copy(DevID_, sizeof DevID_ - 1)] = '\0';
}

void CISPManager::Deinit() {
  module_.reset();
  pipeline_.Clear();
  // exchange clears the flag as it reads it, so a second Deinit does not release the logger again.
  // That happens on every destroyed handle: Destroy calls Deinit, and so does
  // DestroyManagerHandle.
  if (std::exchange(hasLogger_, false)) LogRelease();
  log_.Info("Deinit success, enISPType[0x%08x]", enISPType_);
}

ZR_ISP_STATUS CISPManager::Process(uint32_t enPrcType, void* pstParam, uint32_t nParamSize) {
  if (!pstParam || nParamSize == 0) return ZR_ISP_E_PARAMETER;
  if (enISPType_ == ZR_ISP_TYPE_PIPELINE) {
    if (enPrcType != ZR_ISP_PRC_IMAGE) {
      log_.Error("Not support process type, enISPType[[0x%08x], enPrcType[0x%08x]", enISPType_,
                 enPrcType);
      return ZR_ISP_E_NOT_SUPPORTED;
    }
    // The size has to be tested before the cast below. A larger block is accepted, and only the
    // leading ImageProcParam is used.
    if (nParamSize < sizeof(ImageProcParam)) return ZR_ISP_E_PARAMETER;
    return pipeline_.Process(*static_cast<ImageProcParam*>(pstParam));
  }

  // Reached after Deinit has dropped a single module, since enISPType_ keeps its value.
  if (!module_) {
    log_.Error("Please create handle first");
    return ZR_ISP_E_NOT_CREATED;
  }
  if (const ZR_ISP_STATUS status = module_->Process(enPrcType, pstParam, nParamSize)) {
    log_.Error("Process failed, enPrcType[0x%08x]", enPrcType);
    return status;
  }
  log_.Success("Process success, enPrcType[0x%08x]", enPrcType);
  return ZR_ISP_OK;
}

}  // namespace zrisp
