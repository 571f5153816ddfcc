// The life of a handle: memory, creation, keys, and the choice of a request's entry.

#include "algo/superres/superres.h"

#include <cstring>
#include <new>

#include "algo/runtime/process.h"
#include "algo/superres/handle.h"

namespace zrq::superres {
namespace {

// Memory sizes the largest result by this scale too: a side of 640 can grow to about 3200.
// Lowering it raises the memory that a handle needs.
constexpr uint32_t kMinScale = 200;

constexpr Key<Settings> kKeys[] = {
    {kKeyInterMethod, kModuleResamplers, kInterCubic, kInterLanczos, kInterCubic,
     &Settings::InterMethod},
    {kKeyScale, kModuleResamplers, kMinScale, 2800, kUnitScale, &Settings::Scale},
};

KeyStore<Settings> KeysOf(Handle& handle) { return {kKeys, handle.settings, kModuleResamplers}; }

// Only a count of 1 does without a pool; a count of 0 needs one too.
bool IsValid(const ZRQISP_SUPERRES_CREATE_PARAM& param) {
  return param.nWidth >= kMinSide && param.nHeight >= kMinSide &&
         param.nModuEnable == kModuleResamplers && param.nThreadNum <= kMaxPoolThreads &&
         (param.nThreadNum == 1 || param.pThreadPool);
}

// Where the parts of the table's first entry lie, and how large both entries are.
struct Memory {
  // GetMemSize measures with a null block and Create places the parts in the real one, so both
  // follow the same order and sizes. A change here alters the two together.
  Memory(const ZRQISP_SUPERRES_CREATE_PARAM& param, void* block) {
    const uint64_t width = ResultSide(param.nWidth, kMinScale);
    const uint64_t height = ResultSide(param.nHeight, kMinScale);
    Carver carver(block);
    handle = carver.TakeBytes<Handle, 256>();
    a = carver.TakeBytes<ZRQ_RESAMPLER_A_STATE, 128>();
    // Only this address is kept. ZrqResamplerAInit puts the row records straight after the columns
    // of the current result, which fits because the two blocks together are sized for the largest
    // one.
    tables = carver.Take<Weights>(width);
    carver.Take<Weights>(height);
    // The 2 * 1000 + 1 weights of 2 bytes take 4002 bytes, which must fit in these 4224.
    b = carver.TakeBytes<ZRQ_RESAMPLER_B_STATE, 4224>();
    c = carver.TakeBytes<ZRQ_RESAMPLER_C_STATE, 1024>();
    persistentBytes = carver.used();
    // Callers reserve a plane of the source and of the largest result. No resampler touches them.
    scratchBytes =
        kMemAlignment + PlaneBytes(param.nWidth, param.nHeight, 1) + PlaneBytes(width, height, 1);
  }

  Handle* handle;
  ZRQ_RESAMPLER_A_STATE* a;
  Weights* tables;
  ZRQ_RESAMPLER_B_STATE* b;
  ZRQ_RESAMPLER_C_STATE* c;
  uint64_t persistentBytes, scratchBytes;
};

// Unlike the other libraries it takes a 32-bit mask, and passes on the pool's own refusal.
ZRQ_STATUS SetAffinity(Handle& handle, const void* block, uint32_t size) {
  if (const ZRQ_STATUS status = CheckConfigBlock(block, size, sizeof(ZRQ_AFFINITY_PARAM))) {
    return status;
  }
  // The bytes are copied because the block need not be aligned for its fields. The handle keeps
  // the mask even if the pool then refuses it.
  std::memcpy(&handle.affinity, block, sizeof handle.affinity);
  // The sign is extended: a mask with bit 31 set, such as -1, also selects processors 32 to 63.
  return ZrqThreadPoolSetAffinity(handle.workers.pool, int64_t{handle.affinity}, kAffinityShared);
}

// Serves the initialisations of A and B, which hand nothing back, so the caller's response block
// is ignored. C has a description to return and goes the other way.
template <ZRQ_STATUS (*Entry)(Handle&, ProcIn&)>
ZRQ_STATUS WithoutResponse(Handle& handle, void* in, uint32_t inSize) {
  if (!in) return kErrNullPointer;
  return inSize == sizeof(ProcIn) ? Entry(handle, *static_cast<ProcIn*>(in)) : kErrBlockSize;
}

}  // namespace

ZRQ_STATUS ZRQISP_SUPERRES_GetMemSize(const ZRQISP_SUPERRES_CREATE_PARAM* param, MemTab* table) {
  if (!param || !table) return kErrNullPointer;
  // Cleared before the parameters are judged, so that a refusal leaves no old sizes behind.
  ClearMemTab(table);
  if (!IsValid(*param)) return kErrCreateParam;
  const Memory memory(*param, nullptr);
  return FillMemTab(table, memory.persistentBytes, memory.scratchBytes, 0);
}

ZRQ_STATUS ZRQISP_SUPERRES_Create(const ZRQISP_SUPERRES_CREATE_PARAM* param, MemTab* table,
                                  void** handle) {
  if (!param || !table || !handle) return kErrNullPointer;
  if (const ZRQ_STATUS status = ZrqCheckMemTab(table)) return status;
  MemTab needed[kMemTabEntries];
  // This also validates the parameters. Entries larger than needed are accepted.
  if (const ZRQ_STATUS status = ZRQISP_SUPERRES_GetMemSize(param, needed)) return status;
  if (table[0].size < needed[0].size || table[1].size < needed[1].size) return kErrMemTooSmall;

  const Memory memory(*param, table[0].base);
  // Everything is built in the caller's memory, which must therefore outlive the handle. The
  // states start zeroed and the formats at 0, so runs are refused until an initialisation has
  // succeeded.
  auto* created = new (memory.handle) Handle{.maxSize = {param->nWidth, param->nHeight},
                                             .workers = {param->pThreadPool, param->nThreadNum},
                                             .a = {new (memory.a) ZRQ_RESAMPLER_A_STATE{}},
                                             .tables = memory.tables,
                                             .b = {new (memory.b) ZRQ_RESAMPLER_B_STATE{}},
                                             .c = {new (memory.c) ZRQ_RESAMPLER_C_STATE{}}};
  // Until here the settings are zero, and a scale of 0 is outside the key's range.
  KeysOf(*created).SetDefaults();
  *handle = created;
  return kOk;
}

ZRQ_STATUS ZRQISP_SUPERRES_SetConfig(void* handle, uint32_t type, const void* block,
                                     uint32_t size) {
  if (!handle) return kErrNullPointer;
  Handle& self = *static_cast<Handle*>(handle);
  if (type == kConfigAffinity) return SetAffinity(self, block, size);
  // A changed setting rebuilds no tables; the next initialisation takes it up.
  return KeysOf(self).SetConfig(type, block, size, nullptr, nullptr);
}

ZRQ_STATUS ZRQISP_SUPERRES_Process(void* handle, uint32_t type, void* in, uint32_t inSize,
                                   void* out, uint32_t outSize) {
  if (!handle) return kErrNullPointer;
  Handle& self = *static_cast<Handle*>(handle);
  // For the requests that write a response: both blocks must be there before the entry is called.
  const auto run = [&](auto entry) {
    return in && out ? entry(self, in, inSize, out, outSize) : kErrNullPointer;
  };
  switch (type) {
    case kProcessInitA: return WithoutResponse<ZrqSuperResInitA>(self, in, inSize);
    case kProcessInitB: return WithoutResponse<ZrqSuperResInitB>(self, in, inSize);
    case kProcessInitC: return run(kTyped<&ZrqSuperResInitC>);
    case kProcessRunA: return run(kTyped<&ZrqSuperResProcessA>);
    case kProcessRunB: return run(kTyped<&ZrqSuperResProcessB>);
    case kProcessRunC: return run(kTyped<&ZrqSuperResProcessC>);
    default: return kErrProcessType;
  }
}

}  // namespace zrq::superres
