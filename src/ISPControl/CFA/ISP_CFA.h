// The module of the ISP types CFA, which demosaics, and DDS, which also denoises under a noise
// curve.

#pragma once

#include <cstdint>

#include "algo/runtime/image.h"
#include "src/ISPControl/Base/AlgorithmModule.h"
#include "src/ISPControl/Base/LoadedFile.h"

namespace zrisp {

class CISP_CFA final : public AlgorithmModule {
 public:
  using AlgorithmModule::AlgorithmModule;
  ~CISP_CFA() override;

  ZR_ISP_STATUS Init(const InitInfo* pstInfo, const char* pcConfigFile) override;
  ZR_ISP_STATUS Process(uint32_t enPrcType, void* pstParam, uint32_t nParamSize) override;
  ZR_ISP_STATUS GetNeedSize(uint32_t enPixelType, uint32_t nWidth, uint32_t nHeight,
                            uint64_t* pNeedSize) override;
  uint32_t GetVersion() override { return 0x08E032E9; }

 private:
  struct Images {
    zrq::ZRQ_IMAGE source, destination;
  };

  ZR_ISP_STATUS StoreValue(ParamRecord& record, const ParamRecord& updated) override;
  ZR_ISP_STATUS CreateInstance(int32_t threads) override;
  void DestroyInstance() override;
  ZR_ISP_STATUS SetAlgConfig(zrq::ZRQ_KEY_PARAM key) override;

  ZR_ISP_STATUS CFAProcess(ImageProcParam& param);
  ZR_ISP_STATUS DDSProcess(ImageProcParam& param);

  ZR_ISP_STATUS LoadNoiseCurve();
  ZR_ISP_STATUS Configure(uint32_t enSrcPixelType, const LogSource& log);
  ZR_ISP_STATUS DescribeImages(ImageProcParam& param, const LogSource& log, Images* images) const;
  template <class In>
  ZR_ISP_STATUS Run(uint32_t processType, In in, Images& images, ImageProcParam& param);

  // An index into the table of output types, unless the caller has stored something else.
  uint32_t DstPixelType() const { return IntegerOf(FindUnkeyed("DstPixelType")); }

  LoadedFile noiseCurve_;
};

}  // namespace zrisp
