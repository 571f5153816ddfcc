// The colour library: white balance, colour matrix, colour lookup table (CLUT), six-axis
// adjustment, gamma and purple fringes, and the calibrations that find their settings.

#pragma once

#include <array>
#include <cstdint>

#include "algo/runtime/config.h"
#include "algo/runtime/image.h"
#include "algo/runtime/mem_tab.h"
#include "algo/runtime/status.h"
#include "algo/runtime/thread_pool.h"

namespace zrq::color {

inline constexpr ZRQ_STATUS kErrRoiPosition = 0x10405000;
inline constexpr ZRQ_STATUS kErrRoiSize = 0x10405001;
inline constexpr ZRQ_STATUS kErrKernelSize = 0x10405002;
inline constexpr ZRQ_STATUS kErrWbPatchCount = 0x10405003;
inline constexpr ZRQ_STATUS kErrWbNoPatches = 0x10405004;
inline constexpr ZRQ_STATUS kErrWbZeroPatch = 0x10405005;
inline constexpr ZRQ_STATUS kErrCcmFewPatches = 0x10405006;
inline constexpr ZRQ_STATUS kErrCcmNoPatches = 0x10405007;
inline constexpr ZRQ_STATUS kErrSixAxisPatchCount = 0x10405008;
inline constexpr ZRQ_STATUS kErrSixAxisNoPatches = 0x10405009;
inline constexpr ZRQ_STATUS kErrSixAxisResult = 0x1040500A;
inline constexpr ZRQ_STATUS kErrClutPatchCount = 0x1040500B;
inline constexpr ZRQ_STATUS kErrClutNoPatches = 0x1040500C;
inline constexpr ZRQ_STATUS kErrTooManyPatches = 0x1040500D;
inline constexpr ZRQ_STATUS kErrExtraGain = 0x1040500E;
inline constexpr ZRQ_STATUS kErrExtraGainFlag = 0x1040500F;

// The bits of nModuEnable, one for each process type but the pipeline.
enum ZRQ_COLOR_FUNC_MASK : uint32_t {
  kModuleCcmCalib = 0x1,
  kModuleCcm = 0x2,
  kModuleClutCalib = 0x4,
  kModuleClutCalc = 0x8,
  kModuleClutLookup = 0x10,
  kModuleSixAxisCalc = 0x20,
  kModuleSixAxisLookup = 0x40,
  kModuleSixAxisCalib = 0x80,
  kModuleCcmSaturation = 0x100,
  kModuleFringe = 0x200,
  kModuleGamma = 0x400,
  kModuleWbCalib = 0x800,
  kModuleWb = 0x1000,
  kModuleColorError = 0x2000,
  kModuleMerge = 0x4000,
  kModuleExposure = 0x8000,
  kModuleStatistics = 0x10000,
  kAllModules = 0x1FFFF,
};

inline constexpr int32_t kMaxPatches = 500;
inline constexpr int32_t kMaxSixAxisPatches = 1000;
inline constexpr int32_t kMaxCalibClutSize = 17;

struct ZRQISP_COLOR_CREATE_PARAM {
  int32_t nMaxPatchesNum;  // Of a calibration: 6 to kMaxPatches.
  int32_t nMaxClutSize;    // Of a calibration: at most kMaxCalibClutSize.
  int32_t nWbPatchesNum;   // Only sizes the scratch; any count can be calibrated.
  int32_t nWidth;          // The largest image, at least 4 × 4.
  int32_t nHeight;
  uint32_t nModuEnable;
  uint32_t nThreadNum;  // 1, or the pool's count.
  uint8_t reserved[52];
  ZRQ_THREAD_POOL* pThreadPool;
};

// ---- Keys ----

inline constexpr uint32_t kKeySmoothFactor = 0x03050000;
inline constexpr uint32_t kKeyKernelSize = 0x03050100;
inline constexpr uint32_t kKeyMethodType = 0x03050101;
inline constexpr uint32_t kKeyEdgeThreshold = 0x03050102;
inline constexpr uint32_t kKeyProcessorMask = 0x03050200;  // It is checked, and changes nothing.

enum FringeMethod : int32_t { kChromaDenoise = 1, kDropSaturation = 2 };

// ---- What several requests carry ----

enum ZRQ_COLOR_CCM_TYPE : int32_t { kCcmNone, kCcmFloat, kCcmQuantised };

struct ZRQ_COLOR_QCCM {
  int32_t q[9];
  int32_t scale;  // The divisor of q, a power of two.
  int32_t type;
};

// Row by row, for the order red, green, blue whatever the image's. Gains lie on the diagonal.
struct ZRQ_COLOR_CCM {
  float m[9];
  ZRQ_COLOR_QCCM fixed;
  uint8_t reserved[128];
};

enum ZRQ_COLOR_GAMMA_TYPE : int32_t {
  kGammaNone,
  kGammaValue,
  kGammaCurve,
  kGammaSrgbEncode,
  kGammaSrgbDecode,
};

enum GammaDirection : int32_t { kGammaForward, kGammaInverse };

struct ZRQ_COLOR_GAMMA {
  const uint16_t* curve;  // One entry for each value of a sample.
  float value;
  int32_t type;
  uint32_t curveBytes;  // Not read.
  int32_t direction;    // Only kProcessGamma reads it.
  uint8_t reserved[20];
};

struct Axis {
  float tonal;       // From -1 to 1: turns the hue toward a neighbouring axis.
  float saturation;  // From 0 to 2.
};

// Red, green, blue, cyan, magenta, yellow.
using Axes = std::array<Axis, 6>;

struct ZRQ_COLOR_SIXAXIS {
  Axes axes;
  int32_t enable;  // Only 1 enables.
};

inline constexpr int32_t kMinClutSize = 2;
inline constexpr int32_t kMaxClutSize = 33;

// A plane of size³ nodes for each of red, green and blue. Within a plane blue runs fastest.
struct ZRQ_COLOR_CLUT {
  constexpr bool HasValidSize() const { return size >= kMinClutSize && size <= kMaxClutSize; }
  constexpr int PlaneNodes() const { return size * size * size; }
  constexpr uint32_t Bytes() const { return 3 * PlaneNodes() * sizeof(int32_t); }

  int32_t* lattice;
  int32_t scale;  // The node value of full scale.
  int32_t size;
};

using ZRQ_COLOR_ROI = Region;
using ZRQ_COLOR_PATCH_RGB8 = std::array<uint8_t, 3>;
using ZRQ_COLOR_PATCH_I32 = std::array<int32_t, 3>;

enum ProcessType : uint32_t {
  kProcessCcmCalib = 1,
  kProcessCcm = 2,
  kProcessClutCalib = 3,
  kProcessClutCalc = 4,
  kProcessClutLookup = 5,
  kProcessSixAxisCalc = 6,
  kProcessSixAxisLookup = 7,
  kProcessSixAxisCalib = 8,
  kProcessCcmSaturation = 9,
  kProcessFringe = 10,
  kProcessGamma = 11,
  kProcessWbCalib = 12,
  kProcessWb = 13,
  kProcessPipeline = 14,
  kProcessColorError = 15,
  kProcessMerge = 16,
  kProcessExposure = 17,
  kProcessStatistics = 18,
};

// ---- Image requests ----

// The response is the destination's ZRQ_IMAGE, unless a block is named. The destination is laid out
// like the source and may be the source. Rows are packed. Where a request has `bits`, that and not
// the format says whether samples are bytes or words.

struct ZRQISP_COLOR_CCM_PROC_IN {
  ZRQ_IMAGE source;
  ZRQ_COLOR_CCM matrix;  // Of kCcmNone, it is replaced by the identity.
  ZRQ_COLOR_GAMMA gamma;
  int32_t bits;
  uint8_t reserved[28];
};

struct ZRQISP_COLOR_CLUT_PROC_IN {
  ZRQ_IMAGE source;
  int32_t bits;
  ZRQ_COLOR_CCM matrix;
  ZRQ_COLOR_CLUT clut;
  int32_t clutEnable;  // Not read.
  ZRQ_COLOR_GAMMA gamma;
  uint8_t reserved[28];
};

struct ZRQISP_COLOR_SIXAXIS_PROC_IN {
  ZRQ_IMAGE source;
  ZRQ_COLOR_CCM matrix;
  ZRQ_COLOR_GAMMA gamma;
  ZRQ_COLOR_SIXAXIS sixAxis;
  int32_t bits;
};

struct ZRQISP_COLOR_FRINGE_PROC_IN {
  ZRQ_IMAGE source;
  ZRQ_COLOR_ROI roi;
  uint8_t reserved[32];
};

struct ZRQISP_COLOR_FRINGE_PROC_OUT {
  ZRQ_IMAGE destination;
  uint8_t reserved[32];
};

struct ZRQISP_COLOR_GAMMA_PROC_IN {
  ZRQ_IMAGE source;
  ZRQ_COLOR_GAMMA gamma;
  int32_t bits;
  uint8_t reserved[28];
};

struct ZRQISP_COLOR_WB_PROC_IN {
  ZRQ_IMAGE source;
  ZRQ_COLOR_CCM gains;
  float extraGain;  // From 0 to 255, for all samples, after the gains.
  int32_t useExtraGain;
  uint8_t reserved[28];
};

struct ZRQISP_COLOR_PIPELINE_PROC_IN {
  ZRQ_IMAGE source;
  ZRQ_COLOR_CCM gains;
  ZRQ_COLOR_CCM matrix;
  ZRQ_COLOR_SIXAXIS sixAxis;
  ZRQ_COLOR_GAMMA gamma;
  int32_t bits;
};

// ---- Calibrations and analyses ----

// The pointers of a response are the caller's buffers, with one element for each patch or region.

// The patches of a chart, as the camera saw them and as they should be.
template <class Patch>
struct Chart {
  const Patch* measured;
  const Patch* reference;
  int32_t count;
};

enum WbCalibType : int32_t { kWbToGrey, kWbToReference };
enum WbCalibMethod : int32_t { kWbAverage, kWbLeastSquares };

struct ZRQISP_COLOR_WB_CALIB_IN {
  Chart<ZRQ_COLOR_PATCH_RGB8> chart;  // kWbToGrey does without references.
  int32_t calibType;
  int32_t method;
  int32_t scale;
  uint8_t reserved[32];
};

struct ZRQISP_COLOR_WB_CALIB_OUT {
  ZRQ_COLOR_CCM gains;
  float brightnessRatio;  // Of the references to the balanced patches.
  uint8_t reserved[32];
};

struct ZRQISP_COLOR_CCM_CALIB_IN {
  ZRQ_COLOR_GAMMA gamma;
  const ZRQ_COLOR_PATCH_RGB8* measured;
  const ZRQ_COLOR_PATCH_RGB8* reference;
  const float* weights;
  int32_t keepWhiteBalance;
  int32_t count;
  int32_t scale;
  uint8_t reserved[40];
};

struct ZRQISP_COLOR_CCM_CALIB_OUT {
  ZRQ_COLOR_CCM matrix;
  ZRQ_COLOR_PATCH_RGB8* corrected;
  float* errors;
  int32_t count;
  uint8_t reserved[32];
};

// Its response is a ZRQ_COLOR_CCM.
struct ZRQISP_COLOR_SATURATION_IN {
  ZRQ_COLOR_CCM matrix;
  float saturation;
};

struct ZRQISP_COLOR_CLUT_CALIB_IN {
  Chart<ZRQ_COLOR_PATCH_I32> chart;
  int32_t bits;
  int32_t scale;
  int32_t size;
  ZRQ_COLOR_GAMMA gamma;
  uint8_t reserved[32];
};

struct ZRQISP_COLOR_CLUT_CALIB_OUT {
  ZRQ_COLOR_CLUT clut;
  uint8_t reserved0[4];
  ZRQ_COLOR_PATCH_I32* fitted;
  float* errors;
  uint8_t reserved1[36];
};

using ZRQISP_COLOR_SIXAXIS_CALIB_IN = Chart<ZRQ_COLOR_PATCH_RGB8>;

struct ZRQISP_COLOR_SIXAXIS_CALIB_OUT {
  ZRQ_COLOR_SIXAXIS sixAxis;
  int32_t calibStatus;  // 0 if the axes can be used.
};

struct ZRQISP_COLOR_ERROR_IN {
  Chart<ZRQ_COLOR_PATCH_RGB8> chart;
  int32_t isSrgb;  // Only with 1 are the patches decoded first.
  uint8_t reserved[32];
};

struct ZRQISP_COLOR_ERROR_OUT {
  float* errors;
  int32_t count;
  uint8_t reserved[32];
};

// The matrix that does what `first` and then `second` do, quantised with `scale`.
struct MatrixMerge {
  float first[9];
  float second[9];
  int32_t scale;
};

struct ZRQISP_COLOR_MERGE_IN {
  MatrixMerge merges[2];
  uint8_t reserved[32];
};

struct ZRQISP_COLOR_MERGE_OUT {
  ZRQ_COLOR_CCM merged[2];
  uint8_t reserved[32];
};

struct ZRQISP_COLOR_EXPOSURE_IN {
  uint8_t brightness;
  int32_t exposure;
  uint8_t reserved[32];
};

struct ZRQISP_COLOR_EXPOSURE_OUT {
  float brightness;  // From 0 to 1.
  int32_t exposure;
  uint8_t reserved[32];
};

enum StatisticsMethod : int32_t { kMedian, kMean };

struct ZRQISP_COLOR_STATISTICS_IN {
  ZRQ_IMAGE source;
  const ZRQ_COLOR_ROI* rois;
  int32_t count;
  int32_t method;
  uint8_t reserved[32];
};

struct ZRQISP_COLOR_STATISTICS_OUT {
  ZRQ_COLOR_PATCH_RGB8* colors;
  int32_t count;
  uint8_t reserved[32];
};

ZRQ_STATUS ZRQISP_COLOR_GetMemSize(const ZRQISP_COLOR_CREATE_PARAM* param, MemTab* table);
ZRQ_STATUS ZRQISP_COLOR_Create(const ZRQISP_COLOR_CREATE_PARAM* param, MemTab* table,
                               void** handle);
ZRQ_STATUS ZRQISP_COLOR_SetConfig(void* handle, uint32_t type, const void* block, uint32_t size);
ZRQ_STATUS ZRQISP_COLOR_Process(void* handle, uint32_t type, void* in, uint32_t inSize, void* out,
                                uint32_t outSize);
// What Process answers before it reads a list of the request in full, such as its regions or
// patches, with no more of them read than Process reads by then, and nothing changed. The caller
// can then set aside what the request will read, and no more. Requests without lists pass.
ZRQ_STATUS ZRQISP_COLOR_Check(void* handle, uint32_t type, void* in, uint32_t inSize, void* out,
                              uint32_t outSize);

}  // namespace zrq::color
