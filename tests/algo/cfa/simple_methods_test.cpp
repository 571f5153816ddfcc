// Nearest neighbour and bilinear, against their definitions pixel by pixel.

#include <cstring>
#include <utility>

#include "tests/algo/cfa/mosaics.h"

namespace zrisp::test {
namespace {

using namespace zrq::cfa;

// Around the border of 4, the blocks of 8 and the vectors of 8 to 32 lanes.
constexpr std::pair<int, int> kSizes[] = {{4, 4},   {5, 5},   {9, 9},   {8, 13},
                                          {16, 10}, {23, 11}, {24, 12}, {39, 10},
                                          {40, 21}, {41, 10}, {78, 30}};

Rgb NearestColors(const Picture& mosaic, Cell cell, int x, int y) {
  // Clearing the lowest bit leaves out an odd last column or row, which has no full cell: in a 5
  // by 5 mosaic the pixels with x or y equal to 4 stay black.
  const bool inCell = x < (mosaic.width() & ~1) && y < (mosaic.height() & ~1);
  return inCell ? CellColors(mosaic, cell, x, y) : Rgb{};
}

Rgb BilinearColors(const Picture& mosaic, Cell cell, int x, int y, bool halved) {
  if (InFilledBorder(mosaic, x, y)) return CellColors(mosaic, cell, x, y);
  const auto at = [&](int dx, int dy) { return mosaic(x + dx, y + dy); };
  // Halving before the sum drops the low bit of both samples: 3 and 5 give 1 + 2 = 3 instead of 4.
  const auto two = [&](int a, int b) { return halved ? a / 2 + b / 2 : (a + b) / 2; };
  const auto four = [&](int a, int b, int c, int d) {
    // Nested halving can lose more than one step does: four samples of 3 become 2 and 2, then 2,
    // where the exact mean is 3.
    return halved ? two(two(a, b), two(c, d)) : (a + b + c + d) / 4;
  };
  Rgb rgb;
  rgb[cell.At(x, y)] = at(0, 0);
  // At a green site the left and right neighbours share one colour and those above and below share
  // the other, so one look at the cell names the colour of a pair.
  if (cell.At(x, y) == kGreen) {
    rgb[cell.At(x + 1, y)] = two(at(-1, 0), at(1, 0));
    rgb[cell.At(x, y + 1)] = two(at(0, -1), at(0, 1));
  } else {
    rgb[kGreen] = four(at(-1, 0), at(1, 0), at(0, -1), at(0, 1));
    rgb[cell.At(x + 1, y + 1)] = four(at(-1, -1), at(1, -1), at(-1, 1), at(1, 1));
  }
  // The limit acts on the mean and not on the samples: at 10 bits, 65532 and 0 have the mean 32766
  // and give 1023, while limiting the samples first would give 511.
  for (int& value : rgb) value = std::min(value, mosaic.max());
  return rgb;
}

// Noise of the mosaic's depth, with some samples far above it.
Picture Mosaic(const Conversion& conversion, int width, int height) {
  Picture mosaic = Picture::Noise(conversion.sourceType, width, height);
  // Indices count along the rows: in a mosaic 5 wide, index 16 is the pixel (1, 3) and is set to
  // 65519. The smallest mosaic, 4 by 4, gets a single such sample, at (3, 0).
  for (int i = 3; i < width * height; i += 13) mosaic.Set(i % width, i / width, 0, 65535 - i);
  return mosaic;
}

// expected(mosaic, conversion, tier, x, y) gives the colours of a pixel.
template <class Expected>
void CheckMethod(int32_t method, const Expected& expected) {
  // The limits equal the largest entry of kSizes, 78 by 30, and must grow with it.
  const Handle handle(ZR_ISP_TYPE_CFA, 78, 30);
  handle.Set("Method", method);
  ForEachTierAndThreadCount(handle, [&](zrq::Tier tier) {
    for (const Conversion& conversion : kConversions) {
      handle.Set("DstPixelType", conversion.output);
      for (const auto& [width, height] : kSizes) {
        const Picture mosaic = Mosaic(conversion, width, height);
        const auto colors = [&](int x, int y) { return expected(mosaic, conversion, tier, x, y); };
        ASSERT_TRUE(handle.Turns(mosaic, conversion.Output(width, height, colors)))
            << conversion.bits() << " bits to output " << conversion.output;
      }
    }
  });
}

TEST(Nearest, ReplicatesCells) {
  // The tier goes unused, since replication has to give the same picture in every tier.
  CheckMethod(kMethodNearest, [](const Picture& mosaic, Conversion to, zrq::Tier, int x, int y) {
    return NearestColors(mosaic, to.cell(), x, y);
  });
}

TEST(Bilinear, TakesMeansInsideAReplicatedBorder) {
  CheckMethod(kMethodBilinear,
              [](const Picture& mosaic, Conversion to, zrq::Tier tier, int x, int y) {
                // Vector tiers halve before adding when the output drops bits and has no fourth
                // sample, but just in the columns their blocks of 8 reach. At width 39 that is x
                // <= 38 / 8 * 8 + 1 = 33, and the exact mean follows; at width 41 the bound is 41,
                // so the whole row is halved.
                const bool halved = tier != zrq::Tier::kPlain && to.shift() > 0 &&
                                    !to.hasFourthSample() && x <= (mosaic.width() - 1) / 8 * 8 + 1;
                return BilinearColors(mosaic, to.cell(), x, y, halved);
              });
}

TEST(Nearest, StandsInForAmazeBeyondThreeBytes) {
  const Handle handle(ZR_ISP_TYPE_CFA, 10, 6);
  handle.Set("Method", kMethodAmaze);
  // Output 1 takes four bytes a pixel and output 6 takes six, and for both the handle has to give
  // the colours of the nearest method.
  for (const Conversion to : {Conversion{ZR_PIXEL_BAYER_RG8, 1}, {ZR_PIXEL_BAYER_GB12, 6}}) {
    handle.Set("DstPixelType", to.output);
    const Picture mosaic = Mosaic(to, 10, 6);
    const auto colors = [&](int x, int y) { return NearestColors(mosaic, to.cell(), x, y); };
    EXPECT_TRUE(handle.Turns(mosaic, to.Output(10, 6, colors)));
  }
}

TEST(Nearest, TakesGreenByColumnInTheSecondGeometry) {
  const CfaLibrary library(38, 4, kModuleDemosaic);
  library.Set(kKeyMethod, kMethodNearest);
  library.Set(kKeyPattern, kPatternRbgg);
  // The source types matter here for their depth alone; the site order comes from kKeyPattern, so
  // to.cell() is not consulted.
  const std::pair<uint32_t, Conversion> kCases[] = {
      {kData8ToRgb8, {ZR_PIXEL_BAYER_RG8, 0}},
      {kData8ToRgb8 + kDataBlueFirst, {ZR_PIXEL_BAYER_RG8, 4}},
      {kData12ToRgba8, {ZR_PIXEL_BAYER_RG12, 1}},
      {kData10ToRgb16 + kDataBlueFirst, {ZR_PIXEL_BAYER_RG10, 6}}};
  for (const auto& [dataType, to] : kCases) {
    library.Set(kKeyDataType, dataType);
    const Picture mosaic = Picture::Noise(to.sourceType, 38, 4);
    const Picture expected = to.Output(38, 4, [&](int x, int y) {
      // Red and blue share the even row of a cell and both greens lie in the odd row, so a pixel
      // takes the green of its own column: (5, 2) gets red from (4, 2), green from (5, 3) and blue
      // from (5, 2). The even width and height keep x | 1 and y | 1 inside.
      return Rgb{mosaic(x & ~1, y & ~1), mosaic(x, y | 1), mosaic(x | 1, y & ~1)};
    });
    ForEachTier([&](zrq::Tier) {
      Picture output(expected.pixelType(), 38, 4);
      ASSERT_EQ(Demosaic(library, mosaic, output), zrq::kOk);
      EXPECT_TRUE(Same(output, expected));
    });
  }
}

TEST(Bilinear, TakesAMosaicThatLiesInItsOutput) {
  const Conversion to{ZR_PIXEL_BAYER_RG8, 0};
  const Picture mosaic = Mosaic(to, 40, 24);
  const Picture buffer(to.outputType(), 40, 24);
  std::memcpy(buffer.data(), mosaic.data(), mosaic.size());
  ImageProcParam request = ImageRequest(mosaic, buffer);
  // The mosaic now lies at the start of the buffer that receives the output, while the separate
  // picture keeps the samples for the reference.
  request.pSrcBuf = buffer.data();

  const Handle handle(ZR_ISP_TYPE_CFA, 40, 24);
  handle.Set("Method", kMethodBilinear);
  ASSERT_EQ(handle.Process(ZR_ISP_PRC_IMAGE, request), ZR_ISP_OK);
  // From 8 bits to 8 bits no bits are dropped, so the means are exact whichever tier runs.
  const auto colors = [&](int x, int y) { return BilinearColors(mosaic, to.cell(), x, y, false); };
  EXPECT_TRUE(Same(buffer, to.Output(40, 24, colors)));
}

}  // namespace
}  // namespace zrisp::test
