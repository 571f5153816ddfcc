// The module of three ISP types: noise estimation, the tools for noise profiles, and spatial
// denoising under a profile or a curve. ISP_Denoise.cpp has its life and its parameters, and the
// two files beside it the handlers.

#pragma once

#include <cstdint>

#include "algo/denoise/denoise.h"
#include "src/ISPControl/Base/AlgorithmModule.h"
#include "src/ISPControl/Base/LoadedFile.h"

namespace zrisp {

class CISP_Denoise final : public AlgorithmModule {
 public:
  using AlgorithmModule::AlgorithmModule;
  ~CISP_Denoise() override;

  ZR_ISP_STATUS Init(const InitInfo* pstInfo, const char* pcConfigFile) override;
  ZR_ISP_STATUS GetValue(const char* strKey, void* pstValue, uint32_t nValueSize) override;
  ZR_ISP_STATUS Process(uint32_t enPrcType, void* pstParam, uint32_t nParamSize) override;
  uint32_t GetVersion() override { return zrq::denoise::kVersion; }

 private:
  static constexpr LogSource kLog{"..\\src\\ISPControl\\Denoise\\ISP_Denoise"};
  static constexpr char kProfileName[] = "NoiseProfile";
  static constexpr char kCurveName[] = "NoiseCurve";

  ZR_ISP_STATUS StoreValue(ParamRecord& record, const ParamRecord& updated) override;
  ZR_ISP_STATUS CreateInstance(int32_t threads) override;
  void DestroyInstance() override;
  ZR_ISP_STATUS SetAlgConfig(zrq::ZRQ_KEY_PARAM key) override;
  ZR_ISP_STATUS StoreFileName(ParamRecord& record, const ParamRecord& updated, LoadedFile& file,
                              LogFormat<uint32_t> noMemory);

  ZR_ISP_STATUS NoiseEstInitProcess(NoiseEstInitParam& param);
  ZR_ISP_STATUS NoiseEstProcess(NoiseEstParam& param);
  ZR_ISP_STATUS CheckProfileBuffers(NoiseEstParam& param, uint32_t format);
  ZR_ISP_STATUS NoiseProfileParseProcess(NoiseProfileParseParam& param);
  ZR_ISP_STATUS NoiseProfileTransProcess(NoiseProfileTransParam& param);
  ZR_ISP_STATUS Curve2ProfileProcess(Curve2ProfileParam& param);

  ZR_ISP_STATUS SpatialDenoiseProcess(ImageProcParam& param);
  ZR_ISP_STATUS CheckImageBuffers(ImageProcParam& param);
  ZR_ISP_STATUS LoadSpatialDenoiseFiles(int32_t spatialType);
  ZR_ISP_STATUS DenoiseUnderProfile(uint32_t enPixelType, const zrq::ZRQ_IMAGE& source,
                                    zrq::ZRQ_IMAGE& destination);
  ZR_ISP_STATUS DenoiseUnderCurve(uint32_t enPixelType, const zrq::ZRQ_IMAGE& source,
                                  zrq::ZRQ_IMAGE& destination);

  template <class In, class Out>
  ZR_ISP_STATUS Run(uint32_t processType, In in, Out& out) {
    return zrq::denoise::ZRQISP_DENOISE_Process(instance().handle(), processType, &in, sizeof in,
                                                &out, sizeof out);
  }
  // The checks that Run's request makes before it reads its lists in full.
  template <class In, class Out>
  ZR_ISP_STATUS Check(uint32_t processType, In in, Out& out) {
    return zrq::denoise::ZRQISP_DENOISE_Check(instance().handle(), processType, &in, sizeof in,
                                              &out, sizeof out);
  }
  template <class Block>
  ZR_ISP_STATUS Query(uint32_t query, Block& block) {
    return zrq::denoise::ZRQISP_DENOISE_GetConfig(instance().handle(), query, &block, sizeof block);
  }

  static bool IsBayer(uint32_t enPixelType);
  // Finds the one curve, or the three of RGB8, in a buffer. False if it is too short for them.
  static bool FindCurves(uint32_t enPixelType, const void* buffer, uint32_t length,
                         const void* (&curves)[3]);

  LoadedFile noiseProfile_;  // It gains a level for each new gain; the file is never written.
  LoadedFile noiseCurve_;
};

}  // namespace zrisp
