// What the colour tests share: settings, and pictures made pixel by pixel.

#pragma once

#include <algorithm>
#include <array>
#include <vector>

#include "algo/color/color.h"
#include "tests/support/files.h"
#include "tests/support/library.h"
#include "tests/support/tiers.h"

namespace zrisp::test {

using namespace zrq;
using namespace zrq::color;

using Rgb = std::array<int, 3>;

// Builds the pictures of the colour tests and works out, in plain scalar code, what a handle
// should make of them. Recolored hands a function its colours in red, green, blue order whatever
// the pixel type, so a FixedMatrix, the function that SetNegative returns and lambdas can be
// nested. SetOn and SetNegative write the matching values to a handle, and TurnsEitherWay then
// compares the outcome. Stacked and DescribeStacked present a picture to the library as three
// planes.
inline bool IsBgr(uint32_t pixelType) {
  return pixelType == ZR_PIXEL_BGR8 || pixelType == ZR_PIXEL_BGR16;
}

// The picture whose colours, as red, green and blue, are change(colour).
template <class Change>
Picture Recolored(const Picture& source, const Change& change) {
  const int red = IsBgr(source.pixelType()) ? 2 : 0;
  return Picture::Of(source.pixelType(), source.width(), source.height(), [&](int x, int y, int c) {
    const Rgb result = change(Rgb{source(x, y, red), source(x, y, 1), source(x, y, 2 - red)});
    // BGR types store blue first, so channel 0 takes result[2] and channel 2 takes result[0].
    return result[red ? 2 - c : c];
  });
}

inline Picture Flat(const Rgb& color, uint32_t pixelType = ZR_PIXEL_RGB8) {
  return Recolored(Picture(pixelType, 4, 4), [&](Rgb) { return color; });
}

// Whether the result is right in a buffer of its own, with the source kept, and in place.
inline testing::AssertionResult TurnsEitherWay(const Handle& handle, const Picture& source,
                                               const Picture& expected) {
  Picture copy = source;
  if (auto result = handle.Turns(copy, expected); !result) return result;
  if (auto result = Same(copy, source); !result) return result << " in the source";
  // The picture is now both input and output and loses its source values, so this step has to
  // follow the comparison with the source.
  if (handle.Process(copy, copy) != ZR_ISP_OK) return testing::AssertionFailure() << "in place";
  return Same(copy, expected) << " in place";
}

struct FixedMatrix {
  Rgb operator()(const Rgb& in, int max = 255) const {
    Rgb out;
    for (int c = 0; c < 3; ++c) {
      int64_t sum = 0;
      for (int k = 0; k < 3; ++k) sum += int64_t{q[3 * c + k]} * in[k];
      // With kMatrix, {200, 100, 100} gives red 262400 / 1024 = 256, which is clamped to 255. The
      // sum has 64 bits because a coefficient near INT32_MAX times a sample overflows 32.
      out[c] = static_cast<int>(std::clamp<int64_t>(sum / scale, 0, max));
    }
    return out;
  }

  // The prefix "WB_" makes it the gains.
  void SetOn(const Handle& handle, const std::string& prefix = "") const {
    ParamValueIntArray values{9};
    std::ranges::copy(q, values.Values);
    EXPECT_EQ(handle.Set((prefix + "CCMat").c_str(), values), ZR_ISP_OK);
    handle.Set((prefix + "CCMScale").c_str(), scale);
    handle.Set((prefix + "CCMType").c_str(), kCcmQuantised);
  }

  std::array<int32_t, 9> q;
  int32_t scale = 1024;
};

// Each row adds up to 1024, the default scale, so grey stays grey.
inline constexpr FixedMatrix kMatrix{{1600, -400, -176, -250, 1500, -226, -60, -500, 1584}};

// Makes the tone curve max - v, and returns it as a change of colours.
inline auto SetNegative(const Handle& handle, int max = 255) {
  std::vector<uint16_t> curve;
  for (int v = 0; v <= max; ++v) curve.push_back(max - v);
  EXPECT_EQ(handle.SetText("GammaCurve", WriteFile("Negative.bin", curve)), ZR_ISP_OK);
  handle.Set("GammaType", kGammaCurve);
  return [max](const Rgb& in) { return Rgb{max - in[0], max - in[1], max - in[2]}; };
}

// A null handle selects the size query. The parameters come by value, so the limits go into a
// copy, and sizing and creation work with the same ones.
inline ZRQ_STATUS WithLimits(ZRQISP_COLOR_CREATE_PARAM param, MemTab* table, void** handle) {
  param.nMaxPatchesNum = kMaxPatches;
  param.nMaxClutSize = kMaxCalibClutSize;
  return handle ? ZRQISP_COLOR_Create(&param, table, handle)
                : ZRQISP_COLOR_GetMemSize(&param, table);
}

inline ZRQ_STATUS GetColorMemSize(const ZRQISP_COLOR_CREATE_PARAM* param, MemTab* table) {
  return WithLimits(*param, table, nullptr);
}

inline ZRQ_STATUS CreateColor(const ZRQISP_COLOR_CREATE_PARAM* param, MemTab* table,
                              void** handle) {
  return WithLimits(*param, table, handle);
}

using ColorLibrary = Library<ZRQISP_COLOR_CREATE_PARAM, GetColorMemSize, CreateColor,
                             ZRQISP_COLOR_SetConfig, ZRQISP_COLOR_Process>;

// The three planes of a colour picture, one above the other.
inline Picture Stacked(const Picture& packed) {
  const int height = packed.height();
  return Picture::Of(packed.bits() == 8 ? ZR_PIXEL_MONO8 : ZR_PIXEL_MONO16, packed.width(),
                     3 * height,
                     [&](int x, int y, int) { return packed(x, y % height, y / height); });
}

inline ZRQ_IMAGE DescribeStacked(const Picture& stacked, uint32_t format) {
  ZRQ_IMAGE image{format, stacked.width(), stacked.height() / 3};
  for (int c = 0; c < 3; ++c) {
    // The step is the width in samples, for 16-bit planes too. A 40 x 39 stack of bytes has its
    // planes at offsets 0, 520 and 1040.
    image.step[c] = stacked.width();
    image.plane[c] = stacked.data() + c * stacked.size() / 3;
  }
  return image;
}

}  // namespace zrisp::test
