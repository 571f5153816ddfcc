// Noise estimation through the six functions, and the fitting of its curve.

#include <cmath>
#include <random>

#include "algo/denoise/estimation/groups.h"
#include "tests/algo/denoise/profiles.h"

namespace zrisp::test {
namespace {

using namespace zrq::denoise;
using Rois = std::vector<ZRQISP_DENOISE_ROI>;

// Holds the output buffers beside the handle, so that a test can look at the profile, the compact
// table and the answered request after a call.
struct Estimator {
  // With images at 0 no Init is sent, which lets a test see how an image is refused before a run
  // has begun.
  Estimator(uint32_t pixelType, int images, int side = 128)
      : handle(ZR_ISP_TYPE_NOISE_ESTIMATE, side, side), profile(pixelType == ZR_PIXEL_RGB8) {
    handle.Set("ThreadNum", 3);
    // The checkered mosaic below answers 4000 to the estimator, which must stay under this limit.
    // The exact-table test lowers it to 60.
    handle.Set("BayerNoiseThreshold", 4095);
    if (images > 0) {
      EXPECT_EQ(Init({.enPixelType = pixelType, .nGainCount = images}), ZR_ISP_OK);
    }
  }

  ZR_ISP_STATUS Init(NoiseEstInitParam init) {
    return handle.Process(ZR_ISP_PRC_NOISE_ESTIMATE_INIT, init);
  }

  ZR_ISP_STATUS Add(const Picture& image, float gain = 0, const Rois& rois = {}) {
    // The whole request is rebuilt for each image. The fields set to 7 are answers that the call
    // must overwrite, even if with 0. Once a temporary image or ROI list is gone its pointer here
    // is stale, so read just the answers afterwards.
    last = {uint32_t(image.width()),
            uint32_t(image.height()),
            image.pixelType(),
            image.data(),
            image.size(),
            gain,
            rois.data(),
            int32_t(rois.size()),
            7,
            profile.data(),
            profile.size(),
            7,
            compact.data(),
            uint32_t(4 * compact.size()),
            7};
    return handle.Process(ZR_ISP_PRC_NOISE_ESTIMATE, last);
  }

  Handle handle;
  Profile profile;
  Words compact = Words(2304 / 4, kRubbish);
  NoiseEstParam last{};
};

// Grey from a quarter to three quarters of full scale, with Gaussian noise.
Picture NoisyRamp(uint32_t pixelType, double sigma) {
  const int max = Picture(pixelType, 1, 1).max();
  std::mt19937 random(1);
  std::normal_distribution<double> noise(0, sigma);
  // At 8 bits the ramp runs from 63.75 to about 190 before noise, so a sigma of 8 stays far from
  // both ends and clipping does not shrink it.
  return Picture::Of(pixelType, 128, 128, [&](int x, int, int) {
    return static_cast<int>(std::lround(max * (0.25 + x / 256.0) + noise(random)));
  });
}

TEST(NoiseEstimation, FindsTheNoiseOfEachGainAndSortsTheLevels) {
  const struct {
    uint32_t pixelType;
    // Independent noise adds by squares: weights of 1/3 on three samples leave sqrt(3)/3 = 0.577
    // of it, 1/2 and -1/2 leave 0.707, and 1/4, -1/2, 1/4 leave 0.612.
    std::vector<double> shares;  // Of the samples' noise, in each channel.
  } kCases[] = {
      {ZR_PIXEL_MONO8, {1}}, {ZR_PIXEL_MONO12, {1}}, {ZR_PIXEL_RGB8, {0.577, 0.707, 0.612}}};
  for (const auto& [pixelType, shares] : kCases) {
    Estimator run(pixelType, 3);
    // The gain equals the sigma and the order is mixed, so a level paired with another image's
    // noise fails below. The run ends with its third image, sigma 4, and until then both lengths
    // are 0.
    for (const float sigma : {8.f, 2.f, 4.f}) {
      ASSERT_EQ(run.Add(NoisyRamp(pixelType, sigma), sigma), ZR_ISP_OK);
      EXPECT_EQ(run.last.out_flag, sigma == 4);
      EXPECT_EQ(run.last.nNoiseProfileLen, sigma == 4 ? run.profile.size() : 0);
      EXPECT_EQ(run.last.nUSBNoiseProfileLen, sigma == 4 ? 2304u : 0);
    }
    Profile& profile = run.profile;
    EXPECT_EQ(Words(&profile.words[Profile::kKind], &profile.words[Profile::kLevels + 1]),
              (Words{1, int(shares.size()), 3}));
    EXPECT_EQ(Words(profile.Record(19) + 2, profile.Record(19) + 4), (Words{kRubbish, 100}));
    for (int level = 0; level < 3; ++level) {
      EXPECT_EQ(profile.Gain(level), Bits(2.f * (1 << level)));
      for (int c = 0; c < std::ssize(shares); ++c) {
        // Entries are sixteenths of a sample step with half a step added. Level 1 of a mono image
        // has a sigma of 4, so 16 * 4.5 = 72 is expected.
        const double expected = 16 * (shares[c] * (2 << level) + 0.5);
        EXPECT_NEAR(profile.TableB(c, level)[127], expected, 0.2 * expected) << pixelType;
        EXPECT_EQ(profile.TableA(c, level)[200], 200);
      }
    }
    EXPECT_EQ(run.compact[0x84 / 4], profile.rgb ? kRubbish : Bits(8));
    EXPECT_EQ(run.compact[0x500 / 4 + 99], profile.rgb ? kRubbish : profile.TableB(0, 2)[99]);
  }
}

TEST(NoiseEstimation, GivesTheExactTablesOfAMosaic) {
  for (const uint32_t pixelType : {ZR_PIXEL_BAYER_RG8, ZR_PIXEL_BAYER_GB12}) {
    const Picture p = NoisyRamp(pixelType, 6);
    const Rois rois = {{3, 5, 40, 30}, {20, 20, 108, 108}};
    int64_t sums[257] = {}, counts[257] = {};
    for (const auto& roi : rois) {
      for (int y = roi.y + 2; y < roi.y + roi.height - 2; ++y) {
        for (int x = roi.x + 4; x < std::min(roi.x + roi.width, 126); ++x) {
          // Samples two apart have the same colour in a mosaic. This second difference, taken
          // again down the rows, cancels a linear ramp and leaves the noise.
          const auto row = [&](int r) { return p(x - 2, r) - 2 * p(x, r) + p(x + 2, r); };
          const int response = std::abs(row(y - 2) - 2 * row(y) + row(y + 2));
          if (response == 0 || response >= 60) continue;
          int sum = 0;
          for (int i = 0; i < 25; ++i) sum += p(x - 2 + i % 5, y - 2 + i / 5);
          // The mean is cut down to 8 bits, so 2048 of 12 bits falls into bin 128. Index 256
          // gathers the windows of all bins.
          for (const int bin : {sum / 25 >> (p.bits() - 8), 256})
            sums[bin] += response, ++counts[bin];
        }
      }
    }
    const auto raw = [&](int bin) {
      if (counts[bin] == 0) bin = 256;
      // 13/64 is about sqrt(pi/2)/6, which turns a mean absolute response into a sigma. The
      // truncations must come in this order: at 12 bits, a sum of 2900 over 100 windows gives 589,
      // then 5, then 80.
      return (13 * sums[bin] >> (p.bits() == 8 ? 2 : 6)) / counts[bin] * 16;
    };

    Estimator run(pixelType, 1);
    run.handle.Set("BayerNoiseThreshold", 60);
    ASSERT_EQ(run.Add(p, 0, rois), ZR_ISP_OK);
    EXPECT_EQ(run.profile.Value(0, 0), raw(256));
    for (int b = 0; b < 256; ++b) {
      // Five bins do not fit around the two at either end, so those stay raw. Elsewhere 13/64
      // stands for a fifth: five bins of 80 give 5200 >> 6 = 81.
      const bool end = b < 2 || b > 253;
      ASSERT_EQ(
          run.profile.TableB(0, 0)[b],
          end ? raw(b) : (raw(b - 2) + raw(b - 1) + raw(b) + raw(b + 1) + raw(b + 2)) * 13 >> 6);
      ASSERT_EQ(run.profile.TableA(0, 0)[b], counts[b] > 0 ? b : 0);
    }
  }
}

TEST(NoiseEstimation, SumsALargeFlatFieldWithoutOverflow) {
  // Every response is 4000, and every window falls into bin 0.
  const auto cells = [](int x, int y, int) { return (x / 2 + y / 2) % 2 == 0 ? 500 : 0; };
  const Picture field = Picture::Of(ZR_PIXEL_BAYER_RG16, 128, 128, cells);
  Estimator run(ZR_PIXEL_BAYER_RG16, 1);
  // By the window limits of the test above, 100 whole-image ROIs hold 1,512,800 windows. Their
  // responses add up to about 6.05e9, more than 32 bits can hold.
  ASSERT_EQ(run.Add(field, 0, Rois(100, {0, 0, 128, 128})), ZR_ISP_OK);
  EXPECT_EQ(run.profile.TableB(0, 0)[0], 13 * 4000 / 64 * 16);
}

TEST(NoiseEstimation, LeavesOutFlatAreasAndGroupsOfNothingButEdges) {
  Estimator run(ZR_PIXEL_MONO12, 1);
  ASSERT_EQ(run.Add(Picture::Of(ZR_PIXEL_MONO12, 8, 8, [](int, int, int) { return 99; })),
            ZR_ISP_OK);
  EXPECT_EQ(Words(run.profile.TableB(0, 0), run.profile.TableB(0, 1)), Words(256, 8));

  // Checks of 3 answer 24, which is a noise of 5.01; the brighter checks of 900 are edges.
  const Picture checks = Picture::Of(ZR_PIXEL_MONO12, 64, 64, [](int x, int y, int) {
    return y < 32 ? 1000 + (x + y) % 2 * 3 : 3000 + (x + y) % 2 * 900;
  });
  ASSERT_EQ(run.Add(checks, 0, {{0, 0, 64, 32}, {0, 32, 64, 32}}), ZR_ISP_OK);
  EXPECT_EQ(Words(run.profile.TableB(0, 0), run.profile.TableB(0, 1)), Words(256, 88));
  EXPECT_EQ(run.profile.Value(0, 0), 88);
}

TEST(NoiseEstimation, RefusesBadRequestsAndKeepsItsPlaceInTheRun) {
  const Picture image = Picture::Noise(ZR_PIXEL_MONO8, 16, 16);
  Estimator run(ZR_PIXEL_MONO8, 0, 16);
  EXPECT_EQ(run.Add(image), kErrNotInitialized);
  // A count of 0 leaves the number of images to the two values after it. These make a run of two,
  // as the last lines confirm.
  EXPECT_EQ(run.Init({ZR_PIXEL_MONO8, 0, 11, 6}), ZR_ISP_OK);
  ASSERT_EQ(run.Add(image), ZR_ISP_OK);
  const Words before = run.profile.words;

  EXPECT_EQ(run.Init({ZR_PIXEL_MONO8, -1, 1, 1}), kErrGainRange);
  // NaN fails every ordered comparison, so a plain test for a value that is too large would let it
  // through.
  for (const float max : {10.f, 1e30f, NAN})
    EXPECT_EQ(run.Init({ZR_PIXEL_MONO8, 0, max, 0.5}), kErrLevels);
  for (const float gain : {-1.f, NAN, INFINITY}) EXPECT_EQ(run.Add(image, gain), kErrGain);
  EXPECT_EQ(run.Add(image, 0, {{16, 0, 8, 8}}), kErrRoiOrigin);
  // In turn: too narrow, reaching column 17 of 16, a bottom edge that overflows 32 bits, and two
  // ROIs that together cover more than the image.
  for (const Rois& rois : {Rois{{0, 0, 7, 8}}, Rois{{9, 0, 8, 8}}, Rois{{1, 1, 8, INT32_MAX}},
                           Rois(2, {0, 0, 16, 16})}) {
    EXPECT_EQ(run.Add(image, 0, rois), kErrRoiSize);
  }
  EXPECT_EQ(run.Add(Picture(ZR_PIXEL_MONO8, 17, 8)), zrq::kErrImageSize);
  EXPECT_EQ(run.Add(Picture(ZR_PIXEL_BGR8, 8, 8)), zrq::kErrImageFormat);
  EXPECT_EQ(run.Add(Picture(ZR_PIXEL_BAYER_RG8, 8, 8)), kErrNotInitialized);
  EXPECT_EQ(run.Add(Picture(ZR_PIXEL_RGB8, 8, 8)), ZR_ISP_E_BUFFER_SIZE);
  EXPECT_EQ(run.last.nNoiseProfileLen, 165632u);
  EXPECT_TRUE(run.profile.words == before);

  // This is the second image of the run, so it completes only if the refused calls neither counted
  // nor restarted anything.
  ASSERT_EQ(run.Add(image), ZR_ISP_OK);
  EXPECT_EQ(run.last.out_flag, 1u);
}

TEST(CurveFit, GroupsSmoothsAndResamples) {
  std::vector<Measurement> cloud = {{14, 4.5}, {-3, 60}, {10.5, 1}, {10, 0}};
  std::vector<Measurement> spare(cloud.size());
  // The point at -3 is dropped. 10 and 10.5 share bin 10, where their mean of 0.5 comes out as 1,
  // and 4.5 comes out as 5 in bin 14. Bins between are interpolated, and those outside repeat the
  // nearest end.
  const BinValues bins =
      ZrqDenoiseResampleNoiseCurve(ZrqDenoiseSortGroups(cloud, spare.data()), {});
  EXPECT_EQ(std::vector(&bins[9], &bins[16]), (std::vector<float>{1, 1, 2, 3, 4, 5, 5}));

  // A peak of 8 that falls by 0.8 a step has a mean of 5.2 within ±7. The ends have no window.
  Curve peak{{0, 10, 20}, {0, 8, 0}, 3};
  ZrqDenoiseSmoothNoiseCurve(peak, 7, 1);
  EXPECT_NEAR(peak.y[1], 5.2, 0.02);
  EXPECT_EQ(peak.y[0] + peak.y[2], 0);
  // A dip rises in three passes only.
  Curve dip{{0, 10, 20}, {8, 0, 8}, 3};
  ZrqDenoiseSmoothNoiseCurve(dip, 7, 5);
  // One pass leaves 0.65 of the depth, as 5.2 is of 8. The depth goes 8, 5.2, 3.38, 2.2 and then
  // stays, although five passes are asked for, so the dip ends near 5.8.
  EXPECT_NEAR(dip.y[1], 8 - 8 * std::pow(0.65, 3), 0.03);
}

}  // namespace
}  // namespace zrisp::test
