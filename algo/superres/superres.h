// The super-resolution library: resamples a region of an image by 1000 / Scale with four taps each
// way, whose weights leave as much noise as binning by that factor would.
//
// It has three resamplers. A computes in single precision; B and C compute in fixed point, and
// differ in how they keep their weights. Each is initialised for a region, format and settings, and
// then run with the same.

#pragma once

#include <cstdint>

#include "algo/runtime/config.h"
#include "algo/runtime/image.h"
#include "algo/runtime/mem_tab.h"
#include "algo/runtime/status.h"
#include "algo/runtime/thread_pool.h"

namespace zrq::superres {

inline constexpr ZRQ_STATUS kErrRegion = 0x10407000;
inline constexpr ZRQ_STATUS kErrScaleNotPeriodic = 0x10407001;

// The only value of nModuEnable.
inline constexpr uint32_t kModuleResamplers = 1;

struct ZRQISP_SUPERRES_CREATE_PARAM {
  int32_t nWidth;  // The largest image, at least 8 × 8.
  int32_t nHeight;
  uint32_t nModuEnable;
  uint32_t nThreadNum;
  uint8_t reserved[52];
  ZRQ_THREAD_POOL* pThreadPool;  // May be null for one thread.
};

inline constexpr uint32_t kKeyInterMethod = 0x03070001;
inline constexpr uint32_t kKeyScale = 0x03070002;  // Source size per result size, in thousandths.

enum InterMethod : uint32_t { kInterCubic = 1, kInterLanczos = 2 };

// The default. The region is copied, and an odd size stays odd.
inline constexpr uint32_t kUnitScale = 1000;

// What becomes of a side of so many samples. Scale is not 0.
constexpr uint64_t ResultSide(uint64_t side, uint32_t scale) {
  return scale == kUnitScale ? side : side * kUnitScale / scale & ~uint64_t{1};
}

// Every request is a ZRQISP_SUPERRES_PROC_IN, and the response of a run a ZRQISP_SUPERRES_PROC_OUT.
enum ProcessType : uint32_t {
  kProcessInitA = 1,  // No response.
  kProcessRunA = 2,
  kProcessInitB = 3,  // No response.
  kProcessRunB = 4,
  kProcessInitC = 5,  // ResamplerCDescription. Scale must be a multiple of 10.
  kProcessRunC = 6,
};

struct ZRQISP_SUPERRES_PROC_IN {
  ZRQ_IMAGE image;  // Mono8, Mono12 or RGB8, packed or in planes, without gaps between its rows.
  Region region;    // At least 8 × 8.
  uint8_t reserved[28];
};

struct ZRQISP_SUPERRES_PROC_OUT {
  ZRQ_IMAGE image;  // The caller gives the planes, and the run fills in the rest.
  uint8_t reserved[28];
};

// The weights of the samples from one before a position to two after it, in units of 1/2048.
struct ZRQ_RESAMPLER_C_PHASE {
  int16_t w[4];
};

inline constexpr int kMaxPhaseRecords = 101;

struct ResamplerCDescription {
  int32_t interMethod;
  int32_t scale;
  // The caller's room for kMaxPhaseRecords. It receives one period, then the record of fraction 0.
  ZRQ_RESAMPLER_C_PHASE* records;
  uint32_t recordBytes;
  int32_t period;
  int32_t height, width, step;  // Of the result.
  int32_t firstPeriodic;        // The index of the result to which record 0 belongs.
  uint32_t reserved[6];
};

ZRQ_STATUS ZRQISP_SUPERRES_GetMemSize(const ZRQISP_SUPERRES_CREATE_PARAM* param, MemTab* table);
ZRQ_STATUS ZRQISP_SUPERRES_Create(const ZRQISP_SUPERRES_CREATE_PARAM* param, MemTab* table,
                                  void** handle);
ZRQ_STATUS ZRQISP_SUPERRES_SetConfig(void* handle, uint32_t type, const void* block, uint32_t size);
ZRQ_STATUS ZRQISP_SUPERRES_Process(void* handle, uint32_t type, void* in, uint32_t inSize,
                                   void* out, uint32_t outSize);

}  // namespace zrq::superres
