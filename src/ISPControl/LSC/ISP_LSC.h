// The module of the ISP types LSCCalib, which makes a lens-shading gain map, and LSC, which applies
// one. The library's instance serves one geometry, so it is made by the first request that needs
// it.

#pragma once

#include <cstdint>

#include "algo/lsc/lsc.h"
#include "src/ISPControl/Base/ISP_Base.h"
#include "src/ISPControl/Base/LoadedFile.h"
#include "src/Tools/Buffer.h"

namespace zrisp {

class CISP_LSC final : public CISP_Base {
 public:
  using CISP_Base::CISP_Base;
  ~CISP_LSC() override;

  ZR_ISP_STATUS Init(const InitInfo* pstInfo, const char* pcConfigFile) override;
  ZR_ISP_STATUS Process(uint32_t enPrcType, void* pstParam, uint32_t nParamSize) override;
  uint32_t GetVersion() override { return 0x08002A71; }

 private:
  // How far HaveInstance came, for the handler's log.
  struct Creation {
    enum class Step { kPixelType, kMemoryQuery, kAllocation, kCreate, kDone };

    Step step;
    ZR_ISP_STATUS status = ZR_ISP_OK;
    uint32_t bytes = 0;
  };

  ZR_ISP_STATUS StoreValue(ParamRecord& record, const ParamRecord& updated) override;

  ZR_ISP_STATUS LSCCalibProcess(LscCalibParam& param);
  ZR_ISP_STATUS LSCCorrectProcess(ImageProcParam& param);

  Creation HaveInstance(zrq::lsc::QEL_LSC_PARAM geometry, uint32_t enPixelType);
  ZR_ISP_STATUS HaveCalibrationInstance(const LscCalibParam& param);
  ZR_ISP_STATUS HaveCorrectionInstance(const ImageProcParam& param);
  ZR_ISP_STATUS ApplyParams();
  ZR_ISP_STATUS SetAlgConfig(zrq::ZRQ_KEY_PARAM key);
  ZR_ISP_STATUS GetLSCRunParam();

  Buffer memory_;
  void* handle_ = nullptr;
  zrq::lsc::QEL_LSC_PARAM geometry_{};  // What the instance was asked for.
  LoadedFile gainMap_;
};

}  // namespace zrisp
