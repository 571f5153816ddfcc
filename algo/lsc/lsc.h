// The lens-shading library: calibrates a gain for every pixel from an image of a flat, evenly lit
// scene, and corrects images with those gains.
//
// An instance serves one size and format, lives in one block of memory, runs on the calling thread
// and needs no release.

#pragma once

#include <cstdint>

#include "algo/runtime/config.h"
#include "algo/runtime/status.h"

namespace zrq::lsc {

enum Mode : uint8_t { kModeCorrection, kModeCalibration };

struct QEL_LSC_PARAM {
  bool operator==(const QEL_LSC_PARAM&) const = default;

  uint32_t nWidth;  // From 16 to 65535.
  uint32_t nHeight;
  // For a calibration, the wished numbers of sections; only their low 16 bits count. The memory
  // query replaces them by the grid's size, and creation expects that.
  uint32_t nSecNumW;
  uint32_t nSecNumH;
  uint8_t mode;
  uint32_t format;  // Mono or Bayer.
};

struct QEL_LSC_MEM_INFO {
  void* buffer;
  uint32_t size;
  uint32_t alignment;
};

inline constexpr uint32_t kKeyMethod = 20;
inline constexpr uint32_t kKeyTargetGray = 21;  // In sample units.
inline constexpr uint32_t kKeyPadCoef = 24;     // How far the grid's border is extrapolated.
inline constexpr uint32_t kKeyUnused = 25;
inline constexpr uint32_t kKeyMode = 32;
inline constexpr uint32_t kKeyIntegerBits = 33;  // Of the 16 bits of a gain.
inline constexpr uint32_t kKeyNothing = 0x80000000;

// The level to which a calibration brings the whole field.
enum Method : uint32_t { kMethodCentre, kMethodBrightestArea, kMethodTargetGray };

// A gain for each pixel, row by row. Stored as it is, this is the gain-map file.
using QEL_LSC_GAIN_MAP = uint16_t;

// Rows are packed throughout.
struct QEL_LSC_IN {
  QEL_LSC_GAIN_MAP* gainMap;  // A calibration writes it.
  const void* source;
  uint32_t reserved[4];
};

struct QEL_LSC_OUT {
  void* destination;  // A calibration may leave it null, and then corrects nothing.
  uint32_t reserved[4];
};

ZRQ_STATUS QEL_LSC_GetMemSize(QEL_LSC_PARAM* param, QEL_LSC_MEM_INFO* info);
ZRQ_STATUS QEL_LSC_Create(const QEL_LSC_PARAM* param, const QEL_LSC_MEM_INFO* info, void** handle);
ZRQ_STATUS QEL_LSC_SetConfig(void* handle, uint32_t type, const ZRQ_KEY_PARAM* item, uint32_t size);
ZRQ_STATUS QEL_LSC_Process(void* handle, const QEL_LSC_IN* in, const QEL_LSC_OUT* out);

}  // namespace zrq::lsc
