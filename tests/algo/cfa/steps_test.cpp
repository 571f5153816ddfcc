// The steps that the methods share: sites, padding, smoothing and packing.

#include <bit>

#include "algo/cfa/amaze/scalar_math.h"
#include "algo/cfa/packing.h"
#include "algo/cfa/padding.h"
#include "algo/cfa/smoothing.h"
#include "tests/algo/cfa/mosaics.h"

namespace zrisp::test {
namespace {

using namespace zrq::cfa;
using zrq::Tier;

TEST(Sites, GiveTheLayoutAndTheOrder) {
  using Layout = std::array<int8_t, 10>;
  using Order = std::array<uint8_t, 5>;
  // std::bit_cast compiles only between types of equal size, so these lines also fix the
  // descriptors at 10 and 5 bytes and pin the order of their fields.
  EXPECT_EQ(std::bit_cast<Layout>(ZrqCfaLayoutDesc(1)), (Layout{1, 0, 0, 0, 0, 1, 2, -1, 0, 1}));
  EXPECT_EQ(std::bit_cast<Layout>(ZrqCfaLayoutDesc(2)), (Layout{0, 0, 1, 0, -1, 0, 1, 0, 1, 2}));
  // The six values left out are zero, so the rest of the descriptor has to be zero as well.
  EXPECT_EQ(std::bit_cast<Layout>(ZrqCfaLayoutDesc(7)), (Layout{1, 1, 0, 1}));
  EXPECT_EQ(std::bit_cast<Order>(ZrqCfaRgbOrderFromPattern(2)), (Order{0, 2, 1, 0, 0}));
  EXPECT_EQ(std::bit_cast<Order>(ZrqCfaRgbOrderFromPattern(9)), (Order{0, 0, 1, 2, 1}));
}

TEST(Padding, ReflectsAgainWhereTheImageIsTooSmall) {
  // Entry i is the source coordinate for i - 4, mirrored without repeating the edge. With 4
  // samples and a pad of 4 one reflection may not be enough: -4 goes to 4, which is still outside,
  // and then to 2.
  constexpr int kFrom[] = {2, 3, 2, 1, 0, 1, 2, 3, 2, 1, 0, 1};
  const Picture image = Picture::Noise(ZR_PIXEL_MONO16, 4, 4);
  const Picture expected = Picture::Of(
      ZR_PIXEL_MONO16, 12, 12, [&](int x, int y, int) { return image(kFrom[x], kFrom[y]); });
  const Picture padded(ZR_PIXEL_MONO16, 12, 12);
  // The destination points at the first inner sample, (4, 4), so the function writes the pad at
  // negative offsets from it; the picture must have room for 4 samples on all sides.
  N_SCALAR::ZrqCfaPad(image.AsPlane<uint16_t>(), {4, 4, 4}, padded.AsPlane<uint16_t>().At(4, 4));
  EXPECT_TRUE(Same(padded, expected));

  const Picture mirrored(ZR_PIXEL_MONO16, 12, 12);
  const auto inside = mirrored.AsPlane<uint16_t>().At(4, 4);
  // The second way to the same result: the inner samples have to be in place first, because the
  // frame is then mirrored from them within one buffer.
  zrq::ZrqCopyRowsU16(image.AsPlane<uint16_t>(), inside, 4, 4);
  ZrqCfaMirrorFrame(inside, {4, 4, 4});
  EXPECT_TRUE(Same(mirrored, expected));
}

TEST(Padding, FillsAStripAndLimitsIt) {
  // Noise up to 1500 passes the limit of 1023 given to the function, so that limiting shows in the
  // result.
  const Picture image = Picture::Noise(ZR_PIXEL_MONO16, 21, 5, 1500);
  const Picture expected = Picture::Of(ZR_PIXEL_MONO16, 25, 4, [&](int x, int y, int) {
    // Columns mirror at 0 and at 20: strip column 0 stands for -2 and reads 2, and column 24
    // stands for 22 and reads 18. The strip holds rows 3 to 6 of an image of 5 rows, which read 3,
    // 4, 3 and 2.
    return std::min(image(20 - std::abs(20 - std::abs(x - 2)), 4 - std::abs(1 - y)), 1023);
  });
  ForEachTier([&](Tier tier) {
    const Picture strip(ZR_PIXEL_MONO16, 25, 4);
    const auto pad = ZRQ_TIERED(ZrqCfaPadStrip<uint16_t>)[tier];
    pad(image.AsPlane<uint16_t>(), {21, 5, 2}, 3, 7, strip.AsPlane<uint16_t>().At(2, 0), 1023);
    EXPECT_TRUE(Same(strip, expected));
  });
}

TEST(Padding, CopiesAFrameThatIsOneColumnWider) {
  const Picture from = Picture::Noise(ZR_PIXEL_MONO8, 10, 8);
  const Picture to = Picture::Noise(ZR_PIXEL_MONO8, 10, 8, 0);
  ZrqCfaCopyFrame(from.AsPlane<uint8_t>().At(2, 2), to.AsPlane<uint8_t>().At(2, 2), {6, 4, 2});
  // The inner area is columns 2 to 7, yet zeros are left just in 3 to 6: the copied frame takes
  // one inner column on either side, but no inner row.
  EXPECT_TRUE(Same(to, Picture::Of(ZR_PIXEL_MONO8, 10, 8, [&](int x, int y, int) {
                     return x >= 3 && x < 7 && y >= 2 && y < 6 ? 0 : from(x, y);
                   })));
}

template <class T>
SmoothingPlanes<T> InPlace(const Picture& green, const Picture& mosaic) {
  // Inputs and outputs are the same planes, so a smoothing pass has to read its neighbours before
  // it overwrites them.
  return {green.AsPlane<T>(),  mosaic.AsPlane<T>(), green.AsPlane<T>(),
          mosaic.AsPlane<T>(), mosaic.width(),      mosaic.max()};
}

template <class T>
void CheckSmoothing(uint32_t type, int width, Tier tier) {
  const Picture green = Picture::Noise(type, width, 5);
  const Picture mosaic = Picture::Noise(type, width, 5, -1, 2);
  const Picture means = Picture::Of(type, width, 5, [&](int x, int y, int) {
    // At the left and upper edges the pixel's own column or row stands in for the missing
    // neighbour, so the mean has four terms everywhere.
    const int left = std::max(x - 1, 0);
    const int up = std::max(y - 1, 0);
    return (green(left, up) + green(x, up) + green(left, y) + green(x, y)) / 4;
  });
  const Picture moved = Picture::Of(type, width, 5, [&](int x, int y, int) {
    // The mosaic shifts by as much as green does, which keeps their difference unless the limits
    // cut it off.
    return std::clamp(mosaic(x, y) + means(x, y) - green(x, y), 0, mosaic.max());
  });

  const Picture newGreen = green;
  const Picture newMosaic = mosaic;
  // The lower rows go first: the means of row 3 need row 2 as it was, and smoothing rows 0 to 2
  // beforehand in the same planes would already have replaced it.
  ZRQ_TIERED(ZrqCfaSmooth<T>)[tier](InPlace<T>(newGreen, newMosaic), 3, 5);
  ZRQ_TIERED(ZrqCfaSmooth<T>)[tier](InPlace<T>(newGreen, newMosaic), 0, 3);
  EXPECT_TRUE(Same(newGreen, means));
  EXPECT_TRUE(Same(newMosaic, moved));

  const Picture added(type, width, 5);
  const auto add = ZRQ_TIERED(ZrqCfaAddDiff<T>)[tier];
  // Treats the five rows as one run of width * 5 samples, which holds because the rows lie without
  // gaps.
  add(green.AsPlane<T>().data, mosaic.AsPlane<T>().data, means.AsPlane<T>().data,
      added.AsPlane<T>().data, width * 5, mosaic.max());
  EXPECT_TRUE(Same(added, moved));
}

TEST(Smoothing, MovesTheMosaicWithTheMeansOfGreen) {
  ForEachTier([](Tier tier) {
    // Lengths on both sides of 16 and 32 samples, and a width of 1, where no pixel has a left
    // neighbour.
    for (const int width : {1, 9, 16, 17, 32, 33, 71}) {
      CheckSmoothing<uint8_t>(ZR_PIXEL_MONO8, width, tier);
      CheckSmoothing<uint16_t>(ZR_PIXEL_MONO10, width, tier);
      CheckSmoothing<uint16_t>(ZR_PIXEL_MONO16, width, tier);
    }
  });
}

TEST(Smoothing, TakesGreenOfTheRedAndBlueSitesAlone) {
  // The first two entries of a row are the green values at its red or blue sites; green at the
  // green sites is read from the mosaic. Together the full green rows are 10 20 30 40 and 60 50 80
  // 70.
  const Picture green(ZR_PIXEL_MONO8, 4, 2, {20, 40, 0, 0, 60, 80, 0, 0});
  const Picture mosaic(ZR_PIXEL_MONO8, 4, 2, {10, 200, 30, 200, 200, 50, 200, 70});
  const Picture copy(ZR_PIXEL_MONO8, 4, 2);
  uint8_t scratch[8];
  SmoothingPlanes<uint8_t> off = InPlace<uint8_t>(green, mosaic);
  off.mosaicOut = copy.AsPlane<uint8_t>();
  // With smoothing off, the mosaic still has to reach a separate output plane unchanged.
  off.smooth = false;
  N_SCALAR::ZrqCfaSmoothPhase(off, 2, SitesOf(kPatternGrbg), scratch);
  EXPECT_TRUE(Same(copy, mosaic));

  N_SCALAR::ZrqCfaSmoothPhase(InPlace<uint8_t>(green, mosaic), 2, SitesOf(kPatternGrbg), scratch);
  // At x = 1 of the first row the mean is (10 + 20 + 10 + 20) / 4 = 15, with the row standing in
  // for the one above; at x = 2 of the second it is (20 + 30 + 50 + 80) / 4 = 45.
  EXPECT_TRUE(Same(green, Picture(ZR_PIXEL_MONO8, 4, 2, {15, 35, 0, 0, 35, 45, 0, 0})));
  // That second site is blue and moves with its green, 200 + 45 - 80 = 165, while a green site
  // simply becomes its mean, as 50 becomes 35.
  EXPECT_TRUE(Same(mosaic, Picture(ZR_PIXEL_MONO8, 4, 2, {10, 195, 25, 195, 175, 35, 165, 55})));
}

// Deep samples reach twice their maximum: bytes saturate, and words are copied as they are.
template <class Green, class Chroma>
void CheckPacking(uint32_t dataType, Conversion to, int width, Tier tier) {
  // True when chroma has already been brought down to bytes while green still has its full depth.
  const bool reduced = sizeof(Chroma) < sizeof(Green);
  const Picture green = Picture::Noise(to.sourceType, width, 1, 2 * to.max());
  const Picture pairs = reduced ? Picture::Noise(ZR_PIXEL_MONO8, 2 * width, 1, -1, 2)
                                : Picture::Noise(to.sourceType, 2 * width, 1, 2 * to.max(), 2);
  // Lifts reduced chroma back to the source depth, so that the reduction in to.Output returns the
  // same byte: at 12 bits, 200 becomes 3200 and then 200 again.
  const auto chroma = [&](int index) { return pairs(index, 0) << (reduced ? to.shift() : 0); };
  const Picture output(to.outputType(), width, 1);
  const Request request{
      .output = output.data(), .width = width, .data = DescribeDataType(dataType)};
  const Green* greens = green.AsPlane<Green>().data;
  const Chroma* chromas = pairs.AsPlane<Chroma>().data;

  ZRQ_TIERED(ZrqInterleaveGRb<Green, Chroma>)[tier](request, 0, greens, chromas, to.blueFirst());
  EXPECT_TRUE(Same(output, to.Output(width, 1, [&](int x, int) {
    return Rgb{chroma(2 * x), green(x, 0), chroma(2 * x + 1)};
  })));

  // Drops the blue-first part of the output number, for example 7 to 3, because PackRow is not
  // given an order and receives its rows as red, green and blue.
  to.output %= 4;
  // The same chroma samples now count as two rows in succession instead of pairs, red in the first
  // half and blue in the second.
  ZRQ_TIERED(PackRow<Green, Chroma>)[tier](request, 0, chromas, greens, chromas + width);
  EXPECT_TRUE(Same(output, to.Output(width, 1, [&](int x, int) {
    return Rgb{chroma(x), green(x, 0), chroma(width + x)};
  })));
}

TEST(Packing, GivesEveryOutputForm) {
  ForEachTier([](Tier tier) {
    for (const int width : {5, 16, 45}) {
      CheckPacking<uint8_t, uint8_t>(kData8ToRgb8, {ZR_PIXEL_MONO8, 4}, width, tier);
      CheckPacking<uint8_t, uint8_t>(kData8ToRgba8, {ZR_PIXEL_MONO8, 1}, width, tier);
      CheckPacking<uint16_t, uint8_t>(kData12ToRgb8, {ZR_PIXEL_MONO12, 0}, width, tier);
      CheckPacking<uint16_t, uint16_t>(kData10ToRgba8, {ZR_PIXEL_MONO10, 5}, width, tier);
      CheckPacking<uint16_t, uint16_t>(kData12ToRgb16, {ZR_PIXEL_MONO12, 2}, width, tier);
      CheckPacking<uint16_t, uint16_t>(kData16ToRgba16, {ZR_PIXEL_MONO16, 7}, width, tier);
    }
  });
}

TEST(ScalarMath, GivesHandWorkedValues) {
  // Compared as bits, because -0.0f == 0.0f holds and would hide a lost sign.
  EXPECT_EQ(std::bit_cast<uint32_t>(ZrqHalfF32(-0.0f)), 0x80000000);
  EXPECT_EQ(ZrqHalfF32(-3), -1.5f);
  EXPECT_EQ(ZrqScaleDownF32(12, 2), 3);
  // The weight belongs to the first value: 0.25 * 8 + 0.75 * 4 = 5; the other way round it would
  // be 7.
  EXPECT_EQ(ZrqLerpF32(0.25f, 8, 4), 5);
  EXPECT_EQ(ZrqClampF32(5, 1, 7), 5);
  // The limits may come in either order: 1 lies between -2 and 5 and is kept.
  EXPECT_EQ(ZrqClampF32(1, 5, -2), 1);
  const uint8_t cell[] = {0, 1, 2, 3};
  // The row comes first and parity picks the entry, also for negative positions: row 3 is odd and
  // column -2 even, which gives index 2.
  EXPECT_EQ(ZrqPatternAt(cell, 3, -2), 2);
}

}  // namespace
}  // namespace zrisp::test
