// The module of the sixteen colour ISP types. ISP_ColorCorrect.cpp holds its life and its files,
// ImageHandlers.cpp the seven corrections, and CalibHandlers.cpp the calibrations and analyses.

#pragma once

#include <cstdint>
#include <initializer_list>

#include "algo/color/color.h"
#include "src/ISPControl/Base/AlgorithmModule.h"
#include "src/ISPControl/Base/LoadedFile.h"

namespace zrisp {

class CISP_ColorCorrect final : public AlgorithmModule {
 public:
  using AlgorithmModule::AlgorithmModule;
  ~CISP_ColorCorrect() override;

  ZR_ISP_STATUS Init(const InitInfo* pstInfo, const char* pcConfigFile) override;
  ZR_ISP_STATUS Process(uint32_t enPrcType, void* pstParam, uint32_t nParamSize) override;
  uint32_t GetVersion() override { return 0x048032E1; }

 private:
  static constexpr LogSource kLog{"..\\src\\ISPControl\\ColorCorrect\\ISP_ColorCorrect"};

  ZR_ISP_STATUS StoreValue(ParamRecord& record, const ParamRecord& updated) override;
  ZR_ISP_STATUS CreateInstance(int32_t threads) override;
  void DestroyInstance() override;
  ZR_ISP_STATUS SetAlgConfig(zrq::ZRQ_KEY_PARAM key) override;

  ZR_ISP_STATUS LoadNamedFile(const ParamRecord& record);

  // One timed and logged call of the library. A calibStatus that is not 0 afterwards is a failure.
  template <class In, class Out>
  ZR_ISP_STATUS Run(uint32_t processType, In in, Out& out, const int32_t& calibStatus = 0) {
    return Run(processType, &in, sizeof in, &out, sizeof out, calibStatus);
  }
  ZR_ISP_STATUS Run(uint32_t processType, void* in, uint32_t inSize, void* out, uint32_t outSize,
                    const int32_t& calibStatus);
  // The checks that Run's request makes before it reads its lists in full, so that only lists that
  // it will read are set aside. A failure is logged as Run logs it.
  template <class In, class Out>
  ZR_ISP_STATUS Check(uint32_t processType, In in, Out& out) {
    return Check(processType, &in, sizeof in, &out, sizeof out);
  }
  ZR_ISP_STATUS Check(uint32_t processType, void* in, uint32_t inSize, void* out, uint32_t outSize);
  static ZR_ISP_STATUS Failed(uint32_t processType, ZR_ISP_STATUS status);

  // An image handler is a list of steps that fill a job, of which the last sends it.
  struct Job;
  using Step = ZR_ISP_STATUS (CISP_ColorCorrect::*)(Job& job);
  ZR_ISP_STATUS Correct(ImageProcParam& param, const char* handler,
                        std::initializer_list<Step> steps);

  ZR_ISP_STATUS CCMCorrectProcess(ImageProcParam& param);
  ZR_ISP_STATUS CLUTCorrectProcess(ImageProcParam& param);
  ZR_ISP_STATUS SixAxisCorrectProcess(ImageProcParam& param);
  ZR_ISP_STATUS PurpleFringingCorrectProcess(ImageProcParam& param);
  ZR_ISP_STATUS WhiteBalanceProcess(ImageProcParam& param);
  ZR_ISP_STATUS GammaCorrect(ImageProcParam& param);
  ZR_ISP_STATUS ColorCorrectPipeline(ImageProcParam& param);

  ZR_ISP_STATUS SendKeys(Job& job);
  ZR_ISP_STATUS CheckMethodType(Job& job);
  ZR_ISP_STATUS GetGammaParam(Job& job);
  ZR_ISP_STATUS GetCLUTParam(Job& job);
  ZR_ISP_STATUS DescribeImages(Job& job);
  ZR_ISP_STATUS GetDepth(Job& job);
  ZR_ISP_STATUS GetMethod(Job& job);

  ZR_ISP_STATUS SendCCM(Job& job);
  ZR_ISP_STATUS SendCLUT(Job& job);
  ZR_ISP_STATUS SendSixAxis(Job& job);
  ZR_ISP_STATUS SendFringe(Job& job);
  ZR_ISP_STATUS SendWhiteBalance(Job& job);
  ZR_ISP_STATUS SendGamma(Job& job);
  ZR_ISP_STATUS SendPipeline(Job& job);

  zrq::color::ZRQ_COLOR_CCM GetMatrix(const char* type, const char* scale, const char* q) const;
  zrq::color::ZRQ_COLOR_CCM GetCCMParam() const;
  zrq::color::ZRQ_COLOR_CCM GetWBCCMParam() const;
  zrq::color::ZRQ_COLOR_SIXAXIS GetSixAxisParam() const;

  ZR_ISP_STATUS CCMCalibProcess(CcmCalibParam& param);
  ZR_ISP_STATUS CCMSaturationProcess(CcmSaturationParam& param);
  ZR_ISP_STATUS CLUTCalibProcess(ClutCalibParam& param);
  ZR_ISP_STATUS SixAxisCalibProcess(SixAxisCalibParam& param);
  ZR_ISP_STATUS WhiteBalanceCalib(WbCalibParam& param);
  ZR_ISP_STATUS ColorErrorCalculate(ColorErrorParam& param);
  ZR_ISP_STATUS ImgRGBStatistics(RgbStatisticsParam& param);
  ZR_ISP_STATUS ExposureTimeRecommendProcess(ExposureRecommendParam& param);
  ZR_ISP_STATUS ColorParamsMergeProcess(ColorParamsMergeParam& param);

  LoadedFile gammaCurve_;
  LoadedFile clut_;
};

}  // namespace zrisp
