// Tone tables: what a gamma block makes of each value of a sample.

#pragma once

#include <cstdint>
#include <optional>

#include "algo/color/color.h"

namespace zrq::color {

inline constexpr int kMaxToneEntries = 65536;

// The matrix calibration has a rounding of its own: it truncates a power, and it inverts a curve in
// double precision.
enum class ToneRounding { kUsual, kMatrixFit };

// Writes the 2^bits entries of any type in either direction; an unknown type is the identity.
// Fails, with nothing written, only for a curve whose inverse has no entry.
bool BuildToneTable(const ZRQ_COLOR_GAMMA& gamma, int bits, uint16_t* table,
                    ToneRounding rounding = ToneRounding::kUsual);

// The same for the table that leads from the levels which `gamma` has encoded back to linear light.
bool BuildLinearTable(ZRQ_COLOR_GAMMA gamma, int bits, uint16_t* table, ToneRounding rounding);

// Linear light for an sRGB level from 0 to 1, times `scale`.
double DecodeSrgb(double level, int scale = 1);

// The last table that was built. One of 16 bits takes longer to build than a frame to map.
struct ToneCache {
  // Null stands for the identity. Nothing if there is no such table.
  std::optional<const uint16_t*> TableFor(const ZRQ_COLOR_GAMMA& gamma, int bits);

  struct Source {
    bool operator==(const Source&) const = default;

    int32_t type, direction, bits;
    float value;
  };

  uint16_t* table;
  uint16_t* curve;  // A copy of the curve that the table inverts.
  std::optional<Source> source;
};

}  // namespace zrq::color
