// The stages that a configuration file names, each feeding its result to the next.

#pragma once

#include <memory>
#include <vector>

#include "ZrISPControl.h"
#include "log/log.h"
#include "src/ISPControl/Base/ISP_Base.h"
#include "src/Tools/Buffer.h"

namespace zrisp {

class Pipeline {
 public:
  // Its lines appear in the log as the manager's.
  explicit Pipeline(LogSource log) : log_(log) {}

  // A failure leaves no stage behind, so another file can be tried.
  ZR_ISP_STATUS InitByConfig(const InitInfo* pstInfo, const char* pcConfigFile);
  ZR_ISP_STATUS Process(ImageProcParam& param);
  void Clear() { stages_.clear(); }

 private:
  struct PipelineStage {
    std::unique_ptr<CISP_Base> module;
    Buffer result;  // Kept between requests. The last stage writes to the caller's buffer instead.
  };

  ZR_ISP_STATUS CreateStage(const char* name, const InitInfo* pstInfo, const char* pcConfigFile,
                            PipelineStage& stage) const;
  ZR_ISP_STATUS ProvideDestination(PipelineStage& stage, ImageProcParam& work,
                                   ImageProcParam& caller) const;

  LogSource log_;
  std::vector<PipelineStage> stages_;
};

}  // namespace zrisp
