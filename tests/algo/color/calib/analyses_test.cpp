// Saturation, merge, exposure, colour error and region statistics.

#include <gmock/gmock.h>

#include <cstring>
#include <numeric>

#include "tests/algo/color/calib/charts.h"

namespace zrisp::test {
namespace {

using testing::Each;
using testing::ElementsAre;
using testing::ElementsAreArray;

TEST(CcmSaturation, MixesTheRowsAndTruncates) {
  const Handle handle(ZR_ISP_TYPE_CCM_SATURATION, 4, 4);
  const ColorMatrix source{
      {1601, -400, -176, -250, 1500, -226, -60, -501, 1584}, 1024, kCcmQuantised};
  // A row becomes saturation times itself plus (1 - saturation) / 2 times each other row, cut
  // towards zero. At 0 the second value is (1500 - 501) / 2 = 499.5, giving 499, and the fifth is
  // (-400 - 501) / 2 = -450.5, giving -450; at 2 the first is 3202 + 155 = 3357.
  const std::pair<float, std::array<int32_t, 9>> kCases[] = {
      {1, std::to_array(source.nCCMat)},
      {0, {-155, 499, 679, 770, -450, 704, 675, 550, -201}},
      {2, {3357, -1299, -1031, -1270, 3450, -1156, -795, -1552, 3369}},
  };
  for (const auto& [saturation, expected] : kCases) {
    CcmSaturationParam param{source, {}, saturation};
    ASSERT_EQ(handle.Process(ZR_ISP_PRC_CCM_SATURATION, param), ZR_ISP_OK);
    EXPECT_THAT(param.stResult.nCCMat, ElementsAreArray(expected));
    EXPECT_EQ(param.stResult.nScale, 1024);
    EXPECT_EQ(param.stResult.enType, kCcmQuantised);
  }
  ExpectRefusals<CcmSaturationParam>(
      handle, ZR_ISP_PRC_CCM_SATURATION, {source, {}, 1},
      {
          {"too strong", [](auto& p) { p.fSaturation = 2.0001f; }, kErrRange},
          {"not a number", [](auto& p) { p.fSaturation = NAN; }, kErrRange},
          {"scale 0", [](auto& p) { p.stSource.nScale = 0; }, kErrRange},
          {"no matrix", [](auto& p) { p.stSource.enType = kCcmNone; }, kErrRange},
          {"floats", [](auto& p) { p.stSource.enType = kCcmFloat; }, ZR_ISP_E_PARAMETER},
      });
  CcmCalibParam other{};
  EXPECT_EQ(handle.Process(ZR_ISP_PRC_CCM_CALIB, other), ZR_ISP_E_NOT_SUPPORTED);
}

TEST(CcmSaturation, TheLibraryAlsoServesFloatsAndRoundsAfterEachTerm) {
  const ColorLibrary library(4, 4, kModuleCcmSaturation);
  for (float saturation = 0; saturation < 2; saturation += 0.13f) {
    ZRQISP_COLOR_SATURATION_IN in{
        {{1.56, -.39, -.17, -.24, 1.46, -.22, -.06, -.49, 1.55}, {.type = kCcmFloat}}, saturation};
    // The scale is preset to 7 to show that the float form sets the type but leaves the scale as
    // the caller had it.
    ZRQ_COLOR_CCM out{.fixed = {.scale = 7}};
    ASSERT_EQ(library.Process(kProcessCcmSaturation, in, out), kOk);
    for (int j = 0; j < 9; ++j) {
      volatile float sum = 0;  // So that no compiler leaves out a rounding here as well.
      for (int k = 0; k < 3; ++k) {
        // The row that holds element j keeps the full saturation and the other two share the rest;
        // each product is added in double and the sum then rounded to float, which the exact
        // comparison below depends on.
        const double share = k == j / 3 ? saturation : (1 - saturation) / 2;
        sum = static_cast<float>(sum + share * in.matrix.m[3 * k + j % 3]);
      }
      ASSERT_EQ(out.m[j], float{sum}) << saturation << ' ' << j;
    }
    EXPECT_EQ(out.fixed.type, kCcmFloat);
    EXPECT_EQ(out.fixed.scale, 7);
  }
}

TEST(ColorParamsMerge, AppliesAThenBAndLetsTheSecondScaleChooseTheForm) {
  const Handle handle(ZR_ISP_TYPE_COLOR_PARAMS_MERGE, 4, 4);
  // The two matrices do not commute, so the order shows: applying gains and then mix starts with
  // 2, 1, the other order with 2, 2.
  const ColorMergeMatrix gains{{{2, 0, 0, 0, 1, 0, 0, 0, 0.9999f}}, 1024};
  const ColorMergeMatrix mix{{{1, 1, 0, 0, 1, 0, 0x1p30f, 0, -1}}, 2};
  ColorParamsMergeParam param{gains, mix, mix, gains};
  ASSERT_EQ(handle.Process(ZR_ISP_PRC_COLOR_PARAMS_MERGE, param), ZR_ISP_OK);
  // The product is scaled by 1024 and cut towards zero, so -0.9999 gives -1023. The seventh value,
  // 2^31 * 1024, does not fit and has to come out as INT32_MIN.
  EXPECT_THAT(param.stResult[0].unMatrix.nCCMat,
              ElementsAre(2048, 1024, 0, 0, 1024, 0, INT32_MIN, 0, -1023));
  // Here the scale is 2, that of mix, and 0.9999 * 2^30 * 2 stays just below 2^31, so it is still
  // converted.
  EXPECT_THAT(param.stResult[1].unMatrix.nCCMat, ElementsAre(4, 4, 0, 0, 2, 0, 2147268864, 0, -1));
  EXPECT_EQ(param.stResult[1].nScale, 2);

  // A scale of 1 in the second A turns the first result into floats as well, while that result's
  // own scale and type still read 1024 and kCcmQuantised.
  param.stA2.nScale = 1;
  ASSERT_EQ(handle.Process(ZR_ISP_PRC_COLOR_PARAMS_MERGE, param), ZR_ISP_OK);
  EXPECT_THAT(param.stResult[0].unMatrix.fCCMat,
              ElementsAre(2, 1, 0, 0, 1, 0, 0x1p31f, 0, -0.9999f));
  EXPECT_EQ(param.stResult[0].nScale, 1024);
  EXPECT_EQ(param.stResult[0].enType, kCcmQuantised);
}

TEST(ExposureRecommend, AimsAtSixtyPercentWithinItsLimits) {
  // The target is 153 of 255, so 128 at 10000 gives 10000 * 153 / 128, cut to 11953. At brightness
  // 153 float arithmetic lands just below 10000, hence 9999. The other rows meet the limits of 10
  // and 1000000: brightness 0 must not upset the division, and 20000000 * 153 exceeds an int32_t
  // before it is limited.
  const struct {
    uint8_t brightness;
    int32_t exposure, recommended;
  } kCases[] = {{255, 10000, 6000}, {153, 10000, 9999}, {128, 10000, 11953},
                {255, 1, 10},       {0, 1, 1000000},    {1, 20000000, 1000000},
                {0, 0, 10},         {1, INT32_MIN, 10}};
  const Handle handle(ZR_ISP_TYPE_EXPOSURE_RECOMMEND, 4, 4);
  for (const auto& [brightness, exposure, recommended] : kCases) {
    ExposureRecommendParam param{brightness, {1, 1, 1}, exposure};
    ASSERT_EQ(handle.Process(ZR_ISP_PRC_EXPOSURE_RECOMMEND, param), ZR_ISP_OK);
    // The plus sign promotes the uint8_t to int, so that it prints as a number and not as a
    // character.
    EXPECT_EQ(param.nRecommended, recommended) << +brightness << ' ' << exposure;
    EXPECT_EQ(param.fBrightness, brightness / 255.0f);
  }
}

TEST(ColorError, DecodesSrgbOnlyForAFlagOfOne) {
  const Handle handle(ZR_ISP_TYPE_COLOR_ERROR, 4, 4);
  const uint8_t measured[] = {200, 60, 40, 5, 9, 30, 7, 7, 7},
                reference[] = {190, 80, 40, 9, 5, 20, 7, 7, 7};
  float errors[3];
  const ColorErrorParam good{measured, reference, 3, 1, errors};
  // The same patches under two flags: 2 is not taken as true, so its errors differ from those of
  // 1. The third patch is equal in both lists and has error 0 either way.
  const std::pair<int32_t, std::array<float, 3>> kCases[] = {{1, {5.925f, 4.708f, 0}},
                                                             {2, {9.012f, 9.117f, 0}}};
  for (const auto& [flag, expected] : kCases) {
    ColorErrorParam param = good;
    param.bSRGB = flag;
    ASSERT_EQ(handle.Process(ZR_ISP_PRC_COLOR_ERROR, param), ZR_ISP_OK);
    EXPECT_THAT(errors, testing::Pointwise(testing::FloatNear(0.01f), expected));
  }
  // A count of zero and a negative count are refused with different codes.
  ExpectRefusals(handle, ZR_ISP_PRC_COLOR_ERROR, good,
                 {
                     {"no patch", [](auto& p) { p.nPatchesNum = 0; }, ZR_ISP_E_PARAMETER},
                     {"negative count", [](auto& p) { p.nPatchesNum = -1; }, kErrInvalidValue},
                     {"no buffer", [](auto& p) { p.pErrors = nullptr; }, kErrNullPointer},
                 });
}

RgbStatisticsParam StatisticsOf(const Picture& picture, const std::vector<ColorRegion>& regions,
                                int32_t method, uint8_t* colors) {
  // The result keeps pointers into the picture, the regions and the colours, so these must outlive
  // it, and the vector of regions must not reallocate in the meantime.
  return {static_cast<uint32_t>(picture.width()),
          static_cast<uint32_t>(picture.height()),
          picture.pixelType(),
          picture.data(),
          {},
          regions.data(),
          static_cast<int32_t>(regions.size()),
          method,
          colors};
}

std::vector<int> SortedSamples(const Picture& picture, const ColorRegion& region, int channel) {
  std::vector<int> samples;
  // Walks the region row by row: with {1, 1, 15, 3}, index 16 is the pixel (2, 2).
  for (int i = 0; i < region.nWidth * region.nHeight; ++i) {
    samples.push_back(
        picture(region.nX + i % region.nWidth, region.nY + i / region.nWidth, channel));
  }
  std::ranges::sort(samples);
  return samples;
}

TEST(RgbStatistics, GivesMedianAndMeanOfEachRegionInTheOrderOfTheImage) {
  const Handle handle(ZR_ISP_TYPE_RGB_STATISTICS, 40, 9);
  const Picture picture = Picture::Noise(ZR_PIXEL_BGR8, 40, 9);
  // The regions overlap, follow no order and hold 1, 2, 45, 64 and 360 pixels, so both odd and
  // even counts occur, as does the last pixel of the image.
  const std::vector<ColorRegion> regions = {
      {39, 8, 1, 1}, {3, 2, 2, 1}, {1, 1, 15, 3}, {24, 5, 16, 4}, {0, 0, 40, 9}};
  for (const int32_t method : {kMedian, kMean}) {
    std::vector<uint8_t> expected, colors(3 * regions.size());
    for (size_t i = 0; i < colors.size(); ++i) {
      // Three results belong to a region, in the channel order of the image, so a BGR picture
      // gives blue first.
      const std::vector<int> s = SortedSamples(picture, regions[i / 3], i % 3);
      const size_t n = s.size();
      // With an even count the two middle samples are averaged and a half rounds up, 10 and 13
      // giving 12, whereas the mean on the next line is cut off.
      const int median = n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2] + 1) / 2;
      expected.push_back(method == kMedian ? median : std::reduce(s.begin(), s.end()) / n);
    }
    RgbStatisticsParam param = StatisticsOf(picture, regions, method, colors.data());
    ASSERT_EQ(handle.Process(ZR_ISP_PRC_RGB_STATISTICS, param), ZR_ISP_OK);
    EXPECT_EQ(colors, expected);
    EXPECT_EQ(param.nResultNum, 5);
  }
}

TEST(RgbStatistics, TheMeanOfAHugeWhiteRegionIsWhite) {
  // The sum is 4200 * 4200 * 255 = 4498200000. Kept in 32 bits it would wrap to 203232704 and give
  // a mean of 11 instead of 255.
  constexpr int kSide = 4200;  // Its sums pass 2^32.
  const Picture picture(ZR_PIXEL_RGB8, kSide, kSide);
  std::memset(picture.data(), 255, picture.size());
  const std::vector<ColorRegion> whole = {{0, 0, kSide, kSide}};
  uint8_t color[3];
  RgbStatisticsParam param = StatisticsOf(picture, whole, kMean, color);
  const Handle handle(ZR_ISP_TYPE_RGB_STATISTICS, kSide, kSide);
  ASSERT_EQ(handle.Process(ZR_ISP_PRC_RGB_STATISTICS, param), ZR_ISP_OK);
  EXPECT_THAT(color, Each(255));
}

TEST(RgbStatistics, RefusesBadBlocksAndWritesNothing) {
  const Handle handle(ZR_ISP_TYPE_RGB_STATISTICS, 4, 4);
  const Picture picture = Flat({1, 2, 3});
  uint8_t colors[6] = {};
  // The first region stays valid throughout, so a later bad one shows whether the regions are
  // checked before any colour is written.
  std::vector<ColorRegion> regions(2, {0, 0, 4, 4});
  RgbStatisticsParam param = StatisticsOf(picture, regions, kMean, colors);
  ExpectRefusals(
      handle, ZR_ISP_PRC_RGB_STATISTICS, param,
      {
          {"no image", [](auto& p) { p.pImageBuf = nullptr; }, ZR_ISP_E_PARAMETER},
          {"RGB10", [](auto& p) { p.enPixelType = ZR_PIXEL_RGB10; }, ZR_ISP_E_NOT_SUPPORTED},
          {"mono", [](auto& p) { p.enPixelType = ZR_PIXEL_MONO8; }, kErrImageFormat},
          {"too wide", [](auto& p) { p.nWidth = 5; }, kErrImageSize},
          {"no regions", [](auto& p) { p.pRegions = nullptr; }, kErrImagePlane},
          {"no buffer", [](auto& p) { p.pColors = nullptr; }, kErrImagePlane},
          {"method", [](auto& p) { p.enMethod = -1; }, kErrInvalidValue},
          {"count", [](auto& p) { p.nRegionNum = 0; }, kErrInvalidValue},
      });
  // An empty region, a negative start, one that ends at row 5 of 4, and one whose x plus width
  // overflows an int32_t, where a wrapped sum would turn negative and slip past a plain comparison
  // with the image width.
  for (const ColorRegion& bad :
       {ColorRegion{0, 0, 0, 1}, {-1, 0, 2, 2}, {0, 3, 1, 2}, {INT32_MAX, 0, 2, 1}}) {
    // Changes the request too, since param points at this vector.
    regions[1] = bad;
    EXPECT_EQ(handle.Process(ZR_ISP_PRC_RGB_STATISTICS, param), kErrInvalidValue);
  }
  EXPECT_THAT(colors, Each(0));
}

}  // namespace
}  // namespace zrisp::test
