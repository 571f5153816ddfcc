// The life of a handle: memory, creation, keys, and the table of requests.

#include "algo/color/color.h"

#include <algorithm>
#include <array>
#include <new>

#include "algo/color/fringe/fringe.h"
#include "algo/color/handle.h"
#include "algo/color/memory.h"
#include "algo/runtime/process.h"

namespace zrq::color {
namespace {

constexpr int32_t kMinPatches = 6;
constexpr uint32_t kMemAttribute = 0;

constexpr uint32_t kPipelineModules = kModuleCcm | kModuleSixAxisCalc | kModuleGamma | kModuleWb;

// Each row ties a request to the module bits it belongs to, its function and, for some, a function
// for its checks. ZRQISP_COLOR_Process and ZRQISP_COLOR_Check share the table, so one new row
// serves both.
constexpr ProcessEntry<Handle> kEntries[] = {
    {kProcessCcmCalib, kModuleCcmCalib, kTyped<&ZrqColorCcmCalib>, kTyped<&ZrqColorCcmCalibChecks>},
    {kProcessCcm, kModuleCcm, kTyped<&ZrqColorCcmApply>},
    {kProcessClutCalib, kModuleClutCalib, kTyped<&ZrqColorClutCalib>,
     kTyped<&ZrqColorClutCalibChecks>},
    {kProcessClutCalc, kModuleClutCalc, kTyped<&ZrqColorClutApplyCalc>},
    {kProcessClutLookup, kModuleClutLookup, kTyped<&ZrqColorClutApplyLookup>},
    {kProcessSixAxisCalc, kModuleSixAxisCalc, kTyped<&ZrqColorSixAxisApplyCalc>},
    {kProcessSixAxisLookup, kModuleSixAxisLookup, kTyped<&ZrqColorSixAxisApplyLookup>},
    {kProcessSixAxisCalib, kModuleSixAxisCalib, kTyped<&ZrqColorSixAxisCalib>},
    {kProcessCcmSaturation, kModuleCcmSaturation, kTyped<&ZrqColorCcmSaturation>},
    {kProcessFringe, kModuleFringe, kTyped<&ZrqColorPurpleFringe>},
    {kProcessGamma, kModuleGamma, kTyped<&ZrqColorGamma>},
    {kProcessWbCalib, kModuleWbCalib, kTyped<&ZrqColorWbCalib>},
    {kProcessWb, kModuleWb, kTyped<&ZrqColorWbApply>},
    {kProcessPipeline, kPipelineModules, kTyped<&ZrqColorPipeline>},
    {kProcessColorError, kModuleColorError, kTyped<&ZrqColorErrorCalc>},
    {kProcessMerge, kModuleMerge, kTyped<&ZrqColorParamsMerge>},
    {kProcessExposure, kModuleExposure, kTyped<&ZrqColorExposureRecommend>},
    {kProcessStatistics, kModuleStatistics, kTyped<&ZrqColorRgbStatistics>,
     kTyped<&ZrqColorRgbStatisticsChecks>},
};

// Not a constant, because the range of the last key depends on the machine.
std::array<Key<Settings>, 5> KeyTable() {
  // One bit for each processor: 8 of them give 255. The count is limited to 31 because shifting a
  // 32-bit value by 32 or more is undefined; the largest mask is then 2147483647, which still fits
  // a signed 32-bit integer.
  const uint32_t allProcessors = (1u << std::min(ZrqGetProcessorCount(), 31)) - 1;
  return {{
      {kKeySmoothFactor, kModuleClutCalib, 1, 100, 25, &Settings::SmoothFactor},
      {kKeyKernelSize, kModuleFringe, 3, kMaxKernelSize, 5, &Settings::KernelSize},
      {kKeyMethodType, kModuleFringe, kChromaDenoise, kDropSaturation, kDropSaturation,
       &Settings::MethodType},
      {kKeyEdgeThreshold, kModuleFringe, 0, 2040, 180, &Settings::EdgeThreshold},
      {kKeyProcessorMask, kAllModules, 0, allProcessors, 0, &Settings::ProcessorMask},
  }};
}

// ZRQISP_COLOR_GetMemSize and ZRQISP_COLOR_Create both apply these limits before they work out a
// layout, so the layout functions can count on them. At least one module must be enabled.
ZRQ_STATUS ZrqColorCheckCreateParam(const ZRQISP_COLOR_CREATE_PARAM& param) {
  const bool valid = param.nModuEnable >= 1 && param.nModuEnable <= kAllModules &&
                     param.nMaxPatchesNum >= kMinPatches && param.nMaxPatchesNum <= kMaxPatches &&
                     param.nMaxClutSize <= kMaxCalibClutSize && param.nWidth >= kMinSide &&
                     param.nHeight >= kMinSide &&
                     PoolHasThreads(param.pThreadPool, param.nThreadNum);
  return valid ? kOk : kErrCreateParam;
}

// Runs the layout with no base address and a handle that is thrown away, just for the size. As
// ZRQISP_COLOR_Create places the tables with the same function, the size asked for and the memory
// used cannot drift apart.
uint64_t PersistentBytes(const ZRQISP_COLOR_CREATE_PARAM& param) {
  Handle unused{};
  return ZrqColorLayoutPersistent(param, nullptr, unused);
}

}  // namespace

ZRQ_STATUS ZRQISP_COLOR_GetMemSize(const ZRQISP_COLOR_CREATE_PARAM* param, MemTab* table) {
  if (!param || !table) return kErrNullPointer;
  // Cleared before the parameters are checked, so a rejected request does not leave the sizes of
  // an earlier one in the table.
  ClearMemTab(table);
  if (const ZRQ_STATUS status = ZrqColorCheckCreateParam(*param)) return status;
  const uint64_t persistentBytes = PersistentBytes(*param);
  const uint64_t scratchBytes = ZrqColorLayoutScratch(*param);
  // The limit holds for each block by itself and not for their sum. It is tested while the sizes
  // are still 64 bits wide.
  if (std::max(persistentBytes, scratchBytes) > kMemLimit) return kErrMemTooSmall;
  return FillMemTab(table, persistentBytes, scratchBytes, kMemAttribute);
}

// Builds the handle in memory that the caller provides, so those blocks have to stay in place as
// long as the handle is used. The caller first asks ZRQISP_COLOR_GetMemSize for the sizes and
// fills in the base addresses.
ZRQ_STATUS ZRQISP_COLOR_Create(const ZRQISP_COLOR_CREATE_PARAM* param, MemTab* table,
                               void** handle) {
  if (!param || !table || !handle) return kErrNullPointer;
  if (const ZRQ_STATUS status = ZrqCheckMemTab(table)) return status;
  // The parameters may differ from those the memory was sized for, so they are checked again and
  // both sizes are worked out anew. Larger blocks are accepted.
  if (const ZRQ_STATUS status = ZrqColorCheckCreateParam(*param)) return status;
  const uint64_t scratchBytes = ZrqColorLayoutScratch(*param);
  if (table[0].size < PersistentBytes(*param) || table[1].size < scratchBytes) {
    return kErrMemTooSmall;
  }
  table[0].alignment = table[1].alignment = kMemAlignment;

  // The handle must exist before the layout runs, since the layout writes into it, and the tables
  // must have their places before the kernels are selected. The scratch span gets the size that
  // was worked out, even if the block is larger.
  auto* created =
      new (table[0].base) Handle{.nMaxPatchesNum = param->nMaxPatchesNum,
                                 .nMaxClutSize = param->nMaxClutSize,
                                 .nWidth = param->nWidth,
                                 .nHeight = param->nHeight,
                                 .nModuEnable = param->nModuEnable,
                                 .scratch = {static_cast<std::byte*>(table[1].base), scratchBytes},
                                 .workers = {param->pThreadPool, param->nThreadNum}};
  ZrqColorLayoutPersistent(*param, table[0].base, *created);
  created->tables.ZrqColorSelectKernels();
  *handle = created;
  // Comes last because it reads the enabled modules and the pool from the finished handle.
  return ZRQISP_COLOR_SetConfig(created, kConfigDefaults, nullptr, 0);
}

ZRQ_STATUS ZRQISP_COLOR_SetConfig(void* handle, uint32_t type, const void* block, uint32_t size) {
  if (!handle) return kErrNullPointer;
  Handle& self = *static_cast<Handle*>(handle);
  const auto table = KeyTable();
  // The key store lives for this call; what lasts is the settings in the handle. The enabled
  // modules go with it because each key belongs to a module.
  const KeyStore<Settings> keys(table, self.settings, self.nModuEnable);
  return keys.SetConfig(type, block, size, self.workers.pool, nullptr);
}

// The handle, the type and the sizes of both blocks are passed on as they came; this function
// checks none of them itself.
ZRQ_STATUS ZRQISP_COLOR_Process(void* handle, uint32_t type, void* in, uint32_t inSize, void* out,
                                uint32_t outSize) {
  return RunProcessEntry<Handle>(kEntries, handle, type, in, inSize, out, outSize);
}

ZRQ_STATUS ZRQISP_COLOR_Check(void* handle, uint32_t type, void* in, uint32_t inSize, void* out,
                              uint32_t outSize) {
  return CheckProcessEntry<Handle>(kEntries, handle, type, in, inSize, out, outSize);
}

}  // namespace zrq::color
