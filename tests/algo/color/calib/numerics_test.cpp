// What the fits stand on: Lab, CIEDE2000, the tables that undo a gamma, and the matrix inverse.

#include <gmock/gmock.h>

#include "algo/color/calib/dense.h"
#include "algo/color/calib/lab.h"
#include "algo/color/tone.h"
#include "tests/algo/color/colors.h"

namespace zrisp::test {
namespace {

using testing::ElementsAre;

// Checks the numeric groundwork of the fits against known values: colour differences, Lab
// conversion, the tables that undo a gamma, and the inverse of small matrices. Each test calls its
// function directly, without a handle, so a failure here points at the arithmetic and not at a
// fit. Several expected numbers record a quirk on purpose and must not be tidied up.
TEST(Ciede2000, GivesThePublishedDifferences) {
  const struct {
    Lab first, second;
    float difference;
  } kPairs[] = {
      {{50, 2.6772f, -79.7751f}, {50, 0, -82.7485f}, 2.0425f},  // Blues, which rotate.
      {{50, 0, 0}, {50, -1, 2}, 2.3669f},                       // One without a hue.
      {{50, 2.5f, 0}, {50, 0, -2.5f}, 4.3065f},                 // Across 0°.
      {{50, 2.5f, 0}, {73, 25, -18}, 27.1492f},
      {{50, 2.5f, 0}, {56, -27, -3}, 31.9030f},
      {{60.2574f, -34.0099f, 36.2677f}, {60.4626f, -34.1751f, 39.4387f}, 1.2644f},
      {{2.0776f, 0.0795f, -1.135f}, {0.9033f, -0.0636f, -0.5514f}, 0.9082f},
  };
  for (const auto& [first, second, difference] : kPairs) {
    EXPECT_NEAR(ZrqCiede2000(first, second), difference, 2e-4);
    EXPECT_NEAR(ZrqCiede2000(second, first), difference, 2e-4);
  }
  // The two colours differ only in lightness, so nothing is left and the result must be exactly 0.
  EXPECT_EQ(ZrqCiede2000({50, 9, 9}, {60, 9, 9}, Lightness::kIgnored), 0);
}

TEST(Lab, TheFitsKeepTheirInexactWhiteAndBlack) {
  const Lab white = ZrqColorCcmRgbToLab({1, 1, 1});
  EXPECT_EQ(white.l, 100);
  EXPECT_NEAR(white.a, 0.0052, 1e-4);
  EXPECT_NEAR(white.b, -0.0104, 1e-4);
  EXPECT_NEAR(ZrqColorCcmRgbToLab({0, 0, 0}).l, 0.008, 1e-5);
  // The cube root of 0.125 is 0.5, so the exact lightness is 116 * 0.5 - 16 = 42. The conversion
  // of the fits lands slightly above it, the general one on it.
  EXPECT_NEAR(ZrqColorCcmRgbToLab({0.125f, 0.125f, 0.125f}).l, 42.0402, 1e-4);
  EXPECT_NEAR(ZrqColorRgbToLab({0.125f, 0.125f, 0.125f}).l, 42, 1e-4);
}

TEST(LinearTable, UndoesEachGammaWithTheRoundingOfItsFit) {
  const auto entries = [](const ZRQ_COLOR_GAMMA& gamma, ToneRounding rounding,
                          std::vector<int> at) {
    uint16_t table[256];
    EXPECT_TRUE(BuildLinearTable(gamma, 8, table, rounding));
    for (int& level : at) level = table[level];
    return at;
  };
  using enum ToneRounding;
  const ZRQ_COLOR_GAMMA root{nullptr, 0.5f, kGammaValue}, srgb{nullptr, 0, kGammaSrgbEncode};
  // Undoing the root squares the level: 15 gives 225 / 255 = 0.88 and still 0, so this rounding
  // cuts off. The usual one goes to the nearest: 11 gives 0.47 and 0, 12 gives 0.56 and 1.
  EXPECT_THAT(entries(root, kMatrixFit, {15, 16}), ElementsAre(0, 1));
  EXPECT_THAT(entries(root, kUsual, {11, 12}), ElementsAre(0, 1));
  // For sRGB the matrix fit does round to the nearest: 6 / 12.92 = 0.46 gives 0 and 7 / 12.92 =
  // 0.54 gives 1.
  EXPECT_THAT(entries(srgb, kMatrixFit, {6, 7, 128, 255}), ElementsAre(0, 1, 55, 255));

  uint16_t curve[256];
  // Holds each level from 20 to 147 twice, so an inverse has to choose: 30 stands at 20 and 21,
  // 147 at 254 and 255. Levels below and above the curve go to 0 and 255.
  for (int i = 0; i < 256; ++i) curve[i] = 20 + i / 2;
  for (const ToneRounding rounding : {kUsual, kMatrixFit}) {
    EXPECT_THAT(entries({curve, 0, kGammaCurve}, rounding, {19, 30, 147, 148}),
                ElementsAre(0, 21, 254, 255));
  }
}

TEST(Dense, InvertsWithPivotingAndKnowsASingularMatrix) {
  // The first pivot is zero, so rows must be exchanged. The results are exact in binary, which
  // allows a comparison for equality.
  EXPECT_EQ(ZrqMatInverse<3>({0, 2, 0, 0, 0, 4, 1, 1, 0}),
            (Square<3>{-0.5, 0, 1, 0.5, 0, 0, 0, 0.25, 0}));
  EXPECT_TRUE(ZrqMatInverse<2>({1, 0, 0, 1e-15}));
  EXPECT_FALSE(ZrqMatInverse<2>({1, 0, 0, 1e-17}));
  // NaN compares false with any threshold, so a test for a small pivot alone would not catch it.
  EXPECT_FALSE(ZrqMatInverse<2>({NAN, NAN, NAN, NAN}));
}

}  // namespace
}  // namespace zrisp::test
