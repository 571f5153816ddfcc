#include "src/ISPControl/Base/AlgorithmModule.h"

#include <utility>

namespace zrisp {

ZR_ISP_STATUS AlgorithmModule::InitInstance(const InitInfo& info, uint32_t nModuEnable) {
  info_ = info;
  nModuEnable_ = nModuEnable;
  return CreateInstance(ThreadNum());
}

ZR_ISP_STATUS AlgorithmModule::LogCreation(const Creation& creation, const LogSource& log,
                                           const CreationTexts& texts) const {
  const auto [step, status, threads, bytes] = creation;
  const uint32_t width = info_.nWidth, height = info_.nHeight;
  switch (step) {
    using enum Creation::Step;
    case kThreadPool: log.Error(texts.threadPool, threads, status); break;
    case kMemoryQuery: log.Error(texts.memoryQuery, width, height, nModuEnable_, status); break;
    case kAllocation: log.Error(texts.allocation, bytes, status); break;
    case kCreate: log.Error(texts.create, width, height, nModuEnable_, bytes, status); break;
    case kDone: break;
  }
  return status;
}

ZR_ISP_STATUS AlgorithmModule::StoreThreadNum(ParamRecord& record, const ParamRecord& updated,
                                              const LogSource& log,
                                              LogFormat<const char*, int32_t, ZR_ISP_STATUS> line) {
  // Without an instance the same count is tried again: success always means the module can run.
  const int32_t threads = IntegerOf(&updated);
  const bool running = instance_.handle() != nullptr;
  if (threads == IntegerOf(&record) && running) return ZR_ISP_OK;
  const ParamRecord previous = std::exchange(record, updated);
  // The old instance goes first, so that the new one has its threads and memory to take.
  DestroyInstance();
  const ZR_ISP_STATUS status = CreateInstance(threads);
  log.Info(line, updated.szName, threads, status);
  // What the system could not give now may come back: a module that ran goes on as it was.
  if (status == ZR_ISP_E_RESOURCE && running) {
    record = previous;
    CreateInstance(IntegerOf(&record));
  }
  return status;
}

ZR_ISP_STATUS AlgorithmModule::ApplyParams(uint32_t withheldKey) {
  for (const ParamRecord& record : records()) {
    if (record.nAlgorithmIndex == 0 || record.nAlgorithmIndex == withheldKey) continue;
    if (!record.HoldsInteger()) return ZR_ISP_E_NOT_SUPPORTED;
    if (!instance_.handle()) return ZR_ISP_E_NOT_CREATED;
    if (const ZR_ISP_STATUS status = SetAlgConfig({record.nAlgorithmIndex, IntegerOf(&record)})) {
      return status;
    }
  }
  return ZR_ISP_OK;
}

zrq::Region AlgorithmModule::RegionOf(const zrq::ZRQ_IMAGE& image, zrq::Region fallback) const {
  const ParamRecord* record = FindRecord("ROIRect");
  if (!record) return fallback;
  const int32_t* values = record->value.integers.Values;
  if (values[2] == 0 || values[3] == 0) return {0, 0, image.width, image.height};
  return {values[0], values[1], values[2], values[3]};
}

}  // namespace zrisp
