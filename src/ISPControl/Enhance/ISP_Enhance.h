// The module of the ISP types Sharpen, Contrast, LUT and LCE, which enhance a region of an image,
// and LUTGen, which generates a tone table.

#pragma once

#include <cstdint>

#include "algo/enhance/enhance.h"
#include "src/ISPControl/Base/AlgorithmModule.h"
#include "src/ISPControl/Base/LoadedFile.h"
#include "src/Tools/Buffer.h"

namespace zrisp {

class CISP_Enhance final : public AlgorithmModule {
 public:
  using AlgorithmModule::AlgorithmModule;
  ~CISP_Enhance() override { DestroyInstance(); }

  ZR_ISP_STATUS Init(const InitInfo* pstInfo, const char* pcConfigFile) override;
  ZR_ISP_STATUS GetValue(const char* strKey, void* pstValue, uint32_t nValueSize) override;
  ZR_ISP_STATUS Process(uint32_t enPrcType, void* pstParam, uint32_t nParamSize) override;
  uint32_t GetVersion() override { return zrq::enhance::kVersion; }

 private:
  using Request = zrq::enhance::ZRQISP_ENHANCE_PROC_PARAM;
  using Response = zrq::enhance::ZRQISP_ENHANCE_PROC_OUT;

  ZR_ISP_STATUS StoreValue(ParamRecord& record, const ParamRecord& updated) override;
  ZR_ISP_STATUS CreateInstance(int32_t threads) override;
  void DestroyInstance() override;
  ZR_ISP_STATUS SetAlgConfig(zrq::ZRQ_KEY_PARAM key) override;

  ZR_ISP_STATUS ImageProcess(ImageProcParam& param);
  ZR_ISP_STATUS LUTGenProcess(LutGenParam& param);

  ZR_ISP_STATUS CheckBuffers(ImageProcParam& param) const;
  ZR_ISP_STATUS RunImage(Request& in, Response& out, uint32_t enSrcPixelType);
  ZR_ISP_STATUS RunLut(const Request& image, Response& out, uint32_t enSrcPixelType);
  ZR_ISP_STATUS LoadNamedLut(const ParamRecord& updated);
  ZR_ISP_STATUS UpdateLceTables(Request& in, uint32_t enSrcPixelType);

  template <class In, class Out>
  ZR_ISP_STATUS Call(uint32_t processType, In& in, Out& out) {
    return zrq::enhance::ZRQISP_ENHANCE_Process(instance().handle(), processType, &in, sizeof in,
                                                &out, sizeof out);
  }

  LoadedFile lut_;
  bool bUpdateLceTables_ = true;
  zrq::Region lceRegion_{};  // The one that the tables were last built for.
  // The library reports its tables into these.
  Buffer distanceKernel_, lumDiffTable_, tmCurve_;
};

}  // namespace zrisp
