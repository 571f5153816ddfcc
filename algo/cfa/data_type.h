// What a data type says about source and output: as values, and as types for the kernels.

#pragma once

#include <cstdint>

#include "algo/cfa/cfa.h"

namespace zrq::cfa {

// The sample types of source and output.
enum class DataClass { kU8, kU16ToU8, kU16 };

struct DataInfo {
  constexpr int Max() const { return (1 << bits) - 1; }
  // From the source's scale to the output's.
  constexpr int Shift() const { return dataClass == DataClass::kU16ToU8 ? bits - 8 : 0; }
  constexpr int OutputMax() const { return Max() >> Shift(); }
  constexpr int SourceBytes() const { return dataClass == DataClass::kU8 ? 1 : 2; }
  constexpr int OutputBytes() const { return dataClass == DataClass::kU16 ? 2 : 1; }

  int bits;
  DataClass dataClass;
  int samples;  // Of an output pixel.
  bool blueFirst = false;
};

constexpr DataInfo DescribeDataType(uint32_t dataType) {
  using enum DataClass;
  constexpr DataInfo kTypes[kDataBlueFirst] = {
      {12, kU16ToU8, 3}, {10, kU16ToU8, 3}, {8, kU8, 3},   {12, kU16ToU8, 4}, {10, kU16ToU8, 4},
      {8, kU8, 4},       {12, kU16, 3},     {10, kU16, 3}, {12, kU16, 4},     {10, kU16, 4},
      {16, kU16ToU8, 3}, {16, kU16ToU8, 4}, {16, kU16, 3}, {16, kU16, 4},     {14, kU16ToU8, 3},
      {14, kU16ToU8, 4}, {14, kU16, 3},     {14, kU16, 4},
  };
  DataInfo info = kTypes[dataType % kDataBlueFirst];
  info.blueFirst = dataType >= kDataBlueFirst;
  return info;
}

// An output pixel. A fourth sample is always 0.
template <class T, int N>
struct PixelOf {
  using Sample = T;
  static constexpr int kSamples = N;
};

using Rgb8 = PixelOf<uint8_t, 3>;
using Rgba8 = PixelOf<uint8_t, 4>;
using Rgb16 = PixelOf<uint16_t, 3>;
using Rgba16 = PixelOf<uint16_t, 4>;

}  // namespace zrq::cfa
