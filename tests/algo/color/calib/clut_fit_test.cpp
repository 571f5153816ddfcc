// The CLUT calibration, and its steps.

#include "algo/color/calib/clut_fit.h"

#include <gmock/gmock.h>

#include <numeric>

#include "tests/algo/color/calib/charts.h"

namespace zrisp::test {
namespace {

using testing::Each;
using testing::ElementsAre;
using testing::FloatNear;
using testing::Pointwise;
using enum SplinePatch::Kind;

// A chart and the buffers of its results.
struct Calibration {
  // Sizes the result buffers for this lattice and fills them with -1, so that leftovers of an
  // earlier fit cannot pass for results. Fill in the patches before calling it, and drop older
  // blocks, because a larger size can move the table.
  ClutCalibParam Block(int size, int bits = 8) {
    table.assign(3 * size * size * size, -1);
    fitted.assign(measured.size(), -1);
    errors.assign(measured.size() / 3, -1);
    return {.pMeasured = measured.data(),
            .pReference = reference.data(),
            .nPatchesNum = static_cast<int32_t>(errors.size()),
            .nBitDepth = bits,
            .nCLUTScale = 1024,
            .nCLUTSize = size,
            .pTable = table.data(),
            .pFitted = fitted.data(),
            .pErrors = errors.data()};
  }

  // The tests fill this aggregate by position, measured first and reference second, so the order
  // matters.
  std::vector<int32_t> measured, reference, table, fitted;
  std::vector<float> errors;
};

// One handle for all tests, because a sanitizer takes long over its 462 MiB.
class ClutCalib : public testing::Test {
 protected:
  static void SetUpTestSuite() { handle_.emplace(ZR_ISP_TYPE_CLUT_CALIB, 4, 4); }
  static void TearDownTestSuite() { handle_.reset(); }

  // The handle is shared, so the smooth factor is set on every call; otherwise a test would run
  // with the value that another one left. A failed ASSERT leaves only this function, and the
  // calling test goes on.
  static void Fit(ClutCalibParam param, int32_t smoothFactor = 25) {
    handle_->Set("SmoothFactor", smoothFactor);
    ASSERT_EQ(handle_->Process(ZR_ISP_PRC_CLUT_CALIB, param), ZR_ISP_OK);
    EXPECT_EQ(param.nResultScale, param.nCLUTScale);
    EXPECT_EQ(param.nResultSize, param.nCLUTSize);
  }

  inline static std::optional<Handle> handle_;
};

// Moves colours by some 19 levels.
Levels Distorted(Levels in) {
  Levels out;
  for (int c = 0; c < 3; ++c) {
    // Greys do not move, and the sine holds 0 and 255 in place. Red of (128, 255, 0) rises by
    // about 255 / 6 = 42.5. Near either end the shift is at most pi / 6 of the distance to it, so
    // results stay within 0 to 255 and need no clamp.
    out[c] = in[c] + std::sin(in[c] * M_PI / 255) * (in[(c + 1) % 3] - in[(c + 2) % 3]) / 6;
  }
  return out;
}

TEST_F(ClutCalib, ItsTableMakesTheCorrectionFollowADistortion) {
  const auto measured = RandomPatches<int32_t>(140, 0, 255);
  Calibration chart{measured, Changed(measured, Distorted)};
  Fit(chart.Block(17));
  for (size_t i = 0; i < measured.size(); ++i) EXPECT_NEAR(chart.fitted[i], chart.reference[i], 3);
  EXPECT_THAT(chart.errors, Each(FloatNear(0.006f, 0.006f)));

  // The second half hands the fitted table to the correction itself, so both sides must agree on
  // the order of planes and nodes.
  const Handle correction(ZR_ISP_TYPE_CLUT, 32, 32);
  correction.Set("Method", 0);
  ASSERT_EQ(correction.SetText("CLUT", WriteFile("Fitted.bin", chart.table)), ZR_ISP_OK);
  const Picture source = Picture::Noise(ZR_PIXEL_RGB8, 32, 32, 255, 2);
  Picture result = source;
  ASSERT_EQ(correction.Process(source, result), ZR_ISP_OK);
  // The ideal picture is rounded to whole levels like the correction's output, so a part of the
  // allowed distance is rounding.
  const auto expected =
      Changed(std::vector(source.data(), source.data() + source.size()), Distorted);
  double distances = 0;
  for (size_t i = 0; i < expected.size(); i += 3) {
    const auto miss = [&](int c) { return result.data()[i + c] - expected[i + c]; };
    distances += std::hypot(miss(0), miss(1), miss(2));
  }
  // A mean over all 1024 pixels, so single colours far from the 140 patches may miss by more.
  EXPECT_LT(distances / (32 * 32), 2.6);
}

TEST_F(ClutCalib, ASmallSmoothFactorKeepsACorrectionLocal) {
  Calibration chart{{128, 128, 128}, {160, 128, 128}};
  const auto redShift = [&](int32_t smoothFactor) {
    Fit(chart.Block(9), smoothFactor);
    // The red entry of node (3, 3, 3), one node below the patch at 128 * 8 / 255 = 4.02. Nodes lie
    // 1024 / 8 = 128 apart, so an unchanged table holds 3 * 128 there, and the rest is what the
    // patch pulled along.
    return chart.table[(3 * 9 + 3) * 9 + 3] - 3 * 128;
  };
  EXPECT_LT(2 * redShift(1), redShift(100));
}

// They leave no room for made-up patches, and must not inherit the weights of the fit before.
TEST_F(ClutCalib, EightPatchesFillTheSmallestLatticeAfterTheirGammaIsUndone) {
  Calibration before{{9, 9, 9}, {200, 9, 9}}, chart;
  Fit(before.Block(3));
  for (int i = 0; i < 3 * 8; ++i) {
    // Shifts bind tighter than the mask, so the patch number is read bit by bit with red as the
    // highest. Patch 5, binary 101, is high in red and blue. That is also the order of the nodes,
    // so patch n lies on node n.
    const bool high = i / 3 & 4 >> i % 3;
    chart.measured.push_back(high ? 4095 : 0);
    chart.reference.push_back(i == 0 ? 2048 : high ? 3072 : 1024);
  }
  ClutCalibParam param = chart.Block(2, 12);
  param.stGamma = {nullptr, 0.5f, kGammaValue};
  Fit(param);
  for (int i = 0; i < 3 * 8; ++i) {
    // Undoing the exponent 0.5 squares the value. A reference of 3072 in 12 bits gives about 1024
    // * (3072 / 4096)^2 = 576, which is (3072 / 128)^2; 1024 gives 64 and 2048 gives 256.
    EXPECT_NEAR(chart.table[i % 3 * 8 + i / 3], std::pow(chart.reference[i] / 128, 2), 1) << i;
  }
}

TEST_F(ClutCalib, TakesTheLargestScales) {
  Calibration chart{{8, 8, 8}, {14, 6, 14}};
  // INT32_MAX has no exact float: the nearest one is 2^31, which no longer fits an int32_t. 1 <<
  // 30 is exact.
  for (const int32_t scale : {INT32_MAX, 1 << 30}) {
    ClutCalibParam param = chart.Block(17);
    param.nCLUTScale = scale;
    Fit(param);
  }
  // Block refills the errors on each pass, so these belong to the last scale.
  EXPECT_THAT(chart.errors, Each(FloatNear(0, 0.02f)));
}

TEST_F(ClutCalib, RefusesBadBlocksAndWritesNothing) {
  // One sample of each list is out of range for 8 bits: the green of the first patch and the red
  // of the second.
  static constexpr int32_t kTooHigh[3 * 9] = {0, 256}, kNegative[3 * 9] = {0, 0, 0, -1};
  static const std::vector<uint16_t> kBeyond(256, 300);
  static const std::vector<uint16_t> kRising = [] {
    std::vector<uint16_t> curve(256);
    std::iota(curve.begin(), curve.end(), 0);
    return curve;
  }();
  Calibration chart{RandomPatches<int32_t>(9, 0, 255), RandomPatches<int32_t>(9, 0, 255)};
  // Nine patches on 27 nodes make a good block. The row of size 1 also cuts the count to 1, so
  // that the size itself is refused and not the lack of nodes. The row of 501 patches has no list
  // either, so the count must be judged first.
  ExpectRefusals(
      *handle_, ZR_ISP_PRC_CLUT_CALIB, chart.Block(3),
      {
          {"no patch", [](auto& p) { p.nPatchesNum = 0; }, kErrClutPatchCount},
          {"501 patches", [](auto& p) { p.nPatchesNum = 501, p.pMeasured = nullptr; },
           kErrTooManyPatches},
          {"no list", [](auto& p) { p.pMeasured = nullptr; }, kErrClutNoPatches},
          {"depth", [](auto& p) { p.nBitDepth = 16; }, kErrRange},
          {"scale", [](auto& p) { p.nCLUTScale = 0; }, kErrRange},
          {"size 1", [](auto& p) { p.nCLUTSize = p.nPatchesNum = 1; }, kErrRange},
          {"size 18", [](auto& p) { p.nCLUTSize = 18; }, kErrRange},
          {"more patches than nodes", [](auto& p) { p.nCLUTSize = 2; }, kErrRange},
          {"measured value", [](auto& p) { p.pMeasured = kTooHigh; }, kErrRange},
          {"reference value", [](auto& p) { p.pReference = kNegative; }, kErrRange},
          {"decoding", [](auto& p) { p.stGamma.enGammaType = kGammaSrgbDecode; }, kErrRange},
          {"exponent",
           [](auto& p) {
             p.stGamma = {nullptr, NAN, kGammaValue};
           },
           kErrRange},
          {"no curve",
           [](auto& p) {
             p.stGamma = {nullptr, 0, kGammaCurve, 512};
           },
           ZR_ISP_E_PARAMETER},
          {"a curve of 8 bits at 12",
           [](auto& p) {
             // At 12 bits a curve needs 4096 entries, or 8192 bytes, and this one has 512.
             p.nBitDepth = 12;
             p.stGamma = {kRising.data(), 0, kGammaCurve, 512};
           },
           ZR_ISP_E_PARAMETER},
          {"no inverse",
           [](auto& p) {
             p.stGamma = {kBeyond.data(), 0, kGammaCurve, 512};
           },
           kErrRange},
          {"no table", [](auto& p) { p.pTable = nullptr; }, kErrNullPointer},
          {"no patch buffer", [](auto& p) { p.pFitted = nullptr; }, kErrNullPointer},
          {"no error buffer", [](auto& p) { p.pErrors = nullptr; }, kErrNullPointer},
      });
  // Block filled the buffers with -1, so even a written zero would show.
  EXPECT_THAT(chart.table, Each(-1));
  EXPECT_THAT(chart.fitted, Each(-1));
}

TEST(ClutPatches, AreFilledUpWithoutDuplicates) {
  const Color measured[] = {{.5, .1, .1}, {.5, .1, .1}, {.5, .4, .4}, {1, 1, 1}};
  const Color reference[] = {{.1, .6, .3}, {.1, .6, .3}, {.5, .4, .4}, {1, 1, 1}};
  std::vector<SplinePatch> room(17 * 17 * 17);
  const auto counts = [&](float smoothFactor, int size) {
    std::array<int, 4> byKind{};
    // The patches are laid down in room, and this walks the returned range to count them by kind.
    for (const SplinePatch& patch :
         ZrqColorClutFitNodes({measured, reference, 4}, smoothFactor, size, room.data())) {
      ++byKind[static_cast<int>(patch.kind)];
    }
    return byKind;
  };
  // Two of the four patches are equal, which leaves three. The 512 centres are 8 per axis for 17
  // nodes, and 3 nodes give one. White is already a patch, so only seven of the eight corners are
  // added.
  EXPECT_THAT(counts(1, 17), ElementsAre(3, 512, 2, 7));
  EXPECT_THAT(counts(1, 3), ElementsAre(3, 1, 2, 7));
  EXPECT_THAT(counts(1, 2), ElementsAre(3, 0, 0, 0));
  // This has to be the last call, because the lines below read what it left in room. Without block
  // centres the two copies follow the three real patches, at 3 and 4.
  ASSERT_THAT(counts(100, 5), ElementsAre(3, 0, 2, 7));
  // Both copies come from the first patch. Its largest measured channel goes from .5 down to .25
  // in one, and its largest reference channel from .6 up to .75 in the other.
  EXPECT_THAT(room[3].measured, Pointwise(FloatNear(1e-4f), Color{.25, .054, .054}));
  EXPECT_THAT(room[4].reference, Pointwise(FloatNear(1e-4f), Color{.11875, .75, .37125}));
}

TEST(ClutWeights, LoosenPatchesInConflict) {
  // On the red axis, so that distances are differences.
  const auto patch = [](float measured, float reference, SplinePatch::Kind kind) {
    // The weight starts at -1, a value that none of the expected weights has.
    return SplinePatch{{measured, 0, 0}, {reference, 0, 0}, kind, -1};
  };
  SplinePatch patches[] = {
      patch(.01, .5, kReal),       patch(.02, .32, kReal),      patch(.6, .6, kReal),
      patch(.1, .1, kBlockCentre), patch(.9, .9, kBlockCentre), patch(.8, .95, kValueCopy),
      patch(.81, .85, kValueCopy), patch(0, 0, kCorner),        patch(1, 1, kCorner)};
  // The first two patches lie .01 apart but ask for references .18 apart. Their weights equal
  // their own shifts, .5 - .01 = .49 and .32 - .02 = .3, while the patch at .6 has no conflict and
  // gets 0. The copy at .8 gets its shift of .15, and the one at .81, which shifts by only .04,
  // gets .1.
  ZrqColorClutFitWeights(patches, 10);
  std::vector<float> weights;
  for (const SplinePatch& weighed : patches) weights.push_back(weighed.weight);
  EXPECT_THAT(weights,
              Pointwise(FloatNear(1e-3f), std::vector<float>{.49, .3, 0, .1, .1, .15, .1, 50, 10}));
  // The same array is weighed again, so the old weights must be replaced. With the larger factor
  // the centre at .1 goes from .1 to .49, the weight of the first patch.
  ZrqColorClutFitWeights(patches, 20);
  EXPECT_FLOAT_EQ(patches[3].weight, .49f);
}

TEST(ClutNudge, MovesOnlyTheFarFaceOfTheFirstCell) {
  constexpr int kPlane = 17 * 17 * 17;
  std::vector<int32_t> table;
  for (const int stride : {17 * 17, 17, 1}) {
    // An unchanged table: each plane rises by 1024 / 16 = 64 per node along its own axis.
    for (int i = 0; i < kPlane; ++i) table.push_back(i / stride % 17 * 64);
  }
  // One uneven node on the face shows that its four entries are levelled and not just shifted.
  table[17 * 17] = 60;
  std::vector<int32_t> expected = table;
  // Red is to rise to a mean of 80.5 and green to fall to 48. Blue lies just beyond the cell.
  const Color measured{32 / 1024.f, 32 / 1024.f, 64 / 1023.f};
  const Color reference{40.25f / 1024, 24 / 1024.f, 32 / 1024.f};
  // Red lies halfway into the cell and black holds 0, so the far face needs 2 * 40.25 = 80.5.
  // Whole entries reach that mean as 81, 81, 80 and 80.
  for (const int node : {0, 1, 17, 18}) expected[17 * 17 + node] = node < 17 ? 81 : 80;
  // Green needs 2 * 24 = 48, which is whole, so its four entries are equal.
  for (const int node : {0, 1, 289, 290}) expected[kPlane + 17 + node] = 48;
  NudgeBlack({&measured, &reference, 1}, {table.data(), 1024, 17});
  EXPECT_EQ(table, expected);
}

}  // namespace
}  // namespace zrisp::test
