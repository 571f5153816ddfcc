// The CFA library: turns the mosaic of a colour filter array into colour pixels, with or without
// denoising, and converts between the layouts of colour images.

#pragma once

#include <cstdint>

#include "algo/runtime/config.h"
#include "algo/runtime/image.h"
#include "algo/runtime/mem_tab.h"
#include "algo/runtime/status.h"
#include "algo/runtime/thread_pool.h"

namespace zrq::cfa {

inline constexpr ZRQ_STATUS kErrPointCount = 0x10401001;

// The bits of nModuEnable.
inline constexpr uint32_t kModuleDemosaic = 1;
inline constexpr uint32_t kModuleDds = 2;
inline constexpr uint32_t kModuleConversions = 4;

struct ZRQCFA_CREATE_PARAM {
  int32_t nWidth;  // The largest image, at least 4 × 4.
  int32_t nHeight;
  uint32_t nModuEnable;
  uint32_t nThreadNum;  // 1, or the pool's count.
  ZRQ_THREAD_POOL* pThreadPool;
  uint8_t reserved[52];
};

// ---- Keys ----

inline constexpr uint32_t kKeyMethod = 0x03010001;
inline constexpr uint32_t kKeyPattern = 0x03010002;
inline constexpr uint32_t kKeyDataType = 0x03010003;
inline constexpr uint32_t kKeyFilterType = 0x03010004;       // 1 smooths after the green step.
inline constexpr uint32_t kKeyNoiseCorrect = 0x03010101;     // Scales the curve, in 128ths.
inline constexpr uint32_t kKeyDenoiseStrength = 0x03010102;  // The denoised share, in 128ths.

enum ZRQCFA_METHOD : uint32_t {
  kMethodNearest = 0,
  kMethodBilinear = 1,
  kMethodHamiltonAdams = 2,
  kMethodNh = 3,  // 4 and 5 are the same method.
  kMethodAmaze = 6,
};

// The top and the bottom row of a mosaic's first 2 × 2 cell. Exchanging red and blue flips bit 0.
enum ZRQCFA_PATTERN : uint32_t {
  kPatternGrbg,
  kPatternGbrg,
  kPatternRggb,
  kPatternBggr,
  // The second geometry: green has rows of its own.
  kPatternRbgg,
  kPatternBrgg,
  kPatternGgrb,
  kPatternGgbr,
};

// The source's depth and the output's pixel. A 16-bit output keeps the source's scale.
enum ZRQCFA_DATA_TYPE : uint32_t {
  kData12ToRgb8,
  kData10ToRgb8,
  kData8ToRgb8,
  kData12ToRgba8,
  kData10ToRgba8,
  kData8ToRgba8,
  kData12ToRgb16,
  kData10ToRgb16,
  kData12ToRgba16,
  kData10ToRgba16,
  kData16ToRgb8,
  kData16ToRgba8,
  kData16ToRgb16,
  kData16ToRgba16,
  kData14ToRgb8,
  kData14ToRgba8,
  kData14ToRgb16,
  kData14ToRgba16,
};

// Added to a data type, it puts blue first.
inline constexpr uint32_t kDataBlueFirst = 18;

// ---- Requests ----

// The response of each is a pointer to the destination's ZRQ_IMAGE, and so is the request to the
// source's, unless a block is named. Demosaicing takes rows as packed, whatever their steps say.
enum ProcessType : uint32_t {
  kProcessDemosaic = 1,
  kProcessDemosaicColor = 2,  // ZRQCFA_COLOR_IN
  kProcessDds = 3,            // ZRQCFA_DDS_IN
  kProcessRgbToMono = 4,
  kProcessPackedToPlanar = 5,
  kProcessHalfSize = 6,
  kProcessPlanarToPacked = 7,
};

inline constexpr uint32_t kNoiseCurveEntries = 256;

struct ZRQCFA_DDS_IN {
  const ZRQ_IMAGE* source;
  const int32_t* curve;  // kNoiseCurveEntries values, whatever `count` says.
  uint32_t count;
  uint8_t reserved[80];
};

enum MatrixType : uint32_t { kMatrixNone, kMatrixFloat, kMatrixFixed };

// Row by row, for the order red, green, blue.
struct ZRQ_COLOR_CCM {
  float M[9];
  int32_t Q[9];
  int32_t nScale;  // The divisor of Q, a power of two.
  uint32_t nMatrixType;
  uint8_t reserved[128];
};

enum ToneType : uint32_t { kToneNone, kToneGamma, kToneTable, kToneSrgbEncode, kToneSrgbDecode };

struct ToneCurve {
  const void* pToneTable;   // One output sample for each value that the output can have.
  uint32_t nToneTableSize;  // In bytes.
  float fGamma;
  uint32_t nToneType;
  uint8_t reserved[24];
};

// Three planes of nSize³ entries, for the samples in the order in which they lie in a pixel.
struct ZRQCFA_CLUT {
  const int32_t* pTable;
  int32_t nScale;  // The entry for full scale, a power of two.
  int32_t nSize;
  uint32_t bEnable;
};

// Demosaics, then applies matrix, colour table and tone curve in that order.
struct ZRQCFA_COLOR_IN {
  const ZRQ_IMAGE* source;
  ZRQ_COLOR_CCM matrix;
  ToneCurve tone;
  ZRQCFA_CLUT clut;
  uint8_t reserved0[128];
  float pairs[6][2];  // From -1 to 1 and from 0 to 2. They are checked, and change nothing.
  uint32_t bPairsEnable;
  uint8_t reserved1[12];
};

ZRQ_STATUS ZRQCFA_GetMemSize(const ZRQCFA_CREATE_PARAM* param, MemTab* table);
ZRQ_STATUS ZRQCFA_Create(const ZRQCFA_CREATE_PARAM* param, MemTab* table, void** handle);
ZRQ_STATUS ZRQCFA_SetConfig(void* handle, uint32_t type, const void* block, uint32_t size);
ZRQ_STATUS ZRQCFA_Process(void* handle, uint32_t type, void* in, uint32_t inSize, void* out,
                          uint32_t outSize);

}  // namespace zrq::cfa
