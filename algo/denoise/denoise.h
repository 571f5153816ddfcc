// The denoise library: measures a camera's noise into a profile, parses and converts profiles, and
// removes noise from images under a profile or a curve.

#pragma once

#include <cstdint>

#include "algo/denoise/formats.h"
#include "algo/runtime/config.h"
#include "algo/runtime/image.h"
#include "algo/runtime/mem_tab.h"
#include "algo/runtime/status.h"
#include "algo/runtime/thread_pool.h"

namespace zrq::denoise {

inline constexpr uint32_t kVersion = 0x04412F12;

inline constexpr ZRQ_STATUS kErrProfileFormat = 0x10402001;  // Not the image's.
inline constexpr ZRQ_STATUS kErrProfileKind = 0x10402002;
inline constexpr ZRQ_STATUS kErrChannels = 0x10402003;
inline constexpr ZRQ_STATUS kErrLevels = 0x10402004;  // Their count, or their gains.
inline constexpr ZRQ_STATUS kErrGain = 0x10402005;
inline constexpr ZRQ_STATUS kErrTableLength = 0x10402006;
inline constexpr ZRQ_STATUS kErrGainRange = 0x10402007;
inline constexpr ZRQ_STATUS kErrNotInitialized = 0x10402008;
inline constexpr ZRQ_STATUS kErrRoiCount = 0x1040200A;
inline constexpr ZRQ_STATUS kErrRoiOrigin = 0x1040200B;
inline constexpr ZRQ_STATUS kErrRoiSize = 0x1040200C;
inline constexpr ZRQ_STATUS kErrProfileFull = 0x1040200D;
inline constexpr ZRQ_STATUS kErrTooShort = 0x1040200F;  // A profile or a curve.
inline constexpr ZRQ_STATUS kErrBitDepth = 0x10402010;
inline constexpr ZRQ_STATUS kErrShortRead = 0x10402011;
inline constexpr ZRQ_STATUS kErrMethod = 0x10402014;

// The bits of nModuEnable. "Mono" takes in RGB.
inline constexpr uint32_t kModuleBayerEstimation = 1;
inline constexpr uint32_t kModuleBayerSpatial = 2;
inline constexpr uint32_t kModuleMonoEstimation = 4;
inline constexpr uint32_t kModuleMonoSpatial = 8;
inline constexpr uint32_t kModuleGainParams = 16;
inline constexpr uint32_t kModuleProfileToCurve = 32;
inline constexpr uint32_t kModuleConversions = 64;

struct ZRQISP_DENOISE_CREATE_PARAM {
  int32_t nWidth;  // The largest image, at least 8 × 8.
  int32_t nHeight;
  uint32_t nModuEnable;
  int32_t nThreadNum;  // 1, or the pool's count.
  uint8_t reserved[52];
  ZRQ_THREAD_POOL* pThreadPool;
};

// ---- Keys ----

// A correction scales the noise, and a strength is the denoised share of the result. Both are in
// hundredths for SWDCT, and in 128ths elsewhere.
enum ZrqDenoiseParamKey : uint32_t {
  kKeyBayerNoiseThreshold = 0x03020001,  // Estimation leaves out responses from this size on.
  kKeyBayerDenoiseStrength = 0x03020101,
  kKeyBayerSharpenStrength = 0x03020102,
  kKeyBayerNoiseCorrect = 0x03020103,
  kKeyNoiseCorrectLumSD = 0x03020201,
  kKeyNoiseCorrectChromSD = 0x03020202,
  kKeyStrengthLumSD = 0x03020203,
  kKeyStrengthChromSD = 0x03020204,
  kKeyStrengthSharpenSD = 0x03020205,
  kKeySwdctPilotEnable = 0x03020206,
  kKeyNoiseCorrectLumBF = 0x03020301,
  kKeyNoiseCorrectChromBF = 0x03020302,
  kKeyStrengthLumBF = 0x03020303,
  kKeyStrengthChromBF = 0x03020304,
  kKeyRgbSpace = 0x03020401,
  kKeyDenoiseMethod = 0x03020501,
};

enum RgbSpace : uint32_t { kSpaceYcc = 1, kSpaceOpponent = 2 };
enum Method : uint32_t { kMethodSwdct = 1, kMethodSwwalsh = 2, kMethodBf = 3 };

// ---- Queries ----

// What GetConfig answers besides kConfigKey and kConfigKeyList.
enum Query : uint32_t {
  kQueryVersion = 3,                  // A 32-bit word. It needs no handle.
  kQueryCreateParam = 4,              // ZRQISP_DENOISE_CREATE_PARAM
  kQueryAffinity = 5,                 // ZRQ_AFFINITY_PARAM
  kQueryProfileSizes = 0x3026001,     // ZRQISP_DENOISE_PROFILE_SIZES
  kQueryUsbProfileSizes = 0x3026002,  // ZRQISP_DENOISE_USB_PROFILE_SIZES
};

// The bytes of each section, for the format that the caller names.
struct ZRQISP_DENOISE_PROFILE_SIZES {
  uint32_t enFormat;
  uint32_t nTableA, nTableB, nValues, nTableLens, nGains, nGainParams;
  uint32_t nTotal;
  uint32_t reserved[8];
};

struct ZRQISP_DENOISE_USB_PROFILE_SIZES {
  uint32_t nHeader, nTableLow, nTableHigh;
  uint32_t nTotal;
  uint32_t reserved[8];
};

// ---- Requests ----

// Each with the stems of its request and its response. Profiles and curves need no alignment.
enum ZRQ_DENOISE_PRC_TYPE : uint32_t {
  kProcessBayerEstimateInit = 1,   // NEINIT_IN; no response
  kProcessBayerEstimate = 2,       // NE_IN, NE_OUT
  kProcessBayerSpatial = 3,        // SPATIAL_IN, SPATIAL_OUT
  kProcessMonoEstimateInit = 4,    // NEINIT_IN; no response
  kProcessMonoEstimate = 5,        // NE_IN, NE_OUT
  kProcessMonoSpatial = 6,         // SPATIAL_IN, SPATIAL_OUT
  kProcessSetGainParams = 7,       // PROFILE_IN, SETGAIN_OUT
  kProcessParse = 8,               // PROFILE_IN, ZrqNoiseProfileInfo
  kProcessProfileToCurve = 9,      // PROFILE2CURVE_IN, PROFILE2CURVE_OUT
  kProcessParseUsb = 10,           // PROFILE_IN, ZrqUsbProfileInfo
  kProcessProfileTrans = 11,       // PROFILETRANS_IN, PROFILETRANS_OUT
  kProcessUsbProfileTrans = 12,    // PROFILETRANS_IN, PROFILETRANS_OUT
  kProcessBayerCurveSpatial = 13,  // CURVE_SPATIAL_IN, SPATIAL_OUT
  kProcessMonoCurveSpatial = 14,   // CURVE_SPATIAL_IN, SPATIAL_OUT; checked, then always refused
  kProcessCurveToProfile = 15,     // CURVE2PROFILE_IN, CURVE2PROFILE_OUT
  kProcessCurveToUsbProfile = 16,  // CURVE2PROFILE_IN, CURVE2PROFILE_OUT
};

// Starts a run of nGainCount images. Below 1, the range and its step give the count.
struct ZRQISP_DENOISE_NEINIT_IN {
  float fGainMin, fGainMax, fGainStep;
  int32_t nGainCount;
  uint32_t reserved[4];
};

struct ZRQISP_DENOISE_NE_IN {
  const ZRQ_IMAGE* pImage;
  const Region* pRoi;
  int32_t nRoiCount;  // 0 measures the whole image.
  float fGain;
  uint32_t reserved[4];
};

// Every request of a run gets the same two buffers, of the queried sizes. The rest is written.
struct ZRQISP_DENOISE_NE_OUT {
  void* pNoiseProfile;
  uint32_t nNoiseProfileSize;
  int32_t out_flag;  // 1 if this image has completed the profiles.
  void* pUSBNoiseProfile;
  uint32_t nUSBNoiseProfileSize;
  uint32_t reserved[3];
};

struct ZRQISP_DENOISE_SPATIAL_IN {
  const ZRQ_IMAGE* pSrcImage;
  void* pProfile;  // It gains a level if fGain lies between two.
  uint32_t nProfileLen;
  float fGain;
  uint32_t reserved[4];
};

struct ZRQISP_DENOISE_CURVE_SPATIAL_IN {
  const ZRQ_IMAGE* pSrcImage;
  const void* pCurve[3];  // The second and the third only for RGB.
  uint32_t nCurveLen;
  uint32_t reserved[4];
};

struct ZRQISP_DENOISE_SPATIAL_OUT {
  ZRQ_IMAGE* pDstImage;  // Only its planes are read. It gets the source's format, size and steps.
  uint32_t reserved[7];
};

struct ZRQISP_DENOISE_PROFILE_IN {
  void* pProfile;  // Only kProcessSetGainParams writes to it, and reads fGain.
  uint32_t nProfileLen;
  float fGain;
  uint32_t reserved[5];
};

struct ZRQISP_DENOISE_SETGAIN_OUT {
  void* pProfile;
  uint32_t nProfileLen;
  int32_t nLevel;
  uint32_t reserved[5];
};

// A parsed profile is its header, with the addresses of the sections in the caller's buffer.
struct ZrqNoiseProfileInfo {
  ProfileHeader header;
  uint32_t reserved[4];
};

struct ZrqUsbProfileInfo {
  UsbProfileHeader header;
  uint32_t reserved[4];
};

// Reads from a profile that the caller keeps anywhere, and returns the bytes delivered.
using ZrqProfileReadFn = uint32_t (*)(uint64_t context, uint32_t offset, void* buffer,
                                      uint32_t bytes);

struct ZRQISP_DENOISE_PROFILE2CURVE_IN {
  ZrqProfileReadFn pfnRead;
  uint32_t reserved0;
  uint64_t nReadContext;
  float fGain;
  uint32_t reserved1[7];
};

struct ZRQISP_DENOISE_PROFILE2CURVE_OUT {
  int32_t* pCurve;  // Room for kNoiseBins entries.
  uint32_t nPointCount;
  uint32_t reserved[6];
};

struct ZRQISP_DENOISE_PROFILETRANS_IN {
  const void* pSrcProfile;
  uint32_t nSrcProfileLen;
  int32_t nSrcDataBit, nDstDataBit;
  uint32_t reserved[5];
};

struct ZRQISP_DENOISE_PROFILETRANS_OUT {
  void* pDstProfile;  // Room for nSrcProfileLen bytes.
  uint32_t nDstProfileLen;
  uint32_t reserved[5];
};

struct ZRQISP_DENOISE_CURVE2PROFILE_IN {
  const void* pCurve[3];  // The second and the third only for RGB.
  uint32_t nCurveLen;
  uint32_t enFormat;
  int32_t nSrcDataBit, nDstDataBit;
  uint32_t reserved[5];
};

struct ZRQISP_DENOISE_CURVE2PROFILE_OUT {
  void* pDstProfile;        // Room for the queried size.
  uint32_t nDstProfileLen;  // Read, not written: so many bytes are cleared first.
  uint32_t reserved[5];
};

ZRQ_STATUS ZRQISP_DENOISE_GetMemSize(const ZRQISP_DENOISE_CREATE_PARAM* param, MemTab* table);
ZRQ_STATUS ZRQISP_DENOISE_Create(const ZRQISP_DENOISE_CREATE_PARAM* param, MemTab* table,
                                 void** handle);
ZRQ_STATUS ZRQISP_DENOISE_SetConfig(void* handle, uint32_t type, const void* block, uint32_t size);
ZRQ_STATUS ZRQISP_DENOISE_GetConfig(void* handle, uint32_t type, void* block, uint32_t size);
ZRQ_STATUS ZRQISP_DENOISE_Process(void* handle, uint32_t type, void* in, uint32_t inSize, void* out,
                                  uint32_t outSize);
// What Process answers before it reads a list of the request in full, such as its rectangles, with
// no more of them read than Process reads by then, and nothing changed. The caller can then set
// aside what the request will read, and no more. Requests without lists pass.
ZRQ_STATUS ZRQISP_DENOISE_Check(void* handle, uint32_t type, void* in, uint32_t inSize, void* out,
                                uint32_t outSize);

}  // namespace zrq::denoise
