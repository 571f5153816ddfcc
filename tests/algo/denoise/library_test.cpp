// The denoise library's own interface, and the steps that its filters share.

#include "algo/denoise/color_space.h"
#include "algo/denoise/padding.h"
#include "tests/algo/denoise/profiles.h"
#include "tests/support/tiers.h"

namespace zrisp::test {
namespace {

using namespace zrq;
using namespace zrq::denoise;

TEST(DenoiseLibrary, ReservesWhatItsModulesNeed) {
  const auto sizes = [](int side, uint32_t modules) {
    // Nothing is created here: the sizes are computed from the parameters alone, so even absurd
    // sides can be tried.
    const ZRQISP_DENOISE_CREATE_PARAM param{side, side, modules, 1};
    MemTab table[kMemTabEntries] = {};
    const ZRQ_STATUS status = ZRQISP_DENOISE_GetMemSize(&param, table);
    return std::array{status, table[0].size, table[1].size};
  };
  EXPECT_EQ(sizes(8, 64), (std::array{kOk, 128u, 128u}));
  EXPECT_EQ(sizes(8, 1), (std::array{kOk, 256u, 3072u}));
  EXPECT_EQ(sizes(16, 5), (std::array{kOk, 384u, 33u * 256 + 8192}));
  EXPECT_EQ(sizes(7, 1)[0], kErrCreateParam);
  EXPECT_EQ(sizes(8, 128)[0], kErrCreateParam);
  EXPECT_EQ(sizes(32768, 4)[0], kErrMemLimit);
  for (const uint32_t module : {kModuleBayerSpatial, kModuleMonoSpatial}) {
    // 65536 squared is 2^32, which wraps to 0 in 32 bits. A size computed that way would look
    // small, so the limit has to be found before the product wraps.
    for (const int side : {65536, INT32_MAX}) EXPECT_EQ(sizes(side, module)[0], kErrMemLimit);
  }
}

TEST(DenoiseLibrary, TellsHowItWasMade) {
  const DenoiseLibrary library(10, 8, kModuleConversions, 2);
  uint32_t version = 0;
  // The version can be asked for without a library, hence the null handle.
  EXPECT_EQ(ZRQISP_DENOISE_GetConfig(nullptr, kQueryVersion, &version, sizeof version), kOk);
  EXPECT_EQ(version, 0x04412F12u);
  ZRQISP_DENOISE_CREATE_PARAM made{};
  EXPECT_EQ(ZRQISP_DENOISE_GetConfig(library.get(), kQueryCreateParam, &made, 4), kErrConfigSize);
  ASSERT_EQ(ZRQISP_DENOISE_GetConfig(library.get(), kQueryCreateParam, &made, sizeof made), kOk);
  EXPECT_EQ(std::tuple(made.nWidth, made.nHeight, made.nModuEnable, made.nThreadNum),
            std::tuple(10, 8, kModuleConversions, 2));
  // The mask starts at 7, so the 0 expected below must come from the library.
  ZRQ_AFFINITY_PARAM affinity{.mask = 7};
  ASSERT_EQ(ZRQISP_DENOISE_GetConfig(library.get(), kQueryAffinity, &affinity, sizeof affinity),
            kOk);
  EXPECT_EQ(affinity.mask, 0u);
}

TEST(DenoiseLibrary, ServesItsOwnModulesAndForgetsARunOnRestart) {
  const DenoiseLibrary library(8, 8, kModuleMonoEstimation);
  // Calls with null blocks and uses the error as a probe: a missing run is reported before the
  // missing blocks, so kErrNullPointer means that a run is open.
  const auto estimate = [&] {
    return ZRQISP_DENOISE_Process(library.get(), 5, nullptr, 0, nullptr, 0);
  };
  int none = 0;
  EXPECT_EQ(library.Set(kKeyRgbSpace, kSpaceYcc), kOk);
  EXPECT_EQ(library.Set(kKeyDenoiseMethod, kMethodBf), kErrKey);
  EXPECT_EQ(library.Process(17, none, none), kErrProcessType);
  // The type is known but its module was not asked for at creation, which is a different error
  // from that of the unknown type 17 above.
  EXPECT_EQ(library.Process(kProcessBayerEstimate, none, none), kErrFailed);
  EXPECT_EQ(library.Process(kProcessParse, none, none), kErrBlockSize);
  EXPECT_EQ(library.Process(kProcessMonoEstimateInit, ZRQISP_DENOISE_NEINIT_IN{}, none), kOk);
  EXPECT_EQ(estimate(), kErrNullPointer);
  EXPECT_EQ(ZRQISP_DENOISE_SetConfig(library.get(), kConfigRestart, nullptr, 0), kOk);
  EXPECT_EQ(estimate(), kErrNotInitialized);

  // The format goes in and the sizes come back in the same struct. The total equals the length
  // that the estimation test is told when its mono profile is too small for an RGB image.
  ZRQISP_DENOISE_PROFILE_SIZES sizes{kFormatRgb8Planar};
  ASSERT_EQ(ZRQISP_DENOISE_GetConfig(library.get(), kQueryProfileSizes, &sizes, sizeof sizes), kOk);
  EXPECT_EQ((std::array{sizes.nTableA, sizes.nValues, sizes.nGainParams, sizes.nTotal}),
            (std::array{81920u, 384u, 640u, 165632u}));
}

TEST(DenoiseSteps, ColourSpacesTruncateOnTheWayBack) {
  const struct {
    RgbSpace space;
    std::array<int, 3> rgb;
    std::array<float, 3> planes;
    std::array<int, 3> back;
  } kCases[] = {
      {kSpaceOpponent, {255, 255, 255}, {254.9745f, 0, 0}, {254, 254, 254}},
      {kSpaceOpponent, {255, 0, 0}, {84.9915f, 127.5f, 63.75f}, {254, 0, 0}},
      {kSpaceYcc, {255, 0, 0}, {76.245f, -43.095f, 127.5f}, {254, 0, 0}},
      {kSpaceYcc, {100, 150, 200}, {140.75f, 33.45f, -29.05f}, {100, 149, 200}},
  };
  ForEachTier([&](Tier tier) {
    const auto fromRgb = ZRQ_TIERED_IN(denoise, ZrqDenoiseFromRgb)[tier];
    const auto toRgb = ZRQ_TIERED_IN(denoise, ZrqDenoiseToRgb)[tier];
    for (const auto& row : kCases) {
      for (const bool packed : {false, true}) {
        // Seven pixels in a row, or three planes of them one after the other.
        const auto filled = [&](std::array<int, 3> color) {
          // Packed rows repeat the three colours pixel by pixel, and planar ones hold seven equal
          // samples of each, so one buffer of 21 bytes serves both.
          return Picture::Of(ZR_PIXEL_MONO8, 21, 1,
                             [&](int x, int, int) { return color[packed ? x % 3 : x / 7]; });
        };
        const Picture image = filled(row.rgb);
        const RgbRows rgb{{{image.data(), image.data() + 7, image.data() + 14}, 21}, packed};
        float planes[3][7];
        fromRgb(row.space, rgb, {{planes[0], planes[1], planes[2]}, 7}, 7, 1);
        // Looks at the last of the seven pixels, where a loop that works on groups of four or
        // eight has its remainder.
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(planes[c][6], row.planes[c], 1e-4);
        toRgb(row.space, {{planes[0], planes[1], planes[2]}, 7}, rgb, 7, 1);
        EXPECT_TRUE(Same(image, filled(row.back)));
      }
    }
  });
}

TEST(DenoiseSteps, PaddingDoesNotRepeatTheEdge) {
  // The rows are three samples wide but two are padded, so a 9 in the result would mean that the
  // step was mistaken for the width.
  const Picture source(ZR_PIXEL_MONO8, 3, 2, {1, 2, 9, 3, 4, 9});
  const Picture padded(ZR_PIXEL_MONO8, 4, 4);
  // The mirror line runs through the edge sample: left of 1 comes 2, above it 3, and the corner
  // gets 4.
  const Picture expected(ZR_PIXEL_MONO8, 4, 4, {4, 3, 4, 3, 2, 1, 2, 1, 4, 3, 4, 3, 2, 1, 2, 1});
  // The order matters: border 2 would need 36 samples where there are 16, and the check passes
  // because the result of border 1 is still in place.
  for (const int border : {1, 2}) {  // The second is too wide, and writes nothing.
    ZrqPadPlaneU8(source.AsPlane<const uint8_t>(), 2, 2, padded.data(), border);
    EXPECT_TRUE(Same(padded, expected));
  }
}

}  // namespace
}  // namespace zrisp::test
