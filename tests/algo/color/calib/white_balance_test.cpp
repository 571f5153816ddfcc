// White-balance calibration.

#include "tests/algo/color/colors.h"

namespace zrisp::test {
namespace {

// Checks the white-balance gains against sums done by hand on these two patches. The tests pass a
// block to a handle and read the gains from the diagonal of a matrix, scaled to integers; one
// calls the library directly for the brightness ratio, which it reads from the library's own
// output. The expected gains depend on the exact samples here, so a changed sample means working
// them out again.
constexpr uint8_t kMeasured[] = {50, 100, 200, 100, 100, 50};
constexpr uint8_t kReference[] = {100, 50, 100, 100, 150, 100};

TEST(WhiteBalanceCalib, SolvesTheGainsOfEachTypeAndMethod) {
  const struct {
    int32_t type, method;
    Rgb gains;
  } kCases[] = {
      {kWbToGrey, kWbAverage, {1536, 1024, 1280}},
      {kWbToGrey, kWbLeastSquares, {1228, 1024, 602}},  // 15000 / 12500 and 25000 / 42500
      {kWbToReference, kWbAverage, {1536, 1024, 1280}},
      {kWbToReference, kWbLeastSquares, {1228, 1024, 602}},
  };
  const Handle handle(ZR_ISP_TYPE_WHITE_BALANCE_CALIB, 4, 4);
  for (const auto& [type, method, gains] : kCases) {
    // References of half the level halve every gain.
    const uint8_t halved[] = {50, 25, 50, 50, 75, 50};
    const bool toGrey = type == kWbToGrey;
    // With references of half the level the scale is doubled, so the same integers are expected
    // for both types. Fitting to grey needs no references, hence the null.
    WbCalibParam param{kMeasured, toGrey ? nullptr : halved, 2, type, method, toGrey ? 1024 : 2048};
    ASSERT_EQ(handle.Process(ZR_ISP_PRC_WHITE_BALANCE_CALIB, param), ZR_ISP_OK);
    const std::array expected{gains[0], 0, 0, 0, gains[1], 0, 0, 0, gains[2]};
    EXPECT_EQ(std::to_array(param.stGains.nCCMat), expected) << type << ' ' << method;
    EXPECT_EQ(param.stGains.nScale, param.nCalibScale);
    EXPECT_EQ(param.stGains.enType, kCcmQuantised);
  }
}

TEST(WhiteBalanceCalib, ServesMorePatchesThanSumsOf32BitsWould) {
  std::vector<uint8_t> patches;
  // The squares of green add up to 250 * 250 * 100000 = 6.25e9, beyond the 4.29e9 that 32 bits can
  // hold.
  for (int i = 0; i < 100000; ++i) patches.insert(patches.end(), {125, 250, 250});
  WbCalibParam param{patches.data(), nullptr, 100000, kWbToGrey, kWbLeastSquares, 1024};
  const Handle handle(ZR_ISP_TYPE_WHITE_BALANCE_CALIB, 4, 4);
  ASSERT_EQ(handle.Process(ZR_ISP_PRC_WHITE_BALANCE_CALIB, param), ZR_ISP_OK);
  EXPECT_EQ(param.stGains.nCCMat[0], 2048);
  EXPECT_EQ(param.stGains.nCCMat[8], 1024);
}

TEST(WhiteBalanceCalib, ComparesBrightnessOnlyWithReferences) {
  const ColorLibrary library(4, 4, kModuleWbCalib);
  const ZRQ_COLOR_PATCH_RGB8 measured{50, 100, 200}, reference{150, 0, 150};
  ZRQISP_COLOR_WB_CALIB_IN in{{&measured, &reference, 1}, kWbToGrey, kWbAverage, 1024};
  ZRQISP_COLOR_WB_CALIB_OUT out{};
  ASSERT_EQ(library.Process(kProcessWbCalib, in, out), kOk);
  EXPECT_EQ(out.brightnessRatio, 1.5f);
  in.chart.reference = nullptr;
  // The output still holds 1.5 from the first call, so the library has to write the 1 itself.
  ASSERT_EQ(library.Process(kProcessWbCalib, in, out), kOk);
  EXPECT_EQ(out.brightnessRatio, 1);
}

TEST(WhiteBalanceCalib, RefusesBadBlocksAndWritesNothing) {
  const uint8_t black[] = {9, 0, 9};
  // The rows also fix the order of the checks: with no patches and an unknown type, the type is
  // reported. A single zero channel, here green, is enough to refuse a patch, measured or
  // reference.
  const std::pair<WbCalibParam, ZR_ISP_STATUS> kCases[] = {
      {{nullptr, kReference, 1}, ZR_ISP_E_PARAMETER},
      {{kMeasured, nullptr, 1, kWbToReference}, ZR_ISP_E_PARAMETER},
      {{kMeasured, kReference, 0, kWbToReference}, ZR_ISP_E_PARAMETER},
      {{kMeasured, kReference, 0, 2}, kErrInvalidValue},
      {{kMeasured, kReference, 1, kWbToGrey, 2}, kErrInvalidValue},
      {{kMeasured, kReference, 0}, kErrWbPatchCount},
      {{black, kReference, 1}, kErrWbZeroPatch},
      {{kMeasured, black, 1, kWbToReference}, kErrWbZeroPatch},
  };
  const Handle handle(ZR_ISP_TYPE_WHITE_BALANCE_CALIB, 4, 4);
  // Each case is copied, because the call takes a block it may write to and the table is const.
  for (auto [param, status] : kCases) {
    // A mark that must survive the refused call.
    param.stGains.nScale = 7;
    EXPECT_EQ(handle.Process(ZR_ISP_PRC_WHITE_BALANCE_CALIB, param), status);
    EXPECT_EQ(param.stGains.nScale, 7);
  }
}

}  // namespace
}  // namespace zrisp::test
