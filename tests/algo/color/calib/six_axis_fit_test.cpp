// The six-axis calibration.

#include "tests/algo/color/calib/charts.h"

namespace zrisp::test {
namespace {

constexpr Axes kNeutral = {{{0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}}};

class SixAxisCalib : public testing::Test {
 protected:
  void ExpectAxes(const std::vector<uint8_t>& measured, const std::vector<uint8_t>& reference,
                  const Axes& expected, float tolerance) const {
    SixAxisCalibParam param{measured.data(), reference.data(),
                            static_cast<int32_t>(measured.size() / 3)};
    ASSERT_EQ(handle_.Process(ZR_ISP_PRC_SIX_AXIS_CALIB, param), ZR_ISP_OK);
    EXPECT_EQ(param.bEnable, 1);
    for (int k = 0; k < 6; ++k) {
      EXPECT_NEAR(param.fAxes[k][0], expected[k].tonal, tolerance) << k;
      EXPECT_NEAR(param.fAxes[k][1], expected[k].saturation, tolerance) << k;
    }
  }

  const Handle handle_{ZR_ISP_TYPE_SIX_AXIS_CALIB, 4, 4};
};

TEST_F(SixAxisCalib, RecoversWhatTheCorrectionDid) {
  constexpr Axes kAxes = {{{.1, 1.2}, {-.1, .9}, {.15, 1.1}, {0, 1}, {-.12, .8}, {.08, 1.15}}};
  // Each order of the channels, near a primary, near a secondary, and twice in between.
  std::vector<uint8_t> measured;
  for (const uint8_t middle : {60, 100, 160, 200}) {
    std::array<uint8_t, 3> patch = {50, middle, 210};
    do {
      measured.insert(measured.end(), patch.begin(), patch.end());
    } while (std::ranges::next_permutation(patch).found);
  }
  Picture picture(ZR_PIXEL_RGB8, 6, 4);
  std::ranges::copy(measured, picture.data());
  ZRQISP_COLOR_SIXAXIS_PROC_IN in{.source = picture.Describe(), .sixAxis = {kAxes, 1}, .bits = 8};
  ASSERT_EQ(
      ColorLibrary(6, 4, kModuleSixAxisCalc).Process(kProcessSixAxisCalc, in, picture.Describe()),
      kOk);

  ExpectAxes(measured, {picture.data(), picture.data() + picture.size()}, kAxes, 0.02f);
  ExpectAxes(measured, measured, kNeutral, 0);
}

// The second patch would call for a change, but it becomes a copy of the first, which is grey.
TEST_F(SixAxisCalib, ReplacesAPatchThatContradictsAnother) {
  ExpectAxes({99, 99, 99, 102, 99, 99}, {99, 99, 99, 150, 99, 99}, kNeutral, 0);
  ExpectAxes({99, 99, 99, 150, 99, 99}, {99, 99, 99, 102, 99, 99}, kNeutral, 0);
}

TEST_F(SixAxisCalib, StaysInRangeWhereMoreWouldBeNeeded) {
  const uint8_t pale[] = {150, 130, 130}, strong[] = {150, 30, 30};
  SixAxisCalibParam param{pale, strong, 1};
  ASSERT_EQ(handle_.Process(ZR_ISP_PRC_SIX_AXIS_CALIB, param), ZR_ISP_OK);
  EXPECT_GT(param.fAxes[0][1], 1.5);
  EXPECT_LE(param.fAxes[0][1], 2);
}

// Grey references drive the red axis far out of its range. The fit's code reaches the caller, and
// its axes do not.
TEST_F(SixAxisCalib, RefusesAFitOutOfRangeAndWritesNothing) {
  const uint8_t red[] = {200, 30, 30}, grey[] = {100, 100, 100};
  SixAxisCalibParam param{red, grey, 1, 7};
  param.fAxes[0][1] = 5;
  EXPECT_EQ(handle_.Process(ZR_ISP_PRC_SIX_AXIS_CALIB, param), kErrSixAxisResult);
  EXPECT_EQ(param.bEnable, 7);
  EXPECT_EQ(param.fAxes[0][1], 5);
}

TEST_F(SixAxisCalib, RefusesBadBlocks) {
  const uint8_t patch[3] = {};
  ExpectRefusals<SixAxisCalibParam>(
      handle_, ZR_ISP_PRC_SIX_AXIS_CALIB, {patch, patch, 1},
      {
          {"no list", [](auto& p) { p = {}; }, kErrSixAxisNoPatches},
          {"no patch", [](auto& p) { p.nPatchesNum = 0; }, kErrSixAxisPatchCount},
          {"1001 patches", [](auto& p) { p.nPatchesNum = 1001; }, kErrSixAxisPatchCount},
      });
}

}  // namespace
}  // namespace zrisp::test
