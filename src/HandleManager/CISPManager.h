// What a handle is: one module or a pipeline, and a reference on the logger.

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "ZrISPControl.h"
#include "log/log.h"
#include "src/HandleManager/Pipeline.h"
#include "src/ISPControl/Base/ISP_Base.h"

namespace zrisp {

class CISPManager {
 public:
  CISPManager();
  CISPManager(const CISPManager&) = delete;
  CISPManager& operator=(const CISPManager&) = delete;

  // Called once. Whether it succeeds or not, Deinit has to follow.
  ZR_ISP_STATUS Init(const char* strCameraID, uint32_t enISPType, const InitInfo* pstInfo);
  // May run more than once.
  void Deinit();
  ZR_ISP_STATUS Process(uint32_t enPrcType, void* pstParam, uint32_t nParamSize);

  // Null for a pipeline, whose stages cannot be reached from outside.
  CISP_Base* module() const { return module_.get(); }

 private:
  void AcquireLogger();
  ZR_ISP_STATUS InitSingle(const char* strCameraID, uint32_t enISPType, const InitInfo& info);
  ZR_ISP_STATUS InitByType(uint32_t enISPType, const InitInfo& info);
  ZR_ISP_STATUS InitPipeline(const char* strCameraID, const InitInfo& info);
  ZR_ISP_STATUS InitByCameraPair(std::string_view pair, const InitInfo& info, std::string& file);
  void SetDeviceId(std::string_view id);

  char DevID_[64] = {};
  const LogSource log_;
  bool hasLogger_ = false;
  uint32_t enISPType_ = ZR_ISP_TYPE_PIPELINE;
  std::unique_ptr<CISP_Base> module_;
  Pipeline pipeline_;
};

}  // namespace zrisp
