// The enhance library: sharpening, contrast, tone tables and local contrast enhancement (LCE), each
// on a region of an image. The rest of the destination becomes a copy of the source, and source
// and destination may be the same image.

#pragma once

#include <cstdint>

#include "algo/runtime/config.h"
#include "algo/runtime/image.h"
#include "algo/runtime/mem_tab.h"
#include "algo/runtime/status.h"
#include "algo/runtime/thread_pool.h"

namespace zrq::enhance {

inline constexpr uint32_t kVersion = 0x0441322E;

// The bits of nModuEnable.
inline constexpr uint32_t kModuleSharpen = 1;
inline constexpr uint32_t kModuleContrast = 2;
inline constexpr uint32_t kModuleLut = 4;
inline constexpr uint32_t kModuleLce = 8;

struct ZRQISP_ENHANCE_CREATE_PARAM {
  int32_t nWidth;  // The largest region, and for types 6 to 8 the largest image; at least 8 × 8.
  int32_t nHeight;
  uint32_t nModuEnable;
  uint32_t nThreadNum;  // At most 64.
  uint8_t reserved[52];
  ZRQ_THREAD_POOL* pThreadPool;  // Without one of nThreadNum threads, the calling thread works.
};

// ---- Keys ----

inline constexpr uint32_t kKeyAmount = 0x03060001;  // Stored, and never read.
inline constexpr uint32_t kKeyRadius = 0x03060002;
inline constexpr uint32_t kKeyThreshold = 0x03060003;     // On the 8-bit scale.
inline constexpr uint32_t kKeyPosAmount = 0x03060004;     // In percent.
inline constexpr uint32_t kKeyNegAmount = 0x03060005;     // In percent.
inline constexpr uint32_t kKeySharpenSigma = 0x03060006;  // In hundredths of a pixel.
inline constexpr uint32_t kKeyFactor = 0x03060101;        // In percent.
inline constexpr uint32_t kKeyWinSize = 0x03060201;
inline constexpr uint32_t kKeySigmaD = 0x03060202;       // In hundredths of a pixel.
inline constexpr uint32_t kKeySigmaR = 0x03060203;       // In hundredths of an 8-bit level.
inline constexpr uint32_t kKeyGammalog = 0x03060204;     // In hundredths.
inline constexpr uint32_t kKeyDetailScale = 0x03060205;  // In 128ths.
inline constexpr uint32_t kKeyFuseSP = 0x03060206;       // On the 12-bit scale.
inline constexpr uint32_t kKeyFuseWL = 0x03060207;
inline constexpr uint32_t kKeyFuseWR = 0x03060208;
inline constexpr uint32_t kKeyFuseBRSlope = 0x03060209;  // In 256ths.
inline constexpr uint32_t kKeyFuseBROffset = 0x0306020A;
inline constexpr uint32_t kKeyFuseDKEnable = 0x0306020B;
inline constexpr uint32_t kKeyFuseDKCoef = 0x0306020C;  // In 4096ths.

// What GetConfig answers besides kConfigKey and kConfigKeyList.
enum QueryType : uint32_t {
  kQueryVersion = 3,      // uint32_t; needs no handle.
  kQueryCreateParam = 4,  // The first three words of a ZRQISP_ENHANCE_CREATE_PARAM.
  kQueryReserved = 5,     // 40 bytes that are left as they are.
  kQueryConstant = 7,     // uint32_t, always 86; needs no handle.
  kQueryLceSizes = 8,     // LceTableSizes, for the current WinSize.
};

// In bytes.
struct LceTableSizes {
  uint32_t nDistanceKernelLen;
  uint32_t nLumDiffTableLen;
  uint32_t nTmCurveLen;
};

// ---- Requests ----

// The request is a ZRQISP_ENHANCE_PROC_PARAM and the response a ZRQISP_ENHANCE_PROC_OUT, unless a
// block is named.
enum ProcessType : uint32_t {
  kProcessSharpen = 1,
  kProcessContrast = 2,
  kProcessLutGen = 3,       // ZRQISP_ENHANCE_LUTGEN_IN, ZRQISP_ENHANCE_LUTGEN_OUT
  kProcessLutApply = 4,     // ZRQISP_ENHANCE_LUTAPPLY_IN
  kProcessKernel = 5,       // Any request; ZRQISP_ENHANCE_KERNEL_OUT
  kProcessSharpenMono = 6,  // With the kernel of the last kProcessKernel.
  kProcessLceInit = 7,      // ZRQISP_ENHANCE_LCEINIT_OUT
  kProcessLce = 8,          // With the window and the tables of the last kProcessLceInit.
};

struct ZRQISP_ENHANCE_PROC_PARAM {
  ZRQ_IMAGE source;
  Region roi;
  uint8_t reserved[128];
};

// Types 6 and 8 read only the plane pointers, write with the source's step and fill in the rest.
struct ZRQISP_ENHANCE_PROC_OUT {
  ZRQ_IMAGE destination;
  uint8_t reserved[128];
};

struct ZRQISP_ENHANCE_LUTGEN_IN {
  float Gamma;
  float Contrast;
  float Lum;
  uint32_t format;
  uint8_t reserved[128];
};

struct ZRQISP_ENHANCE_LUTGEN_OUT {
  void* table;  // Null asks for `bytes`, and is answered with kErrNullPointer.
  uint32_t bytes;
  uint32_t format;
  uint8_t reserved[256];
};

struct ZRQISP_ENHANCE_LUTAPPLY_IN {
  ZRQ_IMAGE source;
  Region roi;
  const void* table;
  uint32_t bytes;
  uint32_t format;  // The source's.
  uint8_t reserved[256];
};

struct ZRQISP_ENHANCE_KERNEL_OUT {
  uint32_t nLength;
  uint32_t nSigma;
  int16_t* pWeights;  // The caller's, with room for 2 × Radius + 1 weights in 1024ths.
  uint32_t nBytes;
  uint8_t reserved[24];
};

// The three buffers are the caller's, of the sizes that kQueryLceSizes tells.
struct ZRQISP_ENHANCE_LCEINIT_OUT {
  uint32_t nWinSize;
  uint32_t nSigmaD;
  void* pDistanceKernelBuf;
  uint32_t nDistanceKernelLen;
  uint32_t nSigmaR;
  void* pLumDiffTableBuf;
  uint32_t nLumDiffTableLen;
  uint32_t nGammalog;
  void* pTmCurveBuf;
  uint32_t nTmCurveLen;
  uint8_t reserved[128];
};

ZRQ_STATUS ZRQISP_ENHANCE_GetMemSize(const ZRQISP_ENHANCE_CREATE_PARAM* param, MemTab* table);
ZRQ_STATUS ZRQISP_ENHANCE_Create(const ZRQISP_ENHANCE_CREATE_PARAM* param, MemTab* table,
                                 void** handle);
ZRQ_STATUS ZRQISP_ENHANCE_SetConfig(void* handle, uint32_t type, const void* block, uint32_t size);
ZRQ_STATUS ZRQISP_ENHANCE_GetConfig(void* handle, uint32_t type, void* block, uint32_t size);
ZRQ_STATUS ZRQISP_ENHANCE_Process(void* handle, uint32_t type, void* in, uint32_t inSize, void* out,
                                  uint32_t outSize);

}  // namespace zrq::enhance
