// Super binning through the six functions, and the fixed-point resamplers at the library's
// interface.

#include "algo/superres/superres.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "algo/superres/weights.h"
#include "tests/support/files.h"
#include "tests/support/library.h"
#include "tests/support/tiers.h"

namespace zrisp::test {
namespace {

using namespace zrq;
using namespace zrq::superres;

using SuperResLibrary =
    Library<ZRQISP_SUPERRES_CREATE_PARAM, ZRQISP_SUPERRES_GetMemSize, ZRQISP_SUPERRES_Create,
            ZRQISP_SUPERRES_SetConfig, ZRQISP_SUPERRES_Process>;

// Each expected row sums to 1 within the tolerance, such as 2 * 0.086 + 2 * 0.414 = 1, so that a
// flat image would keep its level. Above scale 1000 the kernel spreads over more taps, and at 500
// its outer lobes turn negative.
TEST(ResamplingWeights, HaveHandWorkedValues) {
  const struct {
    // The offset of the first of the four taps from the point that is sampled. The others lie at x
    // + 1, x + 2 and x + 3, so with x = -1 the second tap is right on the point.
    float x;
    uint32_t scale;
    Weights weights;
  } kCases[] = {{-1, 1000, {0, 1, 0, 0}},
                {-1.5f, 2000, {0, 0.5f, 0.5f, 0}},
                {-1.5f, 2800, {0.086f, 0.414f, 0.414f, 0.086f}},
                {-1, 500, {-0.194f, 1.387f, -0.194f, 0}}};
  for (const auto& [x, scale, weights] : kCases) {
    for (int k = 0; k < kTaps; ++k) {
      EXPECT_NEAR(BinningWeights(x, kInterCubic, scale)[k], weights[k], 1e-3) << scale;
    }
  }
}

// The first sum is the value that a ramp through zero takes at the sampled point, and has to stay
// near 0. The second is the share of the variance of independent noise that is left, which for a
// mean over 1.5 samples is 1 / 1.5, or about 0.667.
TEST(ResamplingWeights, ReproduceARampAndKeepTheNoiseOfBinning) {
  for (const uint32_t method : {kInterCubic, kInterLanczos}) {
    for (const float x : {-1.1f, -1.37f, -1.9f}) {
      const Weights w = BinningWeights(x, method, 1500);
      EXPECT_NEAR(w[0] * x + w[1] * (x + 1) + w[2] * (x + 2) + w[3] * (x + 3), 0, 0.03);
      EXPECT_NEAR(w[0] * w[0] + w[1] * w[1] + w[2] * w[2] + w[3] * w[3], 1 / 1.5, 0.01);
    }
  }
  // Without this, a method argument that is ignored would pass the loop above, as both rounds
  // would check the same kernel.
  EXPECT_NE(BinningWeights(-1.3f, kInterCubic, 1500), BinningWeights(-1.3f, kInterLanczos, 1500));
}

// The expected result for a region is worked out from such a cut, so its taps stop at the region's
// border and do not reach the pixels around it.
Picture Cut(const Picture& source, Region region) {
  return Picture::Of(source.pixelType(), region.width, region.height,
                     [&](int x, int y, int c) { return source(region.x + x, region.y + y, c); });
}

// The divisions truncate one after the other: a side of 9 at scale 200 gives 45, and then 44.
int Even(int side, int scale) { return side * 1000 / scale / 2 * 2; }

// The model that the library has to match to the bit, so the precision of each step and the order
// of the additions matter as much as the formula.
Picture ResampledInFloat(const Picture& source, int method, int scale) {
  // A copy keeps an odd size such as 15 by 11, which Even would cut to 14 by 10.
  if (scale == 1000) return source;
  // For each output column or row, the index of its first source sample and the four weights. The
  // side must be at least 4, since std::clamp needs side - 3 not to be below 1.
  const auto taps = [&](int count, int side) {
    std::vector<std::pair<int, Weights>> result;
    for (int i = 0; i < count; ++i) {
      // Maps the centre of output i to the source, for example i = 0 at scale 2000 to 0.5. The
      // constant keeps its float error when widened, the arithmetic is done in double, and only
      // the end result is rounded to float.
      const auto s = static_cast<float>((i + 0.5) * scale * double{0.001f} - 0.5);
      const int k = static_cast<int>(s);
      // Where the four taps would leave the image, the fraction is dropped and the window is moved
      // inside. Thus k = 0 takes samples 0 to 3, with the weights centred on sample 1.
      const float t = k >= 1 && k <= side - 3 ? s - k : 0;
      result.emplace_back(std::clamp(k, 1, side - 3) - 1, BinningWeights(-t - 1, method, scale));
    }
    return result;
  };
  const int width = Even(source.width(), scale), height = Even(source.height(), scale);
  const auto columns = taps(width, source.width()), rows = taps(height, source.height());
  return Picture::Of(source.pixelType(), width, height, [&](int x, int y, int c) {
    // Two sums of the same 16 products. One keeps a float for each column of taps, and the other
    // adds one product after another and rounds to float each time, so they can differ in the last
    // bits.
    float byColumn[4] = {}, inReadingOrder = 0;
    for (int i = 0; i < 16; ++i) {
      const float weight = rows[y].second[i / 4] * columns[x].second[i % 4];
      const int sample = source(columns[x].first + i % 4, rows[y].first + i / 4, c);
      byColumn[i % 4] += weight * sample;
      inReadingOrder = static_cast<float>(inReadingOrder + double{weight} * sample);
    }
    // The last column of a three-channel image is summed in reading order. Close to an integer the
    // choice decides the result, because the cast below turns 199.99 into 199.
    const float total = source.channels() == 3 && x == width - 1
                            ? inReadingOrder
                            : (byColumn[0] + byColumn[1]) + (byColumn[2] + byColumn[3]);
    return std::clamp(static_cast<int>(total), 0, source.max());
  });
}

ParamValueIntArray RoiRect(Region region) {
  return {4, {region.x, region.y, region.width, region.height}};
}

// One handle serves all cases, so each sets every key, the empty region included; otherwise the
// region of the case before would still apply.
TEST(SuperBinning, ResamplesImagesAndRegions) {
  const struct {
    uint32_t type;
    int width, height, method, scale;
    Region region = {};
    int level = -1;  // Of a flat image, whose sums lie right at an integer.
  } kCases[] = {
      {ZR_PIXEL_MONO8, 8, 8, 1, 2800},
      {ZR_PIXEL_MONO12, 61, 9, 2, 200},
      {ZR_PIXEL_MONO8, 101, 100, 2, 2000},
      {ZR_PIXEL_RGB8, 47, 61, 1, 1667},
      {ZR_PIXEL_RGB8, 20, 60, 2, 1300, {}, 200},
      {ZR_PIXEL_RGB8, 47, 31, 2, 733, {39, 20, 8, 11}},
      {ZR_PIXEL_MONO12, 47, 31, 1, 1000, {3, 2, 13, 9}},
      {ZR_PIXEL_RGB8, 15, 11, 1, 1000},
      // Column 2018 lies so close to sample 4091 that another rounding misses it.
      {ZR_PIXEL_MONO8, 4200, 8, 1, 2027},
  };
  // The largest width and the largest height among the cases.
  const Handle handle(ZR_ISP_TYPE_SUPER_BINNING, 4200, 100);
  for (const auto& c : kCases) {
    Picture source = Picture::Noise(c.type, c.width, c.height);
    if (c.level >= 0) std::fill_n(source.data(), source.size(), c.level);
    // Beyond the 4095 that 12 bits can hold. Sums over this sample have to be clamped, while the
    // copy at scale 1000 carries it through unchanged.
    if (source.bits() > 8) source.Set(5, 5, 0, 60000);
    const Picture expected =
        ResampledInFloat(c.region.width ? Cut(source, c.region) : source, c.method, c.scale);
    handle.Set("InterMethod", c.method);
    handle.Set("Scale", c.scale);
    handle.Set("ROIRect", RoiRect(c.region));
    ForEachTierAndThreadCount(handle, [&](Tier) {
      // The room that is asked for is the whole image's, but only the region's may be written.
      const Picture result(c.type, expected.width(), expected.height());
      ImageProcParam request = ImageRequest(source, result);
      if (c.region.width) request.nDstBufSize = UINT32_MAX;
      ASSERT_EQ(handle.Process(ZR_ISP_PRC_IMAGE, request), ZR_ISP_OK);
      EXPECT_EQ(request.nDstLen, expected.size());
      EXPECT_EQ(static_cast<int>(request.nDstWidth), expected.width());
      EXPECT_TRUE(Same(result, expected)) << "scale " << c.scale;
    });
  }
}

// The destination always has the source's size, so scale 500, which needs 32 by 32 pixels, lacks
// room. The regions fail in turn because 9 + 8 exceeds 16, because a side is 7, and because x +
// width overflows a 32-bit integer.
TEST(SuperBinning, RefusesBadRequests) {
  const struct {
    uint32_t type;
    int side, scale;
    Region region;
    ZR_ISP_STATUS status;
  } kCases[] = {
      {ZR_PIXEL_BAYER_RG8, 16, 1000, {}, ZR_ISP_E_NOT_SUPPORTED},
      {ZR_PIXEL_BGR8, 16, 1000, {}, kErrImageFormat},
      {ZR_PIXEL_MONO8, 17, 1000, {}, kErrImageSize},
      {ZR_PIXEL_MONO8, 16, 0, {}, ZR_ISP_E_PARAMETER},
      {ZR_PIXEL_MONO8, 16, 2801, {}, kErrRange},
      {ZR_PIXEL_MONO8, 16, 500, {}, ZR_ISP_E_BUFFER_SIZE},
      {ZR_PIXEL_MONO8, 16, 1000, {9, 8, 8, 8}, kErrRegion},
      {ZR_PIXEL_MONO8, 16, 1000, {0, 0, 8, 7}, kErrRegion},
      {ZR_PIXEL_MONO8, 16, 1000, {1, 0, INT32_MAX, 8}, kErrRegion},
  };
  const Handle handle(ZR_ISP_TYPE_SUPER_BINNING, 16, 16);
  for (const auto& [type, side, scale, region, status] : kCases) {
    handle.Set("Scale", scale);
    handle.Set("ROIRect", RoiRect(region));
    Picture result(type, side, side);
    EXPECT_EQ(handle.Process(Picture(type, side, side), result), status) << scale;
  }
}

// The gain map holds 512 for each of the 17 * 19 pixels, and the picture must come back unchanged,
// with its odd last row and column.
TEST(SuperBinning, IsAStageThatKeepsAnOddSize) {
  const Picture source = Picture::Noise(ZR_PIXEL_MONO8, 17, 19);
  WriteFile("unity.bin", std::vector<uint16_t>(17 * 19, 512));
  const Handle pipeline(
      WriteConfiguration({"SuperBinning", "LSC"}, {{"LSC", "LSCCalib", "unity.bin", "FileName"}}),
      17, 19);
  EXPECT_TRUE(pipeline.Turns(source, source));
}

TEST(SuperBinning, AsksForTheRoomOfTheScaleThatIsInForce) {
  // Without its key the scale never reaches the library, which copies.
  const Handle pipeline(
      WriteConfiguration({"SuperBinning"}, {{"SuperBinning", "Scale", "2000"},
                                            {"SuperBinning", "Scale", "0", "AlgorithmIndex"}}),
      16, 16);
  Picture half(ZR_PIXEL_MONO8, 8, 8);
  // A result of 8 by 8 would do for scale 2000, but the copy needs all 256 bytes.
  EXPECT_EQ(pipeline.Process(Picture(ZR_PIXEL_MONO8, 16, 16), half), ZR_ISP_E_BUFFER_SIZE);
}

// B takes its left taps from the mirrored fraction, and C from the fraction itself.
Picture ResampledInFixedPoint(const Picture& source, int scale, bool mirrored) {
  // A weight in units of 1 / 2048, truncated towards zero: 0.25 becomes 512. The fraction is in
  // thousandths.
  const auto weight = [&](int fraction, int k) {
    // Taps 0 and 1 become taps 3 and 2 of the mirrored window at the same distance. With fraction
    // 250, tap 0 lies 1.25 to the left, and tap 3 at fraction 750 lies 1.25 to the right.
    if (mirrored && k < 2) fraction = 1000 - fraction, k = 3 - k;
    // Only tap 0 at fraction 0 gets here. It is taken as tap 2 at fraction 0, which also lies at
    // distance 1.
    if (mirrored && k == 3 && fraction == 1000) fraction = 0, k = 2;
    return static_cast<int64_t>(BinningWeights((-1000 - fraction) / 1000.f, 1, scale)[k] * 2048);
  };
  const auto taps = [&](int count, int side) {
    std::vector<std::array<int64_t, 5>> result;
    for (int i = 0; i < count; ++i) {
      // The position in thousandths of a sample: i = 1 at scale 1500 gives (3 * 1500 - 1000) / 2 =
      // 1750, so p is 1 and f is 750.
      const int position = ((2 * i + 1) * scale - 1000) >> 1, p = position / 1000;
      const int f = p >= 1 && p <= side - 3 ? position % 1000 : 0;
      // The fifth element is the index of the first tap.
      result.push_back(
          {weight(f, 0), weight(f, 1), weight(f, 2), weight(f, 3), std::clamp(p, 1, side - 3) - 1});
    }
    return result;
  };
  const int width = Even(source.width(), scale), height = Even(source.height(), scale);
  const auto columns = taps(width, source.width()), rows = taps(height, source.height());
  return Picture::Of(source.pixelType(), width, height, [&](int x, int y, int c) {
    int64_t total = 0;
    for (int i = 0; i < 16; ++i) {
      total +=
          rows[y][i / 4] * columns[x][i % 4] * source(columns[x][4] + i % 4, rows[y][4] + i / 4, c);
    }
    // Each weight carries a factor of 2^11, so the product of two is taken back by 22 bits. The
    // shift rounds down, and the clamp then turns negative sums into 0.
    return std::clamp<int64_t>(total >> 22, 0, source.max());
  });
}

class FixedResamplers : public testing::Test {
 protected:
  SuperResLibrary library{40, 40, kModuleResamplers, 2};
  ZRQ_RESAMPLER_C_PHASE records[kMaxPhaseRecords];
  // Points at the array above, where the init request for C leaves its weights.
  ResamplerCDescription description{.records = records};
};

TEST_F(FixedResamplers, SumInFixedPoint) {
  // Ends exactly at the right and lower edges of the 32 by 12 source.
  const Region region{2, 1, 30, 11};
  for (const uint32_t type : {ZR_PIXEL_MONO8, ZR_PIXEL_MONO12, ZR_PIXEL_RGB8}) {
    // Black and white, where sharpened sums are largest.
    const Picture bits = Picture::Noise(type, 32, 12, 1);
    const Picture source =
        Picture::Of(type, 32, 12, [&](int x, int y, int c) { return bits(x, y, c) * bits.max(); });
    const ZRQISP_SUPERRES_PROC_IN in{source.Describe(), region};
    for (const int scale : {200, 400, 610, 1500, 1990}) {
      library.Set(kKeyScale, scale);
      for (const uint32_t init : {kProcessInitB, kProcessInitC}) {
        const Picture expected =
            ResampledInFixedPoint(Cut(source, region), scale, init == kProcessInitB);
        const Picture result(type, expected.width(), expected.height());
        ZRQISP_SUPERRES_PROC_OUT out{{.plane = {result.data()}}};
        ASSERT_EQ(library.Process(init, ZRQISP_SUPERRES_PROC_IN(in), description), kOk);
        // C must run with what its init has worked out, so a scale that is changed in between may
        // not show in the result.
        if (init == kProcessInitC) library.Set(kKeyScale, 2800);
        ASSERT_EQ(library.Process(init + 1, ZRQISP_SUPERRES_PROC_IN(in), out), kOk);
        // The step counts samples and not bytes, also for the deeper type.
        EXPECT_EQ(out.image.step[0], expected.width() * expected.channels());
        EXPECT_TRUE(Same(result, expected)) << "scale " << scale << ", type " << init;
      }
    }
  }
}

// A single picture of 12 by 24 stands for three planes of 12 by 8, one below the other. The copied
// region is 9 wide, but its rows stay 12 apart.
TEST_F(FixedResamplers, CopyPlanesWithTheSourcesStep) {
  const Picture source = Picture::Noise(ZR_PIXEL_MONO8, 12, 24);
  const Picture result = Picture::Noise(ZR_PIXEL_MONO8, 12, 24, 0);
  ZRQISP_SUPERRES_PROC_IN in{{kFormatRgb8Planar, 12, 8, {12}}, {3, 0, 9, 8}};
  ZRQISP_SUPERRES_PROC_OUT out{};
  for (int k = 0; k < 3; ++k) {
    in.image.plane[k] = source.data() + k * 12 * 8;
    out.image.plane[k] = result.data() + k * 12 * 8;
  }
  // A run needs an init first.
  EXPECT_EQ(library.Process(kProcessRunB, in, out), kErrNullPointer);
  ASSERT_EQ(library.Process(kProcessInitB, in, out), kOk);
  ASSERT_EQ(library.Process(kProcessRunB, in, out), kOk);
  EXPECT_EQ(out.image.step[2], 12);
  EXPECT_TRUE(Same(Cut(result, {0, 0, 9, 24}), Cut(source, {3, 0, 9, 24})));

  // The init was made for planes, so a run with another format is refused like one without any
  // init.
  in.image = {kFormatRgb8, 12, 8, {36}, {source.data()}};
  EXPECT_EQ(library.Process(kProcessRunB, in, out), kErrNullPointer);
}

// The fraction repeats after 1000 / gcd(scale, 1000) outputs: at 600, five outputs advance by
// exactly three samples. The image has no planes here, since the init reads no pixels.
TEST_F(FixedResamplers, DescribeTheirPeriod) {
  ZRQISP_SUPERRES_PROC_IN in{{kFormatMono8, 40, 20}, {0, 0, 40, 20}};
  for (const auto [scale, period, first] :
       {std::array{200, 5, 8}, {210, 100, 7}, {600, 5, 3}, {1000, 1, 1}, {1500, 2, 1}}) {
    library.Set(kKeyScale, scale);
    ASSERT_EQ(library.Process(kProcessInitC, in, description), kOk);
    EXPECT_EQ((std::array{description.period, description.firstPeriodic, description.height}),
              (std::array{period, first, Even(20, scale)}));
  }
  // Still the records of scale 1500, the last of the loop. Their first output is 1, at position
  // 1.75, which lies closer to the third tap than to the second.
  EXPECT_GT(records[0].w[2], records[0].w[1]);  // Fraction 0.75.
  // Its fractions repeat only after 200 outputs, while the 100 of scale 210 are accepted.
  library.Set(kKeyScale, 1005);
  EXPECT_EQ(library.Process(kProcessInitC, in, description), kErrScaleNotPeriodic);
}

TEST(SuperResAffinity, IsASigned32BitMaskThatThePoolJudges) {
  const SuperResLibrary library{8, 8, kModuleResamplers, 2};
  const auto bind = [&](uint64_t mask) {
    const ZRQ_AFFINITY_PARAM affinity{mask};
    return ZRQISP_SUPERRES_SetConfig(library.get(), kConfigAffinity, &affinity, sizeof affinity);
  };
  EXPECT_EQ(bind(uint64_t{1} << 63), kOk);  // Its low word asks for every processor.
  // As a signed word this widens to a mask with bits 31 to 63 set, which needs 64 processors.
  EXPECT_EQ(bind(0x80000000), ZrqGetProcessorCount() < 64 ? kErrRange : kOk);
}

TEST(SuperResMemory, HasItsStatedSize) {
  MemTab table[kMemTabEntries];
  ZRQISP_SUPERRES_CREATE_PARAM param{8, 8, kModuleResamplers, 1};
  ASSERT_EQ(ZRQISP_SUPERRES_GetMemSize(&param, table), kOk);
  EXPECT_EQ(table[0].size, 6912u);
  EXPECT_EQ(table[1].size, 1920u);
  // The smallest square that wraps: 13108 * 13108 * 25 is 4295491600, which is 524304 more than
  // 2^32.
  param.nWidth = param.nHeight = 13108;  // 25 bytes for each pixel wrap in 32 bits.
  EXPECT_EQ(ZRQISP_SUPERRES_GetMemSize(&param, table), kErrMemLimit);
}

}  // namespace
}  // namespace zrisp::test
