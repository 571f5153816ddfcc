// The matrix calibration. Its last bits depend on the maths library, so it is held to tolerances.

#include <gmock/gmock.h>

#include <numeric>

#include "algo/color/calib/ccm.h"
#include "tests/algo/color/calib/charts.h"

namespace zrisp::test {
namespace {

using testing::Each;

// Fits colour matrices to charts whose right answer is known and checks them through the public
// handle. Calibration draws random patches and multiplies them by kKnown to get the references,
// Block points a parameter block at its buffers, and Fit runs the block and returns the matrix,
// while the corrected patches and errors come back through the chart's own vectors. Further tests
// drive the refinement steps directly, try odd weights and scales, and send faulty blocks through
// ExpectRefusals.
constexpr int kScale = 4096;
// Each row sums to 1, as in 1.5 - 0.35 - 0.15, so grey stays grey and the same matrix is the right
// answer whether or not the white balance is kept.
constexpr Ccm kKnown = {1.5, -0.35, -0.15, -0.25, 1.45, -0.2, -0.05, -0.45, 1.5};

// A chart that kKnown corrects, and the buffers of its results.
struct Calibration {
  // Samples from 60 to 170 keep the references clear of clipping. The first row gives at most 1.5
  // * 170 - 0.5 * 60 = 225 and at least 1.5 * 60 - 0.5 * 170 = 5, or 247.5 and 5.5 at an exposure
  // of 1.1.
  explicit Calibration(int count, double exposure = 1)
      : measured(RandomPatches(count, 60, 170)),
        reference(Changed(measured,
                          [=](Levels in) {
                            Levels out = {};
                            for (int k = 0; k < 9; ++k)
                              out[k / 3] += exposure * kKnown[k] * in[k % 3];
                            return out;
                          })),
        weights(count, 1),
        corrected(3 * count),
        errors(count) {}

  // The block only borrows the vectors, so the chart has to outlive it and the vectors must not be
  // resized while it is in use.
  CcmCalibParam Block(bool keepWhiteBalance) {
    return {.pMeasured = measured.data(),
            .pReference = reference.data(),
            .pWeights = weights.data(),
            .bKeepWhiteBalance = keepWhiteBalance,
            .nPatchesNum = static_cast<int32_t>(weights.size()),
            .nScale = kScale,
            .pCorrected = corrected.data(),
            .pErrors = errors.data()};
  }

  double MeanError() const { return std::reduce(errors.begin(), errors.end()) / errors.size(); }

  // Members are initialised in the order of their declaration, and the references are computed
  // from measured, so measured has to stay first.
  std::vector<uint8_t> measured, reference;
  std::vector<float> weights;
  std::vector<uint8_t> corrected;
  std::vector<float> errors;
};

// Up to a factor, of which a free matrix may hold any share.
void ExpectKnownMatrix(const ColorMatrix& matrix) {
  // The mean of the three row sums stands for the common factor. At scale 4096 and exposure 1 it
  // is 4096, and a first entry of 6144 becomes 1.5.
  const double rowSum = std::reduce(matrix.nCCMat, matrix.nCCMat + 9) / 3.0;
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(matrix.nCCMat[k] / rowSum, kKnown[k], 0.03) << k;
}

class CcmCalib : public testing::Test {
 protected:
  // Works on a copy of the block, so the result fields are read here and the caller's block stays
  // as it was. The checks are EXPECT because ASSERT cannot be used in a function that returns a
  // value.
  ColorMatrix Fit(CcmCalibParam param) const {
    EXPECT_EQ(handle_.Process(ZR_ISP_PRC_CCM_CALIB, param), ZR_ISP_OK);
    EXPECT_EQ(param.nResultNum, param.nPatchesNum);
    EXPECT_EQ(param.stMatrix.nScale, param.nScale);
    EXPECT_EQ(param.stMatrix.enType, kCcmQuantised);
    return param.stMatrix;
  }

  const Handle handle_{ZR_ISP_TYPE_CCM_CALIB, 4, 4};
};

TEST_F(CcmCalib, RecoversAKnownMatrixAndKeepsTheExposureInThePatches) {
  for (const bool keepWhiteBalance : {true, false}) {
    Calibration chart(24, 1.1);
    const ColorMatrix matrix = Fit(chart.Block(keepWhiteBalance));
    ExpectKnownMatrix(matrix);
    EXPECT_LT(chart.MeanError(), 0.5);
    // The references hold the exposure of 1.1. Rows held to a sum of kScale cannot carry it, yet
    // the corrected patches must match in both modes.
    for (int i = 0; i < 3 * 24; ++i) EXPECT_NEAR(chart.corrected[i], chart.reference[i], 3);
    // The mode is part of the loop condition, so the row sums are checked only where the white
    // balance is kept.
    for (int k = 0; keepWhiteBalance && k < 9; k += 3) {
      EXPECT_NEAR(std::reduce(matrix.nCCMat + k, matrix.nCCMat + k + 3), kScale, 3);
    }
  }
}

TEST_F(CcmCalib, UndoesTheGammaOfTheReferencesAndIgnoresAPatchOfNoWeight) {
  Calibration chart(140);
  // Encodes the references with the exponent that the block names below: level 100 becomes 255 *
  // (100 / 255)^0.8 = 120.6, stored as 121.
  for (uint8_t& sample : chart.reference) sample = std::lround(255 * std::pow(sample / 255.0, 0.8));
  // This spoils the first patch. With a weight of 0 it must not pull the matrix, but its error is
  // still reported, and it counts in the mean.
  chart.reference[0] = chart.reference[1] = 255;
  chart.weights[0] = 0;
  CcmCalibParam param = chart.Block(false);
  param.stGamma = {nullptr, 0.8f, kGammaValue};
  ExpectKnownMatrix(Fit(param));
  EXPECT_GT(chart.errors[0], 10);
  EXPECT_LT(chart.MeanError(), 0.7);
}

TEST(CcmRefinement, FindsTheOptimumFromBesideIt) {
  std::vector<CcmPatch> patches;
  const Calibration chart(12);
  for (int i = 0; i < 3 * 12; i += 3) {
    const Color target = ColorOf([&](int c) { return chart.reference[i + c] / 255.0; });
    patches.push_back({ColorOf([&](int c) { return chart.measured[i + c] / 255.0; }), target,
                       ZrqColorCcmRgbToLab(target), 1});
  }
  // One entry goes up and its neighbour down by the same amount, so the row still sums to 1.
  Ccm start = kKnown;
  start[0] += 0.02f;
  start[1] -= 0.02f;
  const float optimum = CcmCost(patches, kKnown);
  // Makes sure that the start is clearly worse than kKnown, or the two checks below would prove
  // little. The references were rounded to whole levels, so a matrix slightly better than kKnown
  // can exist, and both refinements must reach one.
  ASSERT_GT(CcmCost(patches, start), 1.2 * optimum);
  EXPECT_LT(CcmCost(patches, ZrqColorCcmRefineNewton(patches, start, 1)), optimum);
  EXPECT_LT(CcmCost(patches, ZrqColorCcmRefineDescent(patches, start)), optimum);
}

TEST_F(CcmCalib, GreysLeaveColoursAloneAndAFreeFitWithoutWeightsIsZero) {
  Calibration chart(7);
  // Seven greys from 30 to 210, equal on both sides. They fix only the row sums, so many matrices
  // would fit them, but the identity is expected, with its diagonal at k = 0, 4 and 8.
  for (int i = 0; i < 3 * 7; ++i) chart.measured[i] = chart.reference[i] = 30 + i / 3 * 30;
  const ColorMatrix matrix = Fit(chart.Block(true));
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(matrix.nCCMat[k], k % 4 ? 0 : kScale, kScale / 20);

  chart.weights.assign(7, 0);
  EXPECT_THAT(Fit(chart.Block(false)).nCCMat, Each(0));
}

TEST_F(CcmCalib, EndsWithAnyWeightAndScale) {
  for (const float weight : {-6.0f, 3e38f, INFINITY, NAN}) {
    Calibration chart(7);
    chart.weights[3] = weight;
    for (const bool keepWhiteBalance : {true, false}) {
      CcmCalibParam param = chart.Block(keepWhiteBalance);
      // The largest negative scale has no positive counterpart in 32 bits. Fit checks that it is
      // accepted and handed back unchanged.
      param.nScale = INT32_MIN;
      Fit(param);
    }
  }
}

TEST_F(CcmCalib, RefusesBadBlocksAndWritesNothing) {
  static constexpr uint16_t kFlat[256] = {}, kFalling[256] = {1};
  // Seven patches of which (3, 3, 3) and (4, 0, 0) lie close to black, which leaves five that
  // count as distinct.
  static constexpr uint8_t kFiveColors[3 * 7] = {0, 0, 0,  3, 3, 3, 4,  0,  0,  99, 0,
                                                 0, 0, 99, 0, 0, 0, 99, 99, 99, 99};
  // Static, because Fault holds plain function pointers and a lambda that captured a local could
  // not become one.
  static const std::vector<uint16_t> kTooHigh(256, 256);
  Calibration chart(7);
  // Some rows also fix the order of the checks. Without weights and measured patches the answer is
  // the code for the weights, and a count of 501 must be refused before a list of 7 is read that
  // far.
  ExpectRefusals(
      handle_, ZR_ISP_PRC_CCM_CALIB, chart.Block(true),
      {
          {"no weights", [](auto& p) { p.pWeights = nullptr, p.pMeasured = nullptr; },
           kErrNullPointer},
          {"no references", [](auto& p) { p.pReference = nullptr; }, kErrCcmNoPatches},
          {"6 patches", [](auto& p) { p.nPatchesNum = 6; }, kErrCcmFewPatches},
          {"501 patches", [](auto& p) { p.nPatchesNum = 501; }, kErrTooManyPatches},
          {"5 distinct", [](auto& p) { p.pMeasured = kFiveColors; }, kErrCcmFewPatches},
          {"scale", [](auto& p) { p.nScale = 1000; }, kErrRange},
          {"decoding", [](auto& p) { p.stGamma.enGammaType = kGammaSrgbDecode; }, kErrRange},
          {"exponent 4",
           [](auto& p) {
             p.stGamma = {nullptr, 4, kGammaValue};
           },
           kErrRange},
          {"exponent NaN",
           [](auto& p) {
             // NaN compares false with both limits, so a check for values outside the range would
             // let it through.
             p.stGamma = {nullptr, NAN, kGammaValue};
           },
           kErrRange},
          {"empty curve",
           [](auto& p) {
             p.stGamma = {kFlat, 0, kGammaCurve, 0};
           },
           ZR_ISP_E_PARAMETER},
          {"a curve one entry short",
           [](auto& p) {
             // The last member is a size in bytes: 256 entries of 16 bits make 512, and 510 is one
             // entry less.
             p.stGamma = {kFlat, 0, kGammaCurve, 510};
           },
           ZR_ISP_E_PARAMETER},
          {"falling curve",
           [](auto& p) {
             p.stGamma = {kFalling, 0, kGammaCurve, 512};
           },
           kErrRange},
          {"high curve",
           [](auto& p) {
             p.stGamma = {kTooHigh.data(), 0, kGammaCurve, 512};
           },
           kErrRange},
          {"no patch buffer", [](auto& p) { p.pCorrected = nullptr; }, kErrNullPointer},
          {"no error buffer", [](auto& p) { p.pErrors = nullptr; }, kErrNullPointer},
      });
  EXPECT_THAT(chart.corrected, Each(0));
  EXPECT_THAT(chart.errors, Each(0));
}

TEST(CcmLibrary, RefusesANullCurve) {
  // Zero-filled patches are enough, since the missing curve must end the call. Here the library's
  // own code is expected, without the handle in between.
  ZRQ_COLOR_PATCH_RGB8 patches[7] = {};
  float numbers[7] = {};
  ZRQISP_COLOR_CCM_CALIB_IN in{{.type = kGammaCurve}, patches, patches, numbers, 1, 7};
  ZRQISP_COLOR_CCM_CALIB_OUT out{.corrected = patches, .errors = numbers};
  EXPECT_EQ(ColorLibrary(4, 4, kModuleCcmCalib).Process(kProcessCcmCalib, in, out),
            kErrNullPointer);
}

}  // namespace
}  // namespace zrisp::test
