// Demosaicing with the colour stage behind it. Nearest neighbour on a mosaic of one colour puts
// that colour into every pixel.

#include <cmath>
#include <utility>
#include <vector>

#include "tests/algo/cfa/mosaics.h"

namespace zrisp::test {
namespace {

using namespace zrq;
using namespace zrq::cfa;

class ColorStage : public testing::Test {
 protected:
  // Not a multiple of any block size in use, so that the vector tiers have columns left over after
  // their last whole block.
  static constexpr int kWidth = 58;

  ColorStage() {
    library_.Set(kKeyMethod, kMethodNearest);
    library_.Set(kKeyPattern, kPatternRggb);
  }

  ZRQ_STATUS Run(ZRQCFA_COLOR_IN in, uint32_t dataType, Conversion to, Rgb color) {
    // The index is 0 at red, 1 at both greens and 2 at blue, which fits the RGGB pattern set in
    // the constructor. Another cell would mix up the channels.
    const Picture mosaic = Picture::Of(to.sourceType, kWidth, 4,
                                       [&](int x, int y, int) { return color[x % 2 + y % 2]; });
    output_ = Picture(to.outputType(), kWidth, 4);
    const ZRQ_IMAGE source = mosaic.Describe();
    ZRQ_IMAGE destination = output_.Describe();
    // The operators come by value so that the pointer to this local image can be put in without
    // touching the caller's copy.
    in.source = &source;
    library_.Set(kKeyDataType, dataType);
    return library_.Process(kProcessDemosaicColor, in, &destination);
  }

  // The data type tells the library what to do and the conversion tells the test how to lay out
  // pictures, so the two must agree. The result is given as red, green, blue even when blue is
  // stored first.
  void Expect(const ZRQCFA_COLOR_IN& in, uint32_t dataType, Conversion to, Rgb color, Rgb result) {
    ForEachTier([&](Tier) {
      ASSERT_EQ(Run(in, dataType, to, color), kOk);
      EXPECT_TRUE(Same(output_, to.Output(kWidth, 4, [&](int, int) { return result; })));
    });
  }

  static constexpr Conversion kRgb8{ZR_PIXEL_BAYER_RG8, 0};
  static constexpr Conversion kRgb12{ZR_PIXEL_BAYER_RG12, 2};

  CfaLibrary library_{kWidth, 4, kModuleDemosaic, 2};
  Picture output_{ZR_PIXEL_RGB8, 1, 1};
};

TEST_F(ColorStage, TruncatesAFloatMatrixAndRoundsAFixedOne) {
  // For (10, 20, 31) red is 20 + 7.75 = 27.75, cut to 27. Green is -10 and is held at 0, and the
  // NaN of the blue row ends at the maximum of the depth.
  const ZRQCFA_COLOR_IN real{
      .matrix = {.M = {2, 0, 0.25f, -1, 0, 0, NAN, 0, 0}, .nMatrixType = kMatrixFloat}};
  Expect(real, kData8ToRgb8, kRgb8, {10, 20, 31}, {27, 0, 255});
  Expect(real, kData8ToRgba8 + kDataBlueFirst, {ZR_PIXEL_BAYER_RG8, 5}, {10, 20, 31}, {27, 0, 255});
  Expect(real, kData10ToRgba16, {ZR_PIXEL_BAYER_RG10, 3}, {400, 1, 7}, {801, 0, 1023});

  // The scale divides: red is 3 / 2 = 1.5, rounded to 2. In the blue row 9 * INT32_MAX exceeds 32
  // bits before it is divided and must still end at 4095.
  const ZRQCFA_COLOR_IN fixed{.matrix = {.Q = {1, 0, 0, 0, -1, 0, 0, INT32_MAX, 0},
                                         .nScale = 2,
                                         .nMatrixType = kMatrixFixed}};
  Expect(fixed, kData12ToRgb16 + kDataBlueFirst, {ZR_PIXEL_BAYER_RG12, 6}, {3, 9, 0}, {2, 0, 4095});
}

TEST_F(ColorStage, UsesSinglePrecisionInWholeBlocksOnly) {
  // In single precision the first sum loses its 1.
  const ZRQCFA_COLOR_IN in{.matrix = {.M = {0x1p25f, 1, -0x1p25f}, .nMatrixType = kMatrixFloat}};
  ForEachTier([&](Tier tier) {
    const auto expect = [&](uint32_t dataType, Conversion to, Tiered<int> blocksEnd) {
      ASSERT_EQ(Run(in, dataType, to, {1, 1, 1}), kOk);
      // Floats near 2^25 are 4 apart, so 2^25 + 1 - 2^25 gives 0 in whole blocks and 1 in the
      // columns after them. The plain tier has its end at 0 and so gives 1 everywhere.
      const auto colors = [&](int x, int) { return Rgb{x >= blocksEnd[tier], 0, 0}; };
      EXPECT_TRUE(Same(output_, to.Output(kWidth, 4, colors)));
    };
    // 58 & ~15 is 48 and 58 & ~31 is 32. With 16-bit output the blocks are half as long, which
    // gives 56 and 48.
    expect(kData8ToRgb8, kRgb8, {0, 48, 32});
    expect(kData12ToRgb16, kRgb12, {0, 56, 48});
  });
}

TEST_F(ColorStage, AppliesToneCurves) {
  // 255 * (128 / 255)^2 is 64.25. A gamma that is NaN turns even black into white.
  Expect({.tone = {.fGamma = 2, .nToneType = kToneGamma}}, kData8ToRgb8, kRgb8, {0, 128, 255},
         {0, 64, 255});
  Expect({.tone = {.fGamma = NAN, .nToneType = kToneGamma}}, kData8ToRgb8, kRgb8, {0, 9, 255},
         {255, 255, 255});
  // 10 lies on the straight part of the curve, 10 * 12.92 = 129.2, and 737 on the power part. In
  // the decoding below, 10 / 12.92 = 0.77 becomes 1, so the curve rounds.
  Expect({.tone = {.nToneType = kToneSrgbEncode}}, kData12ToRgb16, kRgb12, {10, 737, 4095},
         {129, 1889, 4095});
  Expect({.tone = {.nToneType = kToneSrgbDecode}}, kData8ToRgb8, kRgb8, {10, 128, 255},
         {1, 55, 255});
}

TEST_F(ColorStage, RunsMatrixThenTableThenCurve) {
  // A lattice of two points that turns (a, b, c) into (b, c, a).
  std::vector<int32_t> lattice;
  // The lattice is stored output by output, eight corners each. In the corner number a is bit 4, b
  // bit 2 and c bit 1, so the axes 2, 1, 4 pick b, c, a.
  for (const int axis : {2, 1, 4}) {
    for (int corner = 0; corner < 8; ++corner) lattice.push_back(corner & axis ? 1024 : 0);
  }
  const Picture negative = Picture::Of(ZR_PIXEL_MONO8, 256, 1, [](int x, int, int) { return ~x; });
  const ZRQCFA_COLOR_IN in{
      .matrix = {.Q = {2, 0, 0, 0, 1, 0, 0, 0, 1}, .nScale = 1, .nMatrixType = kMatrixFixed},
      .tone = {negative.data(), 256, 0, kToneTable},
      .clut = {lattice.data(), 1024, 2, 1}};
  // The matrix doubles red to give (60, 100, 255), the lattice turns that into (100, 255, 60), and
  // the curve takes each from 255. With the lattice before the matrix, the result would be (55, 0,
  // 225).
  Expect(in, kData8ToRgb8, kRgb8, {30, 100, 255}, {155, 0, 195});
}

TEST_F(ColorStage, RefusesBadOperators) {
  const int32_t table[64] = {};
  // Each case spoils one operator and leaves the others zero, which switches them off, so the
  // status can come from that operator alone.
  const std::pair<ZRQCFA_COLOR_IN, ZRQ_STATUS> kCases[] = {
      {{.matrix = {.nMatrixType = 3}}, kErrInvalidValue},
      {{.matrix = {.nScale = 3, .nMatrixType = kMatrixFixed}}, kErrInvalidValue},
      {{.tone = {.nToneType = 5}}, kErrInvalidValue},
      {{.tone = {nullptr, 256, 0, kToneTable}}, kErrNullPointer},
      {{.tone = {table, 255, 0, kToneTable}}, kErrInvalidValue},
      {{.clut = {nullptr, 1, 1, 1}}, kErrNullPointer},
      {{.clut = {table, 1, 0, 1}}, kErrInvalidValue},
      {{.clut = {table, 1, 1, 2}}, kErrInvalidValue},
      {{.pairs = {{0, 0}, {0, 2.5f}}, .bPairsEnable = 1}, kErrRange},
  };
  for (const auto& [in, status] : kCases) EXPECT_EQ(Run(in, kData8ToRgb8, kRgb8, {}), status);
}

}  // namespace
}  // namespace zrisp::test
