// The module of the ISP type SuperBinning, which resamples an image or a region of it.

#pragma once

#include <cstdint>

#include "algo/superres/superres.h"
#include "src/ISPControl/Base/AlgorithmModule.h"

namespace zrisp {

class CISP_SuperBinning final : public AlgorithmModule {
 public:
  using AlgorithmModule::AlgorithmModule;
  ~CISP_SuperBinning() override { DestroyInstance(); }

  ZR_ISP_STATUS Init(const InitInfo* pstInfo, const char* pcConfigFile) override;
  ZR_ISP_STATUS SetValue(const char* strKey, const void* pstValue, uint32_t nValueSize) override;
  ZR_ISP_STATUS Process(uint32_t enPrcType, void* pstParam, uint32_t nParamSize) override;
  ZR_ISP_STATUS GetNeedSize(uint32_t enPixelType, uint32_t nWidth, uint32_t nHeight,
                            uint64_t* pNeedSize) override;
  uint32_t GetVersion() override { return 0x04402E8C; }

 private:
  ZR_ISP_STATUS StoreValue(ParamRecord& record, const ParamRecord& updated) override;
  ZR_ISP_STATUS CreateInstance(int32_t threads) override;
  void DestroyInstance() override;
  ZR_ISP_STATUS SetAlgConfig(zrq::ZRQ_KEY_PARAM key) override;

  ZR_ISP_STATUS SuperBinningProcess(ImageProcParam& param);
  ZR_ISP_STATUS CheckRequest(ImageProcParam& param);
  ZR_ISP_STATUS Resample(ImageProcParam& param);

  // What the library has been told. A configuration file can make it differ from "Scale".
  uint32_t sentScale_ = zrq::superres::kUnitScale;
};

}  // namespace zrisp
