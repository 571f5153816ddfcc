// A module over an algorithm library with a thread pool. It keeps one instance of the library,
// makes it anew when "ThreadNum" changes, and sends it the keyed parameters before a request.

#pragma once

#include <cstdint>
#include <cstring>

#include "algo/runtime/config.h"
#include "algo/runtime/image.h"
#include "src/ISPControl/Base/AlgorithmInstance.h"
#include "src/ISPControl/Base/ISP_Base.h"

namespace zrisp {

// What a module writes to the log for each step of a creation that can fail. The texts are given
// the thread count; the size and the modules; the handle's bytes; and all of the last two.
struct CreationTexts {
  LogFormat<int32_t, ZR_ISP_STATUS> threadPool;
  LogFormat<uint32_t, uint32_t, uint32_t, ZR_ISP_STATUS> memoryQuery;
  LogFormat<uint32_t, ZR_ISP_STATUS> allocation;
  LogFormat<uint32_t, uint32_t, uint32_t, uint32_t, ZR_ISP_STATUS> create;
};

class AlgorithmModule : public CISP_Base {
 public:
  using CISP_Base::CISP_Base;

 protected:
  // The module's own creation and destruction of instance(), with its lines for the log.
  virtual ZR_ISP_STATUS CreateInstance(int32_t threads) = 0;
  virtual void DestroyInstance() = 0;
  // Sends one key to the instance, which exists.
  virtual ZR_ISP_STATUS SetAlgConfig(zrq::ZRQ_KEY_PARAM key) = 0;

  // The end of Init: keeps both arguments and creates the instance with "ThreadNum" threads.
  ZR_ISP_STATUS InitInstance(const InitInfo& info, uint32_t nModuEnable);

  // Logs the step that failed, if one did, and returns the creation's status.
  ZR_ISP_STATUS LogCreation(const Creation& creation, const LogSource& log,
                            const CreationTexts& texts) const;

  // The part of StoreValue for "ThreadNum". The line is given the name, the count and the result.
  // A count refused for want of threads or memory leaves the module with the count it had.
  ZR_ISP_STATUS StoreThreadNum(ParamRecord& record, const ParamRecord& updated,
                               const LogSource& log,
                               LogFormat<const char*, int32_t, ZR_ISP_STATUS> line);

  // Sends every record with an algorithm key, in order, up to the first failure. A key on which
  // the sizes of the buffers depend is the module's alone to send, and is named as `withheldKey`.
  ZR_ISP_STATUS ApplyParams(uint32_t withheldKey = 0);

  // The values of "ROIRect", where a side of 0 means the whole image. Without that parameter it is
  // the fallback; every library refuses an empty one.
  zrq::Region RegionOf(const zrq::ZRQ_IMAGE& image, zrq::Region fallback = {}) const;

  // A library's create parameter, zeroed but for the size, the modules and the reserved words.
  template <class Param>
  Param MakeCreateParam() const {
    Param param{};
    param.nWidth = info_.nWidth;
    param.nHeight = info_.nHeight;
    param.nModuEnable = nModuEnable_;
    static_assert(sizeof param.reserved >= sizeof info_.nReserved);
    std::memcpy(param.reserved, info_.nReserved, sizeof info_.nReserved);
    return param;
  }

  AlgorithmInstance& instance() { return instance_; }
  const InitInfo& info() const { return info_; }
  uint32_t modules() const { return nModuEnable_; }
  int32_t ThreadNum() const { return IntegerOf(FindRecord(kThreadNumName)); }

 private:
  InitInfo info_{};
  uint32_t nModuEnable_ = 0;
  AlgorithmInstance instance_;
};

}  // namespace zrisp
