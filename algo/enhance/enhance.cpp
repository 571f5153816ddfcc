// The life of a handle: memory, creation, keys, queries, and the table of requests.

#include "algo/enhance/enhance.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "algo/enhance/handle.h"
#include "algo/enhance/lce/lce.h"
#include "algo/enhance/sharpen/sharpen.h"
#include "algo/runtime/process.h"

namespace zrq::enhance {
namespace {

using CreateParam = ZRQISP_ENHANCE_CREATE_PARAM;

// The four bits fill 1 to 15 without a gap, which lets the creation check test for unknown bits
// with a plain range comparison.
constexpr uint32_t kAllModules = kModuleSharpen | kModuleContrast | kModuleLut | kModuleLce;

constexpr uint32_t kMemAttribute = 16;
constexpr uint32_t kHandleBytes = 256;
constexpr uint32_t kKernelStoreBytes = 256;
constexpr uint32_t kLcePartBytes = 36864;
constexpr uint32_t kToneScratchBytes = 0x80000;
// Counted in planes of one byte per sample and the size of the largest region, on top of what
// ZrqSharpenGetScratchSize asks for.
constexpr uint32_t kSharpenPlanes = 6;

// A row holds the key, its module, the lowest and highest value, the default and the member that
// stores it. Other code leans on the upper bounds: the WinSize limit sizes the LCE scratch and the
// per-tap arrays of the bilateral filter, and FuseSP has to stay on the 12-bit scale.
constexpr Key<Settings> kKeys[] = {
    {kKeyAmount, kModuleSharpen, 0, 500, 50, &Settings::Amount},
    {kKeyRadius, kModuleSharpen, 1, kMaxRadius, 1, &Settings::Radius},
    {kKeyThreshold, kModuleSharpen, 0, 255, 0, &Settings::Threshold},
    {kKeyPosAmount, kModuleSharpen, 0, 500, 50, &Settings::PosAmount},
    {kKeyNegAmount, kModuleSharpen, 0, 500, 50, &Settings::NegAmount},
    {kKeySharpenSigma, kModuleSharpen, 10, 1000, 80, &Settings::SharpenSigma},
    {kKeyFactor, kModuleContrast, 1, 10000, 100, &Settings::Factor},
    {kKeyWinSize, kModuleLce, 3, kMaxWinSize, 11, &Settings::WinSize},
    {kKeySigmaD, kModuleLce, 100, 10000, 500, &Settings::SigmaD},
    {kKeySigmaR, kModuleLce, 1000, 20000, 7000, &Settings::SigmaR},
    {kKeyGammalog, kModuleLce, 1, 10000, 5, &Settings::Gammalog},
    {kKeyDetailScale, kModuleLce, 0, 1280, 128, &Settings::DetailScale},
    {kKeyFuseSP, kModuleLce, 0, 4095, 2048, &Settings::FuseSP},
    {kKeyFuseWL, kModuleLce, 0, 255, 96, &Settings::FuseWL},
    {kKeyFuseWR, kModuleLce, 0, 255, 96, &Settings::FuseWR},
    {kKeyFuseBRSlope, kModuleLce, 0, 256, 50, &Settings::FuseBRSlope},
    {kKeyFuseBROffset, kModuleLce, 0, 65535, 14000, &Settings::FuseBROffset},
    {kKeyFuseDKEnable, kModuleLce, 0, 1, 1, &Settings::FuseDKEnable},
    {kKeyFuseDKCoef, kModuleLce, 0, 4095, 3276, &Settings::FuseDKCoef},
};

// The one entry that has no request block.
ZRQ_STATUS RunKernelInfo(Handle& handle, void* /*in*/, uint32_t /*inSize*/, void* out,
                         uint32_t outSize) {
  // The request is ignored, so a caller may pass whatever it likes there. The response size has to
  // be compared here, before the cast, because this row of the table does not go through kTyped.
  if (outSize != sizeof(ZRQISP_ENHANCE_KERNEL_OUT)) return kErrBlockSize;
  return ZrqEnhanceSharpenKernelInfo(handle, *static_cast<ZRQISP_ENHANCE_KERNEL_OUT*>(out));
}

// Ties a request type to the module bit it belongs to and to the function that serves it. Types 6
// and 8 work with what types 5 and 7 have left in the same handle.
constexpr ProcessEntry<Handle> kEntries[] = {
    {kProcessSharpen, kModuleSharpen, kTyped<&ZrqEnhanceSharpen>},
    {kProcessContrast, kModuleContrast, kTyped<&ZrqEnhanceContrast>},
    {kProcessLutGen, kModuleLut, kTyped<&ZrqEnhanceLutGen>},
    {kProcessLutApply, kModuleLut, kTyped<&ZrqEnhanceLutApply>},
    {kProcessKernel, kModuleSharpen, RunKernelInfo},
    {kProcessSharpenMono, kModuleSharpen, kTyped<&ZrqEnhanceSharpenMono>},
    {kProcessLceInit, kModuleLce, kTyped<&ZrqEnhanceLceInit>},
    {kProcessLce, kModuleLce, kTyped<&ZrqEnhanceLce>},
};

// Made anew for each call from the handle's settings and module bits, so the handle must be
// constructed before this is used.
KeyStore<Settings> KeysOf(Handle& handle) { return {kKeys, handle.settings, handle.nModuEnable}; }

ZRQ_STATUS ZrqEnhanceCheckCreateParam(const CreateParam& param) {
  // A mask of 0 fails, and so does 16 or more. A thread count of 0 passes, and the pool pointer is
  // not looked at, since Create falls back to default workers when the pool does not fit. The
  // sides have no upper bound here; Create limits them through the scratch size.
  const bool valid = param.nWidth >= kMinSide && param.nHeight >= kMinSide &&
                     param.nModuEnable >= 1 && param.nModuEnable <= kAllModules &&
                     param.nThreadNum <= kMaxPoolThreads;
  return valid ? kOk : kErrCreateParam;
}

// The parts of the first memory block. The pointer of a module that is not enabled is null and
// takes no room.
struct PersistentLayout {
  Handle* handle;
  ZrqSharpenKernel* kernelStore;
  ZrqLceTableBlock* lcePart;
  uint64_t bytes;
};

// Serves both to measure and to place: without a block only `bytes` is of use, with one the
// pointers are too. As both uses run the same steps, the size reported and the size needed cannot
// drift apart. Modules 9, for example, ask the carver for 256 + 256 + 36864 = 37376 bytes.
PersistentLayout LayOutPersistent(uint32_t modules, void* block = nullptr) {
  Carver carver(block);
  // Braced initializers are evaluated from left to right, so used() comes last and counts every
  // part taken before it.
  return {
      carver.TakeBytes<Handle, kHandleBytes>(),
      modules & kModuleSharpen ? carver.TakeBytes<ZrqSharpenKernel, kKernelStoreBytes>() : nullptr,
      modules & kModuleLce ? carver.TakeBytes<ZrqLceTableBlock, kLcePartBytes>() : nullptr,
      carver.used()};
}

// The modules share the scratch, so the largest need counts.
uint64_t ZrqEnhanceGetScratchSize(const CreateParam& param) {
  const int width = param.nWidth;
  const int height = param.nHeight;
  // The tone modules need the same 524288 bytes whatever the size of the image; the other needs
  // grow with it.
  uint64_t bytes = param.nModuEnable & (kModuleContrast | kModuleLut) ? kToneScratchBytes : 0;
  if (param.nModuEnable & kModuleSharpen) {
    bytes = std::max(bytes, ZrqSharpenGetScratchSize(width, height) +
                                kSharpenPlanes * PlaneBytes(width, height, 1));
  }
  if (param.nModuEnable & kModuleLce) bytes = std::max(bytes, ZrqLceGetScratchSize(width, height));
  return bytes;
}

// Writes the answer to the start of a block that must have `expectedSize` bytes.
template <class Answer>
ZRQ_STATUS Reply(const Answer& answer, void* block, uint32_t size,
                 size_t expectedSize = sizeof(Answer)) {
  // The size must match exactly. When `expectedSize` exceeds the answer, only the front of the
  // block is written and the remainder keeps its contents.
  if (size != expectedSize) return kErrConfigSize;
  std::memcpy(block, &answer, sizeof answer);
  return kOk;
}

}  // namespace

// The first entry of the table describes the persistent block and the second the scratch. The
// sizes depend on the sides and the modules, so Create should be given the same parameters.
ZRQ_STATUS ZRQISP_ENHANCE_GetMemSize(const CreateParam* param, MemTab* table) {
  if (!param || !table) return kErrNullPointer;
  if (const ZRQ_STATUS status = ZrqEnhanceCheckCreateParam(*param)) return status;
  return FillMemTab(table, LayOutPersistent(param->nModuEnable).bytes,
                    ZrqEnhanceGetScratchSize(*param), kMemAttribute);
}

// Builds the handle inside the caller's first block and allocates nothing, so both blocks must
// outlive the handle. Every check comes before the first write, and a failed call leaves `*handle`
// untouched.
ZRQ_STATUS ZRQISP_ENHANCE_Create(const CreateParam* param, MemTab* table, void** handle) {
  if (!param || !table || !handle) return kErrNullPointer;
  // The table is checked first because the lines below read the sizes of its entries.
  if (const ZRQ_STATUS status = ZrqCheckMemTab(table)) return status;
  if (table[0].size % kMemAlignment || table[1].size % kMemAlignment) return kErrMemSizeUnaligned;
  if (const ZRQ_STATUS status = ZrqEnhanceCheckCreateParam(*param)) return status;
  if (table[0].size < LayOutPersistent(param->nModuEnable).bytes) return kErrMemTooSmall;
  const uint64_t scratchBytes = ZrqEnhanceGetScratchSize(*param);
  // Compared in 64 bits, before the size that the caller offers is considered.
  if (scratchBytes > kMemLimit) return kErrMemLimit;
  if (table[1].size < scratchBytes) return kErrMemTooSmall;

  const PersistentLayout layout = LayOutPersistent(param->nModuEnable, table[0].base);
  const bool pooled = PoolHasThreads(param->pThreadPool, param->nThreadNum);
  // Members that are not named here are zeroed. That is what makes pSharpenKernel and pLceTables
  // null, while the store pointers only mark the room where a later request builds them.
  auto* created = new (layout.handle)
      Handle{.nWidth = param->nWidth,
             .nHeight = param->nHeight,
             .nModuEnable = param->nModuEnable,
             .pSharpenKernelStore = layout.kernelStore,
             .pLcePart = layout.lcePart,
             .scratch = {static_cast<std::byte*>(table[1].base), table[1].size},
             .workers = pooled ? Workers{param->pThreadPool, param->nThreadNum} : Workers{}};
  // Has to follow the construction, which would otherwise wipe the defaults with zeros.
  KeysOf(*created).SetDefaults();
  *handle = created;
  return kOk;
}

ZRQ_STATUS ZRQISP_ENHANCE_SetConfig(void* handle, uint32_t type, const void* block, uint32_t size) {
  if (!handle) return kErrNullPointer;
  // This library accepts an affinity and leaves its threads where they are.
  if (type == kConfigAffinity) return CheckConfigBlock(block, size, sizeof(ZRQ_AFFINITY_PARAM));
  // Only the settings and module bits are handed over, so a new key value leaves an already built
  // kernel or LCE table as it is until request 5 or 7 builds it again.
  return KeysOf(*static_cast<Handle*>(handle)).SetConfig(type, block, size, nullptr, nullptr);
}

ZRQ_STATUS ZRQISP_ENHANCE_GetConfig(void* handle, uint32_t type, void* block, uint32_t size) {
  constexpr uint32_t kConstant = 86;
  constexpr size_t kReservedBlockSize = 40;
  if (!block) return kErrNullPointer;
  // These two are answered ahead of the handle check, which is why they work with a null handle.
  if (type == kQueryVersion) return Reply(kVersion, block, size);
  if (type == kQueryConstant) return Reply(kConstant, block, size);
  if (!handle) return kErrNullPointer;
  Handle& self = *static_cast<Handle*>(handle);
  switch (type) {
    case kQueryCreateParam: {
      const int32_t head[] = {self.nWidth, self.nHeight, static_cast<int32_t>(self.nModuEnable)};
      // The block must have the size of the whole parameter structure, though only the 12 bytes of
      // `head` are written.
      return Reply(head, block, size, sizeof(CreateParam));
    }
    case kQueryReserved: return CheckConfigBlock(block, size, kReservedBlockSize);
    // Follows the WinSize key as it is now, which may differ from the window of the tables built
    // last.
    case kQueryLceSizes: return Reply(LceSizesFor(self.settings.WinSize), block, size);
    default: return KeysOf(self).GetConfig(type, block, size);
  }
}

ZRQ_STATUS ZRQISP_ENHANCE_Process(void* handle, uint32_t type, void* in, uint32_t inSize, void* out,
                                  uint32_t outSize) {
  return RunProcessEntry<Handle>(kEntries, handle, type, in, inSize, out, outSize);
}

}  // namespace zrq::enhance
