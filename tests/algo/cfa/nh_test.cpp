// CFA_NH against its definition pixel by pixel, and against values worked by hand.

#include <cstring>
#include <utility>

#include "tests/algo/cfa/nh_reference.h"

namespace zrisp::test {
namespace {

using namespace zrq::cfa;
using zrq::Tier;

// On both sides of the widths at which a tier's body begins or grows.
constexpr std::pair<int, int> kSizes[] = {{4, 4},  {5, 7},  {12, 5}, {13, 6},  {28, 4}, {29, 9},
                                          {44, 5}, {45, 4}, {60, 6}, {61, 27}, {93, 8}};
// The largest width and the largest height in kSizes, taken from {61, 27} and {93, 8}; handles are
// made with these limits, so a bigger entry in kSizes has to raise them too.
constexpr int kMaxWidth = 93, kMaxHeight = 27;

TEST(Nh, FollowsItsDefinition) {
  const Handle handle(ZR_ISP_TYPE_CFA, kMaxWidth, kMaxHeight);
  ForEachTierAndThreadCount(handle, [&](Tier tier) {
    for (const Conversion& to : kConversions) {
      handle.Set("DstPixelType", to.output);
      for (const auto& [width, height] : kSizes) {
        const Picture mosaic = PatchyMosaic(to.sourceType, to.bits(), width, height);
        for (const int filter : {0, 1}) {
          handle.Set("FilterType", filter);
          // The reference depends on tier, width and depth, because the vector body and the tail
          // can round differently and the width decides where one gives way to the other.
          const auto colors =
              NhReference::For(tier, width, to.bits()).Demosaic(mosaic, to.cell(), filter);
          ASSERT_TRUE(handle.Turns(mosaic, to.Output(width, height, colors)))
              << to.bits() << " bits to output " << to.output << ", width " << width << ", filter "
              << filter;
        }
      }
    }
  });
}

TEST(Nh, ServesFourteenBitsAndTheSecondGeometry) {
  const CfaLibrary library(kMaxWidth, kMaxHeight, kModuleDemosaic, 2);
  library.Set(kKeyMethod, kMethodNh);
  // The depth stands beside the conversion because 14-bit samples lie in a 16-bit pixel type, so
  // it cannot be read off that type.
  const struct {
    uint32_t dataType;
    int bits;
    Conversion to;
  } kCases[] = {{kData8ToRgb8, 8, {ZR_PIXEL_BAYER_RG8, 0}},
                {kData10ToRgb8 + kDataBlueFirst, 10, {ZR_PIXEL_BAYER_RG10, 4}},
                {kData14ToRgb16, 14, {ZR_PIXEL_BAYER_RG16, 2}}};
  ForEachTier([&](Tier tier) {
    for (uint32_t pattern = kPatternBggr; pattern <= kPatternGgbr; ++pattern) {
      // Patterns other than kPatternBggr are held to the kSse42 reference even when a higher tier
      // runs; std::min relies on the order of the Tier values.
      const Tier policy = pattern == kPatternBggr ? tier : std::min(tier, Tier::kSse42);
      library.Set(kKeyPattern, pattern);
      for (const auto& [dataType, bits, to] : kCases) {
        library.Set(kKeyDataType, dataType);
        for (const auto& [width, height] : kSizes) {
          // Takes the place of a loop over both filters: for a given width, neighbouring patterns
          // get opposite values, so width 5 gives 1 with pattern 2 and 0 with pattern 3.
          const bool smooth = (width + pattern) % 2;
          library.Set(kKeyFilterType, smooth);
          const Picture mosaic = PatchyMosaic(to.sourceType, bits, width, height);
          const auto colors = NhReference::For(policy, width, bits)
                                  .Demosaic(mosaic, kPatternCells[pattern], smooth);
          Picture output(to.outputType(), width, height);
          ASSERT_EQ(Demosaic(library, mosaic, output), zrq::kOk);
          ASSERT_TRUE(Same(output, to.Output(width, height, colors)))
              << "pattern " << pattern << ", " << bits << " bits, width " << width;
        }
      }
    }
  });
}

// Rounding the product changes a pixel so seldom that it takes a larger picture to see.
TEST(Nh, RoundsTheProductOfARatioOnlyInTheBody) {
  const Conversion to{ZR_PIXEL_BAYER_GR16, 2};
  const Picture mosaic = Picture::Noise(to.sourceType, 60, 600);
  const Handle handle(ZR_ISP_TYPE_CFA, 60, 600);
  handle.Set("DstPixelType", to.output);
  handle.Set("FilterType", 0);
  ForEachTier([&](Tier tier) {
    const auto colors = NhReference::For(tier, 60, 16).Demosaic(mosaic, to.cell(), false);
    EXPECT_TRUE(handle.Turns(mosaic, to.Output(60, 600, colors)));
  });
}

TEST(Nh, GivesTheGreenWorkedByHand) {
  // clang-format off
  const struct {
    Conversion to;
    // inBody is the green expected at x = 2 from the vector tiers; inTail is what kPlain gives
    // there and what any tier gives at x = 62.
    int inBody, inTail;
    int around[5][5];
  } kCases[] = {
      {{ZR_PIXEL_BAYER_RG8, 0}, 218, 219,
       {{0, 0, 0, 200, 0}, {0, 0, 200, 0, 0}, {0, 0, 100, 100, 0}, {0, 0, 100, 0, 200},
        {0, 0, 0, 0, 200}}},
      // The ratio wins on the right, with a product above 2^15.
      {{ZR_PIXEL_BAYER_RG8, 0}, 251, 251,
       {{0, 200, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 200, 200, 250, 200}, {200, 200, 0, 0, 0},
        {250, 0, 0, 0, 0}}},
      {{ZR_PIXEL_BAYER_RG10, 2}, 629, 609,
       {{400, 400, 200, 0, 1000}, {1000, 800, 400, 400, 600}, {1000, 0, 600, 1000, 0},
        {400, 200, 0, 200, 0}, {1000, 0, 0, 0, 400}}},
  };
  // clang-format on
  const Handle handle(ZR_ISP_TYPE_CFA, 65, 5);
  handle.Set("FilterType", 0);
  for (const auto& example : kCases) {
    handle.Set("DstPixelType", example.to.output);
    // Lays the five columns side by side 13 times, so the pixels at x = 2 and x = 62 see the same
    // 5 by 5 block, since 62 % 5 is 2. The first falls to the vector body, the second to the tail
    // near the right edge.
    const Picture mosaic = Picture::Of(example.to.sourceType, 65, 5,
                                       [&](int x, int y, int) { return example.around[y][x % 5]; });
    ForEachTier([&](Tier tier) {
      Picture output(example.to.outputType(), 65, 5);
      ASSERT_EQ(handle.Process(mosaic, output), ZR_ISP_OK);
      EXPECT_EQ(output(2, 2, kGreen), tier == Tier::kPlain ? example.inTail : example.inBody);
      EXPECT_EQ(output(62, 2, kGreen), example.inTail);
    });
  }
}

TEST(Nh, KeepsAFlatFieldButForTheRoundingOfSse42) {
  const Handle handle(ZR_ISP_TYPE_CFA, 61, 4);
  const Conversion to{ZR_PIXEL_BAYER_RG8, 0};
  const Picture mosaic = Picture::Of(to.sourceType, 61, 4, [](int, int, int) { return 101; });
  ForEachTier([&](Tier tier) {
    EXPECT_TRUE(handle.Turns(mosaic, to.Output(61, 4, [&](int x, int y) {
      // Up to x = 47 kSse42 gives 102 for a colour it has to interpolate; from x = 48 on it gives
      // 101, as the other tiers do across the whole row.
      const int interpolated = tier == Tier::kSse42 && x < 48 ? 102 : 101;
      Rgb rgb{interpolated, 101, interpolated};
      // A site keeps its own sample, so a red site can be raised in blue alone, but a green site
      // in both red and blue.
      rgb[to.cell().At(x, y)] = 101;
      return rgb;
    })));
  });
}

TEST(Nh, TakesSamplesAboveTheirDepthAsWhite) {
  const Handle handle(ZR_ISP_TYPE_CFA, 30, 4);
  // 1024 is one more than 10 bits hold. Limited to 1023 it shifts down by 2 to 255; unlimited it
  // would become 256, which wraps to 0 in a byte.
  const Picture mosaic =
      Picture::Of(ZR_PIXEL_BAYER_GB10, 30, 4, [](int, int, int) { return 1024; });
  EXPECT_TRUE(
      handle.Turns(mosaic, Picture::Of(ZR_PIXEL_RGB8, 30, 4, [](int, int, int) { return 255; })));
}

TEST(Nh, AnswersToThreeMethodsInPlaceWithMoreThreadsThanRows) {
  const Conversion to{ZR_PIXEL_BAYER_BG12, 2};
  for (const int width : {4, 3000}) {
    const Picture mosaic = PatchyMosaic(to.sourceType, 12, width, 4);
    // Worked out from the untouched mosaic and with the filter on, although FilterType is not set
    // below, so the test also pins that default.
    const auto colors =
        NhReference::For(zrq::CurrentTier(), width, 12).Demosaic(mosaic, to.cell(), true);
    const Handle handle(ZR_ISP_TYPE_CFA, width, 4);
    handle.Set("ThreadNum", 64);
    handle.Set("DstPixelType", to.output);
    for (const int method : {3, 4, 5}) {
      handle.Set("Method", method);
      // Made anew for each method, because a run overwrites the mosaic that lies in it.
      const Picture buffer(to.outputType(), width, 4);
      std::memcpy(buffer.data(), mosaic.data(), mosaic.size());
      ImageProcParam request = ImageRequest(mosaic, buffer);
      // From here source and destination start at the same address, so samples must be read before
      // the wider output pixels cover them.
      request.pSrcBuf = buffer.data();
      ASSERT_EQ(handle.Process(ZR_ISP_PRC_IMAGE, request), ZR_ISP_OK);
      EXPECT_TRUE(Same(buffer, to.Output(width, 4, colors)));
    }
  }
}

}  // namespace
}  // namespace zrisp::test
