// The life of a handle: memory, creation, keys, and the table of requests.

#include "algo/cfa/cfa.h"

#include <new>

#include "algo/cfa/handle.h"
#include "algo/cfa/work_layout.h"
#include "algo/runtime/process.h"

namespace zrq::cfa {
namespace {

constexpr uint32_t kMosaicModules = kModuleDemosaic | kModuleDds;
// Also the upper bound for nModuEnable in ZrqCfaCheckCreateParam.
constexpr uint32_t kAllModules = kMosaicModules | kModuleConversions;
constexpr uint32_t kMaxThreads = 128;

constexpr uint32_t kMemAttribute = 16;
// Callers are told this fixed size, not the sizeof, so the struct can grow up to it without
// changing what they must provide.
constexpr uint32_t kHandleBytes = 128;
// The start of the work block, which the library leaves untouched.
constexpr uint32_t kWorkReserve = 0x20000;
static_assert(sizeof(ZRQCFA_HANDLE) <= kHandleBytes);

// One constant table serves all handles. KeysOf pairs it with the settings of a single handle.
constexpr Key<Settings> kKeys[] = {
    {kKeyMethod, kModuleDemosaic, 0, kMethodAmaze, kMethodBilinear, &Settings::Method},
    {kKeyPattern, kMosaicModules, 0, kPatternGgbr, kPatternGrbg, &Settings::Pattern},
    {kKeyDataType, kMosaicModules, 0, 2 * kDataBlueFirst - 1, kData8ToRgb8, &Settings::DataType},
    {kKeyFilterType, kModuleDemosaic, 0, 1, 0, &Settings::FilterType},
    {kKeyNoiseCorrect, kModuleDds, 0, 12800, 128, &Settings::NoiseCorrect},
    {kKeyDenoiseStrength, kModuleDds, 0, 128, 128, &Settings::DenoiseStrength},
};

// ZRQCFA_Process does no dispatch of its own, so a new kind of request needs a row here.
constexpr ProcessEntry<ZRQCFA_HANDLE> kEntries[] = {
    {kProcessDemosaic, kModuleDemosaic, kTyped<&ZrqCfaRunDemosaic>},
    {kProcessDemosaicColor, kModuleDemosaic, kTyped<&ZrqCfaRunDemosaicColor>},
    {kProcessDds, kModuleDds, kTyped<&ZrqCfaRunDds>},
    {kProcessRgbToMono, kModuleConversions, kTyped<&ZrqCfaRunRgbToMono>},
    {kProcessPackedToPlanar, kModuleConversions, kTyped<&ZrqCfaRunPackedToPlanar>},
    {kProcessHalfSize, kModuleDemosaic, kTyped<&ZrqCfaRunSpecial>},
    {kProcessPlanarToPacked, kModuleConversions, kTyped<&ZrqCfaRunPlanarToPacked>},
};

KeyStore<Settings> KeysOf(ZRQCFA_HANDLE& handle) {
  return {kKeys, handle.settings, handle.nModuEnable};
}

// Both ZRQCFA_GetMemSize and ZRQCFA_Create run this before they compute sizes. The pool is asked
// last, once the thread count is known to be within kMaxThreads.
ZRQ_STATUS ZrqCfaCheckCreateParam(const ZRQCFA_CREATE_PARAM& param) {
  const bool valid = param.nWidth >= kMinSide && param.nHeight >= kMinSide &&
                     param.nModuEnable >= 1 && param.nModuEnable <= kAllModules &&
                     param.nThreadNum <= kMaxThreads &&
                     PoolHasThreads(param.pThreadPool, param.nThreadNum);
  return valid ? kOk : kErrCreateParam;
}

uint64_t WorkBlockBytes(const ZRQCFA_CREATE_PARAM& param) {
  // With conversions alone there is no work area, so the block is 0x20000 = 131072 bytes whatever
  // the image size or thread count.
  if (!(param.nModuEnable & kMosaicModules)) return kWorkReserve;
  return kWorkReserve + WorkAreaBytes(param.nThreadNum, param.nWidth, param.nHeight);
}

}  // namespace

ZRQ_STATUS ZRQCFA_GetMemSize(const ZRQCFA_CREATE_PARAM* param, MemTab* table) {
  if (!param || !table) return kErrNullPointer;
  // Cleared before the parameters are checked, so a rejected call leaves no sizes from an earlier
  // one.
  ClearMemTab(table);
  if (const ZRQ_STATUS status = ZrqCfaCheckCreateParam(*param)) return status;
  return FillMemTab(table, kHandleBytes, WorkBlockBytes(*param), kMemAttribute);
}

// Builds the handle inside the caller's memory: table[0] holds the handle and table[1] the work
// block, so both must outlive it. A failed check returns before *handle is written.
ZRQ_STATUS ZRQCFA_Create(const ZRQCFA_CREATE_PARAM* param, MemTab* table, void** handle) {
  if (!param || !table || !handle) return kErrNullPointer;
  if (const ZRQ_STATUS status = ZrqCheckMemTab(table)) return status;
  if (const ZRQ_STATUS status = ZrqCfaCheckCreateParam(*param)) return status;
  if (table[0].size < kHandleBytes || table[1].size < kWorkReserve) return kErrMemTooSmall;
  const uint64_t workBytes = WorkBlockBytes(*param);
  // Comes before the comparison with the block's size, so a request beyond the limit reports
  // kErrMemLimit even when the block is too small as well.
  if (workBytes > kMemLimit) return kErrMemLimit;
  if (table[1].size < workBytes) return kErrMemTooSmall;

  // The work pointer skips the reserve, which is why WorkBlockBytes adds kWorkReserve to the
  // area's own size.
  auto* created = new (table[0].base)
      ZRQCFA_HANDLE{.nWidth = param->nWidth,
                    .nHeight = param->nHeight,
                    .nModuEnable = param->nModuEnable,
                    .work = static_cast<std::byte*>(table[1].base) + kWorkReserve,
                    .workers = {param->pThreadPool, param->nThreadNum}};
  // The initializer above names no settings, so the defaults must be set before the handle is
  // given out.
  KeysOf(*created).SetDefaults();
  *handle = created;
  return kOk;
}

ZRQ_STATUS ZRQCFA_SetConfig(void* handle, uint32_t type, const void* block, uint32_t size) {
  if (!handle) return kErrNullPointer;
  ZRQCFA_HANDLE& self = *static_cast<ZRQCFA_HANDLE*>(handle);
  // The handle's enabled modules go along through KeysOf, and the status comes back unchanged.
  return KeysOf(self).SetConfig(type, block, size, self.workers.pool, &self.affinity);
}

ZRQ_STATUS ZRQCFA_Process(void* handle, uint32_t type, void* in, uint32_t inSize, void* out,
                          uint32_t outSize) {
  return RunProcessEntry<ZRQCFA_HANDLE>(kEntries, handle, type, in, inSize, out, outSize);
}

}  // namespace zrq::cfa
