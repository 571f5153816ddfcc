// AMaZE and the half-size request against their definitions, and against values worked by hand.

#include <cmath>
#include <cstring>
#include <utility>

#include "tests/algo/cfa/amaze_reference.h"

namespace zrisp::test {
namespace {

using namespace zrq::cfa;
using zrq::Tier;

// Patches of noise, of black and white, of flat colour, in which weights tie, and of a zone plate,
// which has fine texture. White is a full word, and so above the depth of most sources.
Picture Mosaic(uint32_t pixelType, int bits, int width, int height) {
  const int max = (1 << bits) - 1;
  const Picture noise = Picture::Noise(pixelType, width, height, max);
  return Picture::Of(pixelType, width, height, [&](int x, int y, int) {
    // Patches are 23 columns by 19 rows, and three of the six cases fall to the zone plate. A
    // small picture may show the first patch alone, so the width is added to vary it: width 6
    // starts with black and white, 13 with flat colour, 8 with noise.
    switch ((x / 23 + y / 19 + width) % 6) {
      case 0: return noise(x, y) % 2 * (bits == 8 ? UINT8_MAX : UINT16_MAX);
      // Only the parity of column and row counts here, so every 2 × 2 block is alike. In 8 bits
      // the samples are 63, 127, 127 and 191.
      case 1: return max * (1 + x % 2 + y % 2) / 4;
      case 2: return noise(x, y);
      default: {
        // The wave gets finer to the right: the phase grows by about 2 * 120 / 110 = 2.2 radians a
        // column at the left edge and by pi near column 53, the limit of a pixel grid. The cosine
        // stays between 0.05 and 0.95 of max, which leaves room for the added noise.
        const double phase = (std::pow(x + 120, 2) + y * y) / 110;
        return static_cast<int>(max * (0.5 + 0.45 * std::cos(phase))) + noise(x, y) / 64;
      }
    }
  });
}

class Amaze : public testing::Test {
 protected:
  Amaze() { handle_.Set("Method", 6); }

  // The tier must be the one in force, because the reference is computed for that tier while the
  // handle uses whatever is current. Settings stay in the handle, so both keys are set on each
  // call.
  testing::AssertionResult Follows(Tier tier, Conversion to, int width, int height, int filter) {
    handle_.Set("DstPixelType", to.output);
    handle_.Set("FilterType", filter);
    const Picture mosaic = Mosaic(to.sourceType, to.bits(), width, height);
    const auto colors = AmazeReference(tier, mosaic, to.bits(), to.cell(), filter);
    return handle_.Turns(mosaic, to.Output(width, height, colors))
           << ", " << to.bits() << " bits, " << width << " × " << height << ", filter " << filter;
  }

  // The size is the largest that the tests ask for in either direction, and smaller pictures go
  // through the same handle.
  const Handle handle_{ZR_ISP_TYPE_CFA, 300, 300};
};

TEST_F(Amaze, FollowsItsDefinitionAtEveryBorderAndSplit) {
  constexpr std::pair<int, int> kSizes[] = {
      {4, 4},   {5, 9},   {6, 33},  {30, 7},  {8, 8},   {13, 40},  {28, 21},  {29, 20},  {41, 27},
      {42, 26}, {60, 23}, {61, 38}, {124, 9}, {125, 8}, {140, 21}, {141, 10}, {11, 128}, {10, 129}};
  constexpr Conversion kTo[] = {{ZR_PIXEL_BAYER_RG8, 0},
                                {ZR_PIXEL_BAYER_GB10, 0},
                                {ZR_PIXEL_BAYER_GR8, 4},
                                {ZR_PIXEL_BAYER_BG12, 4},
                                {ZR_PIXEL_BAYER_GR16, 0}};
  // The count restarts in each tier, so all tiers get the same cases. With five conversions, an
  // odd number, the filter flag of a conversion flips from one size to the next.
  ForEachTier([&](Tier tier) {
    int count = 0;
    for (const auto& [width, height] : kSizes) {
      for (const Conversion& to : kTo) ASSERT_TRUE(Follows(tier, to, width, height, count++ % 2));
    }
  });
}

// One thread takes each tile after a different one than three threads do.
TEST_F(Amaze, ComputesEachTileOnItsOwn) {
  // The thread count is not handed to Follows, so the expected picture cannot depend on it. A tile
  // that read what an earlier tile left behind would differ under one of the counts.
  ForEachTierAndThreadCount(handle_, [&](Tier tier) {
    EXPECT_TRUE(Follows(tier, {ZR_PIXEL_BAYER_BG8, 0}, 300, 163, 0));
    EXPECT_TRUE(Follows(tier, {ZR_PIXEL_BAYER_GB16, 0}, 150, 290, 1));
  });
}

TEST_F(Amaze, KeepsAFieldOfOneColor) {
  constexpr Rgb kColor{200, 120, 60};
  const Conversion to{ZR_PIXEL_BAYER_GR8, 0};
  ForEachTier([&](Tier) {
    for (const int side : {4, 5, 7, 70}) {
      // Each site holds the value that the one colour has in the channel the cell assigns to it,
      // so a perfect result is kColor everywhere.
      const Picture mosaic = Picture::Of(
          to.sourceType, side, side, [&](int x, int y, int) { return kColor[to.cell().At(x, y)]; });
      Picture output(to.outputType(), side, side);
      ASSERT_EQ(handle_.Process(mosaic, output), ZR_ISP_OK);
      // The bytes run red, green, blue without gaps, so i % 3 is the channel. Rounding inside the
      // method may move a value by up to 2.
      for (uint32_t i = 0; i < output.size(); ++i) ASSERT_NEAR(output.data()[i], kColor[i % 3], 2);
    }
  });
}

TEST_F(Amaze, GivesTheFlatFieldsWorkedByHand) {
  // Every site holds the same sample. In 10 bits 68 is 17 at 8 bits, yet the body gives a green of
  // 16 and the tail 17. The sample 1024 is one above the 10-bit maximum and must end at 255, not
  // wrap to 0.
  const struct {
    uint32_t pixelType;
    int sample;
    Rgb inBody, inTail;  // At a green site, with AVX2.
  } kCases[] = {{ZR_PIXEL_BAYER_GR8, 101, {102, 101, 102}, {101, 101, 101}},
                {ZR_PIXEL_BAYER_GR10, 68, {17, 16, 17}, {17, 17, 17}},
                {ZR_PIXEL_BAYER_GR10, 1024, {255, 255, 255}, {255, 255, 255}}};
  if (zrq::CurrentTier() != Tier::kAvx2) GTEST_SKIP();
  handle_.Set("FilterType", 0);
  for (const auto& flat : kCases) {
    Picture output(ZR_PIXEL_RGB8, 61, 8);
    const Picture mosaic =
        Picture::Of(flat.pixelType, 61, 8, [&](int, int, int) { return flat.sample; });
    ASSERT_EQ(handle_.Process(mosaic, output), ZR_ISP_OK);
    // Column 4 lies in the vector body and column 60, the last, in the tail. Both are green sites,
    // since a GR cell has green where column and row are even. The outer parentheses keep the
    // commas in the braces from splitting the macro's arguments.
    EXPECT_EQ((Rgb{output(4, 4, 0), output(4, 4, 1), output(4, 4, 2)}), flat.inBody);
    EXPECT_EQ((Rgb{output(60, 4, 0), output(60, 4, 1), output(60, 4, 2)}), flat.inTail);
  }
}

// The handle is no larger than the image, and the mosaic lies within the output.
TEST(AmazeLibrary, ServesFourteenBitsInPlaceInTheSmallestWorkArea) {
  const Conversion to{ZR_PIXEL_BAYER_RG16, 0};
  for (const auto& size : {std::pair{4, 1500}, std::pair{1500, 4}}) {
    const int width = size.first, height = size.second;
    const CfaLibrary library(width, height, kModuleDemosaic, 4);
    library.Set(kKeyMethod, kMethodAmaze);
    library.Set(kKeyPattern, kPatternRggb);
    library.Set(kKeyDataType, kData14ToRgb8);
    const Picture mosaic = Mosaic(to.sourceType, 14, width, height);
    ForEachTier([&](Tier tier) {
      const auto colors = AmazeReference(tier, mosaic, 14, to.cell(), false);
      // A fresh buffer for each tier, because the run overwrites its own source. Samples take two
      // bytes and output pixels three, so writing overtakes reading: pixel 10 goes to bytes 30 to
      // 32, where sample 15 began.
      const Picture buffer(ZR_PIXEL_RGB8, width, height);
      zrq::ZRQ_IMAGE source = mosaic.Describe(), destination = buffer.Describe();
      // memcpy returns its destination, so the source plane now starts at the same address as the
      // output.
      source.plane[0] = std::memcpy(buffer.data(), mosaic.data(), mosaic.size());
      ASSERT_EQ(library.Process(kProcessDemosaic, &source, &destination), zrq::kOk);
      EXPECT_TRUE(Same(buffer, Picture::Of(ZR_PIXEL_RGB8, width, height, [&](int x, int y, int c) {
                         return colors(x, y)[c] >> 6;
                       })));
    });
  }
}

TEST(HalfSize, AveragesBlocksOfTheDefaultMethodIntoRowsOfTheSourcesStep) {
  const struct {
    uint32_t pixelType, dataType;
    int bits, width, height, step;
    bool inPlace;
  } kCases[] = {{ZR_PIXEL_MONO8, kData8ToRgb8, 8, 4, 4, 4, false},
                {ZR_PIXEL_MONO8, kData8ToRgb8, 8, 71, 37, 81, false},
                {ZR_PIXEL_MONO12, kData12ToRgb8, 12, 5, 5, 5, false},
                {ZR_PIXEL_MONO12, kData12ToRgb8, 12, 70, 36, 70, true}};
  const CfaLibrary library(71, 37, kModuleDemosaic, 3);
  library.Set(kKeyMethod, kMethodNh);
  library.Set(kKeyPattern, kPatternRbgg);
  library.Set(kKeyFilterType, 1);
  for (const auto& c : kCases) {
    library.Set(kKeyDataType, c.dataType);
    const Picture mosaic = Mosaic(c.pixelType, c.bits, c.width, c.height);
    // The reference is made once, for the plain tier, and every tier is held to it.
    const auto full = NhReference::For(Tier::kPlain, c.width, c.bits)
                          .Demosaic(mosaic, kPatternCells[kPatternRbgg], false);
    ForEachTier([&](Tier) {
      constexpr int kUntouched = 77;
      const Picture output = Picture::Of(ZR_PIXEL_RGB8, c.step / 2, c.height / 2,
                                         [](int, int, int) { return kUntouched; });
      const Picture copy = Mosaic(c.pixelType, c.bits, c.width, c.height);
      // Only the plane is given. The call itself must fill in the width, height and step that are
      // checked below.
      zrq::ZRQ_IMAGE source = copy.Describe(), destination{};
      source.step[0] = c.step;
      // In place, the output begins in rows that are yet to be read.
      uint8_t* pixels = c.inPlace ? copy.data() + copy.size() / 2 : output.data();
      destination.plane[0] = pixels;
      ASSERT_EQ(library.Process(kProcessHalfSize, &source, &destination), zrq::kOk);
      EXPECT_EQ((std::array{destination.width, destination.height, destination.step[0]}),
                (std::array{c.width / 2, c.height / 2, c.step / 2 * 3}));
      // When not in place, source and target are the same memory, which memmove allows and memcpy
      // does not.
      std::memmove(output.data(), pixels, output.size());
      // The mean drops its fraction before the depth is cut: in 12 bits four values of 4095 give
      // 4095, then 4095 >> 4 = 255. An odd last column or row belongs to no block. Pixels past the
      // half width must still hold the fill value.
      const auto mean = [&](int x, int y, int color) {
        if (x >= c.width / 2) return kUntouched;
        int sum = 0;
        for (int i = 0; i < 4; ++i) sum += full(2 * x + i % 2, 2 * y + i / 2)[color];
        return sum / 4 >> (c.bits - 8);
      };
      EXPECT_TRUE(Same(output, Picture::Of(ZR_PIXEL_RGB8, c.step / 2, c.height / 2, mean)));
    });
  }
}

}  // namespace
}  // namespace zrisp::test
