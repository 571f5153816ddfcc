// The life of a handle: memory, creation, keys, queries, and the table of requests.

#include "algo/denoise/denoise.h"

#include <algorithm>
#include <bit>
#include <new>

#include "algo/denoise/estimation/plane_noise.h"
#include "algo/denoise/filters.h"
#include "algo/denoise/handle.h"
#include "algo/denoise/profile.h"
#include "algo/runtime/process.h"

namespace zrq::denoise {
namespace {

using CreateParam = ZRQISP_DENOISE_CREATE_PARAM;
using enum Family;

// All bits up to and including kModuleConversions, which has to stay the highest module bit: were
// it 8, the mask would be 15. A module above it would be refused at creation.
constexpr uint32_t kAllModules = 2 * kModuleConversions - 1;
constexpr uint32_t kMemAttribute = 0;

// The handle and each estimation run have a block of this size.
constexpr uint32_t kBlockBytes = 128;

// Reserved for requests that are small enough to work on the stack.
constexpr uint32_t ZrqDenoiseBayerNoiseEstStateSize = 3 * ZrqNoiseTableBytes;
constexpr uint32_t ZrqDenoiseProfileToCurveScratchSize = ZrqNoiseTableBytes;

// clang-format off
constexpr Key<Settings> kKeys[] = {
    {kKeyBayerNoiseThreshold, kModuleBayerEstimation, 0, 4095, 3584, &Settings::BayerNoiseThreshold},
    {kKeyBayerDenoiseStrength, kModuleBayerSpatial, 0, 128, 128, &Settings::BayerDenoiseStrength},
    {kKeyBayerSharpenStrength, kModuleBayerSpatial, 0, 32, 0, &Settings::BayerSharpenStrength},
    {kKeyBayerNoiseCorrect, kModuleBayerSpatial, 0, 12800, 128, &Settings::BayerNoiseCorrect},
    {kKeyNoiseCorrectLumSD, kModuleMonoSpatial, 0, 10000, 100, &Settings::RGBNoiseCorrectLumSD},
    {kKeyNoiseCorrectChromSD, kModuleMonoSpatial, 0, 10000, 100, &Settings::RGBNoiseCorrectChromSD},
    {kKeyStrengthLumSD, kModuleMonoSpatial, 0, 100, 100, &Settings::RGBStrengthLumSD},
    {kKeyStrengthChromSD, kModuleMonoSpatial, 0, 100, 100, &Settings::RGBStrengthChromSD},
    {kKeyStrengthSharpenSD, kModuleMonoSpatial, 1, 1000, 100, &Settings::RGBStrengthSharpenSD},
    {kKeySwdctPilotEnable, kModuleMonoSpatial, 0, 1, 1, &Settings::ZrqDenoiseSwdctPilotEnable},
    {kKeyNoiseCorrectLumBF, kModuleMonoSpatial, 0, 12800, 128, &Settings::RGBNoiseCorrectLumBF},
    {kKeyNoiseCorrectChromBF, kModuleMonoSpatial, 0, 12800, 128, &Settings::RGBNoiseCorrectChromBF},
    {kKeyStrengthLumBF, kModuleMonoSpatial, 0, 128, 128, &Settings::RGBStrengthLumBF},
    {kKeyStrengthChromBF, kModuleMonoSpatial, 0, 128, 128, &Settings::RGBStrengthChromBF},
    {kKeyRgbSpace, kModuleMonoEstimation | kModuleMonoSpatial,
     kSpaceYcc, kSpaceOpponent, kSpaceOpponent, &Settings::ZrqDenoiseRgbSpace},
    {kKeyDenoiseMethod, kModuleBayerSpatial | kModuleMonoSpatial,
     kMethodSwdct, kMethodBf, kMethodBf, &Settings::DenoiseMethod},
};
// clang-format on

template <auto Entry>
ZRQ_STATUS WithBlocks(ZrqDenoiseHandle& handle, void* in, uint32_t inSize, void* out,
                      uint32_t outSize) {
  // Both blocks are tested here, so the entries themselves can take references. Requests that have
  // no output block must not go through this wrapper.
  return in && out ? kTyped<Entry>(handle, in, inSize, out, outSize) : kErrNullPointer;
}

// The output block is ignored and may be null, which is why this doesn't use WithBlocks. The input
// must have exactly the size of its structure.
template <Family kFamily>
ZRQ_STATUS Initialize(ZrqDenoiseHandle& handle, void* in, uint32_t inSize, void* /*out*/,
                      uint32_t /*outSize*/) {
  if (!in) return kErrNullPointer;
  if (inSize != sizeof(ZRQISP_DENOISE_NEINIT_IN)) return kErrBlockSize;
  return ZrqDenoiseNoiseEstInit(handle.Run(kFamily), *static_cast<ZRQISP_DENOISE_NEINIT_IN*>(in));
}

// `Entry` is the estimation, or its checks.
template <Family kFamily, auto Entry>
ZRQ_STATUS Estimate(ZrqDenoiseHandle& handle, void* in, uint32_t inSize, void* out,
                    uint32_t outSize) {
  // The state of the run is tested before the blocks, so an estimation without its init request
  // answers kErrNotInitialized even when its pointers are null. The check variant goes through the
  // same test.
  if (!handle.Run(kFamily).IsInitialized()) return kErrNotInitialized;
  return WithBlocks<Entry>(handle, in, inSize, out, outSize);
}

// The estimation and its checks differ only in the function they end in, so both refuse the same
// handles and blocks before reaching it.
template <Family kFamily>
constexpr auto kEstimate = Estimate<kFamily, &ZrqDenoiseNoiseEstFront<kFamily>>;
template <Family kFamily>
constexpr auto kCheckEstimate = Estimate<kFamily, &ZrqDenoiseNoiseEstChecks<kFamily>>;

// Each row holds a request type, the modules it needs, the function that runs it and, for the two
// estimations, one that only checks it. A request with 0 for its modules works on any handle.
// CallEntry stops at the first row of a type, so a second row of the same type would never be
// reached.
constexpr ProcessEntry<ZrqDenoiseHandle> kEntries[] = {
    {kProcessBayerEstimateInit, kModuleBayerEstimation, Initialize<kBayer>},
    {kProcessBayerEstimate, kModuleBayerEstimation, kEstimate<kBayer>, kCheckEstimate<kBayer>},
    {kProcessBayerSpatial, kModuleBayerSpatial, WithBlocks<&ZrqDenoiseSpatialFront<kBayer>>},
    {kProcessMonoEstimateInit, kModuleMonoEstimation, Initialize<kMono>},
    {kProcessMonoEstimate, kModuleMonoEstimation, kEstimate<kMono>, kCheckEstimate<kMono>},
    {kProcessMonoSpatial, kModuleMonoSpatial, WithBlocks<&ZrqDenoiseSpatialFront<kMono>>},
    {kProcessSetGainParams, kModuleGainParams, WithBlocks<&ZrqDenoiseProfileSetGainParams>},
    {kProcessParse, 0, WithBlocks<&ZrqDenoiseProfileParse>},
    {kProcessProfileToCurve, kModuleProfileToCurve, WithBlocks<&ZrqDenoiseProfileToCurve>},
    {kProcessParseUsb, 0, WithBlocks<&ZrqDenoiseProfileView>},
    {kProcessProfileTrans, kModuleConversions, WithBlocks<&ZrqDenoiseProfileTrans>},
    {kProcessUsbProfileTrans, kModuleConversions, WithBlocks<&ZrqDenoiseUsbProfileTrans>},
    {kProcessBayerCurveSpatial, kModuleBayerSpatial, WithBlocks<&ZrqDenoiseCurveFront<kBayer>>},
    {kProcessMonoCurveSpatial, kModuleMonoSpatial, WithBlocks<&ZrqDenoiseCurveFront<kMono>>},
    {kProcessCurveToProfile, kModuleConversions, WithBlocks<&ZrqDenoiseCurveToProfile>},
    {kProcessCurveToUsbProfile, kModuleConversions, WithBlocks<&ZrqDenoiseCurveToUsbProfile>},
};

// Made anew for each call from the key table and the handle. The settings in the handle are the
// only lasting copy of the values.
KeyStore<Settings> KeysOf(ZrqDenoiseHandle& handle) {
  return {kKeys, handle.settings, handle.nModuEnable};
}

ZRQ_STATUS ZrqDenoiseCheckCreateParam(const CreateParam& param) {
  // At least one module must be chosen, and no bit outside the known ones may be set. GetMemSize
  // and Create share this test, so parameters that can be sized are judged in the same way at
  // creation.
  const bool valid = param.nModuEnable >= 1 && param.nModuEnable <= kAllModules &&
                     param.nWidth >= kMinSide && param.nHeight >= kMinSide &&
                     param.nThreadNum >= 0 && PoolHasThreads(param.pThreadPool, param.nThreadNum);
  return valid ? kOk : kErrCreateParam;
}

uint32_t ZrqDenoiseLayoutPersistent(const CreateParam& param) {
  // One block for the handle and one for each enabled estimation: 128 bytes with neither, 256 with
  // one, 384 with both. ZRQISP_DENOISE_Create carves exactly these blocks, so the two have to
  // change together.
  const int runs =
      std::popcount(param.nModuEnable & (kModuleBayerEstimation | kModuleMonoEstimation));
  return (1 + runs) * kBlockBytes;
}

// Requests take turns, so the largest need serves them all.
uint64_t ZrqDenoiseLayoutScratch(const CreateParam& param) {
  // A module that needs scratch must have a row here, or its requests could find the area too
  // small. The conversions have none, since they work on the stack and in the caller's blocks.
  const struct {
    uint32_t module;
    uint64_t bytes;
  } needs[] = {
      {kModuleBayerEstimation, ZrqDenoiseBayerNoiseEstStateSize},
      {kModuleBayerSpatial, FilterScratchBytes(kBayer, param)},
      {kModuleMonoEstimation, ZrqDenoiseMonoNoiseEstStateSize(param.nWidth, param.nHeight)},
      {kModuleMonoSpatial, FilterScratchBytes(kMono, param)},
      {kModuleProfileToCurve, ZrqDenoiseProfileToCurveScratchSize},
  };
  uint64_t largest = 0;
  for (const auto& [module, bytes] : needs) {
    // Takes the maximum, not the sum, over the enabled modules. Each need is rounded before it is
    // compared, so the result is a rounded size too, or 0 when no enabled module has a row.
    if (param.nModuEnable & module) largest = std::max(largest, Round128(bytes));
  }
  return largest;
}

void ZrqDenoiseResetNoiseEst(ZrqDenoiseHandle& handle) {
  for (EstimationRun* run : {handle.monoRun, handle.bayerRun}) {
    // The pointer is null for an estimation whose module isn't enabled. Assigning a default run
    // keeps the block and the pointer, and drops what the run had gathered.
    if (run) *run = {};
  }
}

// Gives back what the handle was created with. Ask picks among these overloads by the type of the
// block, so a new query needs an overload here and a case in ZRQISP_DENOISE_GetConfig.
ZRQ_STATUS Answer(const ZrqDenoiseHandle& handle, CreateParam& param) {
  param.nWidth = handle.nWidth;
  param.nHeight = handle.nHeight;
  param.nModuEnable = handle.nModuEnable;
  param.nThreadNum = static_cast<int32_t>(handle.workers.threads);
  param.pThreadPool = handle.workers.pool;
  return kOk;
}

ZRQ_STATUS Answer(const ZrqDenoiseHandle& handle, ZRQ_AFFINITY_PARAM& affinity) {
  affinity.mask = handle.affinity;
  return kOk;
}

ZRQ_STATUS Answer(const ZrqDenoiseHandle& /*handle*/, ZRQISP_DENOISE_PROFILE_SIZES& sizes) {
  // The block is input and output at once: the caller sets enFormat, and the sizes are filled in
  // only if that format is known.
  const ProfileLayout* layout = ZrqNoiseProfileLayout(sizes.enFormat);
  if (!layout) return kErrImageFormat;
  // Each size is the distance from one section's offset to the next, so it includes any padding
  // between them. nTotal is larger than the sum of the others by layout->gains, the bytes in front
  // of the first section.
  sizes.nGains = layout->values - layout->gains;
  sizes.nValues = layout->records - layout->values;
  sizes.nGainParams = layout->lengths - layout->records;
  sizes.nTableLens = layout->tableA - layout->lengths;
  sizes.nTableA = layout->tableB - layout->tableA;
  sizes.nTableB = layout->size - layout->tableB;
  sizes.nTotal = layout->size;
  return kOk;
}

ZRQ_STATUS Answer(const ZrqDenoiseHandle& /*handle*/, ZRQISP_DENOISE_USB_PROFILE_SIZES& sizes) {
  // The header is everything in front of the gains, so the offset of the gains is its size.
  sizes.nHeader = UsbProfileView::kGains;
  sizes.nTableLow = sizes.nTableHigh = ZrqNoiseTableBytes;
  sizes.nTotal = UsbProfileView::kSize;
  return kOk;
}

template <class Block>
ZRQ_STATUS Ask(const ZrqDenoiseHandle& handle, void* block, uint32_t size) {
  // The size has to match exactly before the cast. The block itself was tested for null by
  // ZRQISP_DENOISE_GetConfig.
  return size == sizeof(Block) ? Answer(handle, *static_cast<Block*>(block)) : kErrConfigSize;
}

using Entry = ProcessEntry<ZrqDenoiseHandle>;

// A handle without the modules of a type it knows answers kErrFailed, and a request without checks
// of its own passes them.
template <Entry::Function Entry::*kFunction>
ZRQ_STATUS CallEntry(void* handle, uint32_t type, void* in, uint32_t inSize, void* out,
                     uint32_t outSize) {
  if (!handle) return kErrNullPointer;
  ZrqDenoiseHandle& self = *static_cast<ZrqDenoiseHandle*>(handle);
  for (const Entry& entry : kEntries) {
    if (entry.type != type) continue;
    // All of the entry's modules must be enabled, not just one of them. With a mask of 0 both
    // sides are 0, so the parse requests pass on every handle.
    if ((self.nModuEnable & entry.modules) != entry.modules) return kErrFailed;
    // kFunction selects the column of the table, run or check, so both public calls share the
    // lookup, the module test and their order.
    const Entry::Function function = entry.*kFunction;
    return function ? function(self, in, inSize, out, outSize) : kOk;
  }
  // Reached only when no row has this type. A known type whose modules are missing has already
  // returned kErrFailed.
  return kErrProcessType;
}

}  // namespace

ZRQ_STATUS ZRQISP_DENOISE_GetMemSize(const CreateParam* param, MemTab* table) {
  if (!param || !table) return kErrNullPointer;
  if (const ZRQ_STATUS status = ZrqDenoiseCheckCreateParam(*param)) return status;
  // The layout can be 0, for instance with only the conversions enabled. The table then still asks
  // for one unit of alignment instead of an empty block.
  const uint64_t scratchBytes = std::max<uint64_t>(ZrqDenoiseLayoutScratch(*param), kMemAlignment);
  return FillMemTab(table, ZrqDenoiseLayoutPersistent(*param), scratchBytes, kMemAttribute);
}

ZRQ_STATUS ZRQISP_DENOISE_Create(const CreateParam* param, MemTab* table, void** handle) {
  if (!param || !table || !handle) return kErrNullPointer;
  if (const ZRQ_STATUS status = ZrqCheckMemTab(table)) return status;
  // The OR has a low bit set if either size has, so one test covers both blocks as long as the
  // alignment is a power of two. With 128, sizes of 256 and 130 give 386, which leaves 2.
  if ((table[0].size | table[1].size) % kMemAlignment != 0) return kErrMemSizeUnaligned;
  if (const ZRQ_STATUS status = ZrqDenoiseCheckCreateParam(*param)) return status;
  if (table[0].size < ZrqDenoiseLayoutPersistent(*param)) return kErrMemTooSmall;
  // Computed again from the parameters rather than taken from the table, since the table may come
  // with other parameters or larger blocks. Blocks larger than needed are accepted.
  const uint64_t scratchBytes = ZrqDenoiseLayoutScratch(*param);
  // Tested before the size is narrowed to 32 bits for the handle.
  if (scratchBytes > kMemLimit) return kErrMemLimit;
  if (table[1].size < scratchBytes) return kErrMemTooSmall;

  // Nothing is allocated: the handle and its runs are built inside the caller's first block, and
  // the handle keeps a pointer to the second. Both blocks must therefore outlive every use of the
  // handle.
  Carver blocks(table[0].base);
  auto* created = new (blocks.TakeBytes<ZrqDenoiseHandle, kBlockBytes>())
      ZrqDenoiseHandle{.nWidth = param->nWidth,
                       .nHeight = param->nHeight,
                       .nModuEnable = param->nModuEnable,
                       .scratchBytes = static_cast<uint32_t>(scratchBytes),
                       .scratch = static_cast<std::byte*>(table[1].base),
                       .workers = {param->pThreadPool, static_cast<uint32_t>(param->nThreadNum)}};
  // Takes a block only for an enabled estimation, in step with the count in
  // ZrqDenoiseLayoutPersistent. A disabled one gets null, which ZrqDenoiseResetNoiseEst relies on.
  const auto runOf = [&](uint32_t module) -> EstimationRun* {
    if (!(param->nModuEnable & module)) return nullptr;
    return new (blocks.TakeBytes<EstimationRun, kBlockBytes>()) EstimationRun;
  };
  created->monoRun = runOf(kModuleMonoEstimation);
  created->bayerRun = runOf(kModuleBayerEstimation);
  // Fills in the settings before the handle is given out. On each earlier return *handle is left
  // untouched.
  KeysOf(*created).SetDefaults();
  *handle = created;
  return kOk;
}

ZRQ_STATUS ZRQISP_DENOISE_SetConfig(void* handle, uint32_t type, const void* block, uint32_t size) {
  if (!handle) return kErrNullPointer;
  ZrqDenoiseHandle& self = *static_cast<ZrqDenoiseHandle*>(handle);
  // The restart is also passed on to the key store, which gives the status. The runs are reset
  // first, so they are cleared whatever that status is.
  if (type == kConfigRestart) ZrqDenoiseResetNoiseEst(self);
  return KeysOf(self).SetConfig(type, block, size, self.workers.pool, &self.affinity);
}

ZRQ_STATUS ZRQISP_DENOISE_GetConfig(void* handle, uint32_t type, void* block, uint32_t size) {
  // Answered before the handle is looked at, so the version can be asked for without creating one.
  if (type == kQueryVersion) {
    const ZRQ_STATUS status = CheckConfigBlock(block, size, sizeof kVersion);
    if (status == kOk) *static_cast<uint32_t*>(block) = kVersion;
    return status;
  }
  if (!handle || !block) return kErrNullPointer;
  ZrqDenoiseHandle& self = *static_cast<ZrqDenoiseHandle*>(handle);
  switch (type) {
    case kQueryCreateParam: return Ask<CreateParam>(self, block, size);
    case kQueryAffinity: return Ask<ZRQ_AFFINITY_PARAM>(self, block, size);
    case kQueryProfileSizes: return Ask<ZRQISP_DENOISE_PROFILE_SIZES>(self, block, size);
    case kQueryUsbProfileSizes: return Ask<ZRQISP_DENOISE_USB_PROFILE_SIZES>(self, block, size);
    // Any other type is taken for the number of a key, and the key store judges the block and its
    // size.
    default: return KeysOf(self).GetConfig(type, block, size);
  }
}

// Unlike the other libraries, this one looks at the type before the blocks, and has a code of its
// own for a type whose module is not enabled.
ZRQ_STATUS ZRQISP_DENOISE_Process(void* handle, uint32_t type, void* in, uint32_t inSize, void* out,
                                  uint32_t outSize) {
  return CallEntry<&Entry::run>(handle, type, in, inSize, out, outSize);
}

ZRQ_STATUS ZRQISP_DENOISE_Check(void* handle, uint32_t type, void* in, uint32_t inSize, void* out,
                                uint32_t outSize) {
  // Goes through the same tests of handle, type and modules as a run. Only the estimations have
  // checks, so for the other requests kOk says nothing about their blocks, which may even be null.
  return CallEntry<&Entry::check>(handle, type, in, inSize, out, outSize);
}

}  // namespace zrq::denoise
