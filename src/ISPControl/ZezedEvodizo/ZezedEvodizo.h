// The module of the ISP types Rotate and Flip. The pixels are moved by a library of their own.

#pragma once

#include "src/ISPControl/Base/ISP_Base.h"
#include "src/ISPControl/ZezedEvodizo/OtherLoadLibrary.h"

namespace zrisp {

class CZezedEvodizo final : public CISP_Base {
 public:
  using CISP_Base::CISP_Base;
  ~CZezedEvodizo() override;

  ZR_ISP_STATUS Init(const InitInfo* pstInfo, const char* pcConfigFile) override;
  ZR_ISP_STATUS Process(uint32_t enPrcType, void* pstParam, uint32_t nParamSize) override;
  uint32_t GetVersion() override;

 private:
  ZR_ISP_STATUS StoreValue(ParamRecord& record, const ParamRecord& updated) override;

  ZR_ISP_STATUS CreateMediaHandle();
  ZR_ISP_STATUS Rotate(ImageProcParam& param);
  ZR_ISP_STATUS Flip(ImageProcParam& param);

  MediaLibrary library_{};
  void* hMP_ = nullptr;
};

}  // namespace zrisp
