// The colour library's own interface: memory, keys, and what the module never asks of it.

#include "tests/algo/color/colors.h"

namespace zrisp::test {
namespace {

// Checks the colour library beneath the handle: the memory it asks for, the keys and requests it
// takes, and the pixels it makes from requests sent straight to it. The first test queries sizes
// with limits of its own, while the others create a ColorLibrary from module flags, which decide
// what it accepts. Image descriptors point into pictures, so a result is read from the picture and
// not from the descriptor.
TEST(ColorLibrary, ReservesWhatItsMostDemandingRequestNeeds) {
  const std::pair<uint32_t, uint32_t> kScratch[] = {
      {kModuleCcm, 0},
      {kModuleGamma | kModuleWbCalib, 131072},
      {kModuleWbCalib, 6 * 128},
      {kModuleStatistics, 3 * 16384},
      {kModuleFringe, 16384 + 17024 + 81664 + 156032},
      {kModuleCcmCalib, 512 + 2 * 1536 + 4 * 6016 + 512 + 354688},
      {kAllModules, 59008 + 7 * 19712 + 3 * 96707584 + 19712 + 193690496},
  };
  MemTab table[kMemTabEntries];
  for (const auto& [modules, bytes] : kScratch) {
    const ZRQISP_COLOR_CREATE_PARAM param{500, 17, 24, 128, 128, modules, 1};
    ASSERT_EQ(ZRQISP_COLOR_GetMemSize(&param, table), kOk);
    // The first entry is the same for each set of modules; only the second follows the flags. Its
    // size is no sum over modules: gamma with white balance calibration needs 131072 bytes,
    // although the calibration alone needs 768.
    EXPECT_EQ(table[0].size, 384 + 3 * 6016 + 2048 + 393216 + (52u << 20) + 6 * 16384 + 431360);
    EXPECT_EQ(table[1].size, bytes) << modules;
  }

  // The first five rows differ from {500, 17, 24, 4, 4, 1, 1} in one field each. In the sixth,
  // 65536 x 65536 is 2^32 pixels, one more than the largest 32-bit number, and its status differs
  // from that of the merely huge 25000 x 25000.
  const std::pair<ZRQISP_COLOR_CREATE_PARAM, ZRQ_STATUS> kRefused[] = {
      {{5, 17, 24, 4, 4, 1, 1}, kErrCreateParam},
      {{500, 18, 24, 4, 4, 1, 1}, kErrCreateParam},
      {{500, 17, 24, 3, 4, 1, 1}, kErrCreateParam},
      {{500, 17, 24, 4, 4, 0x20000, 1}, kErrCreateParam},
      {{500, 17, 24, 4, 4, 1, 2}, kErrCreateParam},
      {{500, 17, 24, 65536, 65536, 1, 1}, kErrMemTooSmall},
      {{500, 17, 24, 25000, 25000, kModuleStatistics, 1}, kErrMemLimit},
  };
  for (const auto& [param, status] : kRefused) {
    EXPECT_EQ(ZRQISP_COLOR_GetMemSize(&param, table), status);
  }
}

TEST(ColorLibrary, TakesKeysAndRequestsOfItsModulesOnly) {
  const ColorLibrary library(4, 4, kModuleCcm | kModuleSixAxisCalc | kModuleWb | kModuleFringe);
  EXPECT_EQ(library.Set(kKeyEdgeThreshold, 2040), kOk);
  EXPECT_EQ(library.Set(kKeyEdgeThreshold, -1), kErrRange);
  // The key is refused before its value matters: a bad value for a known key would give kErrRange.
  EXPECT_EQ(library.Set(kKeySmoothFactor, 25), kErrKey);
  EXPECT_EQ(library.Set(kKeyProcessorMask, 1), kOk);
  EXPECT_EQ(library.Set(kKeyProcessorMask, -1), kErrRange);

  ZRQ_IMAGE out{};
  EXPECT_EQ(library.Process(kProcessPipeline, ZRQISP_COLOR_PIPELINE_PROC_IN{}, out),
            kErrProcessType);
  // The matrix module is present, so the process type is accepted, and the request fails because a
  // white balance block has another size.
  EXPECT_EQ(library.Process(kProcessCcm, ZRQISP_COLOR_WB_PROC_IN{}, out), kErrBlockSize);
}

TEST(ColorLibrary, RefusesSixAxesWithoutADestinationEvenIfTheyAreOff) {
  const ColorLibrary library(4, 4, kModuleSixAxisCalc | kModuleSixAxisLookup);
  const Picture source = Picture::Noise(ZR_PIXEL_RGB8, 4, 4);
  ZRQ_IMAGE nowhere = source.Describe();
  nowhere.plane[0] = nullptr;
  for (const uint32_t type : {kProcessSixAxisCalc, kProcessSixAxisLookup}) {
    // The axes are left zeroed and therefore off, so the destination has to be checked before the
    // stage is skipped.
    ZRQISP_COLOR_SIXAXIS_PROC_IN in{.source = source.Describe(), .bits = 8};
    EXPECT_EQ(library.Process(type, in, nowhere), kErrNullPointer);
  }
}

TEST(ColorLibrary, AppliesAFloatMatrixToPlanesOfTenBits) {
  const ColorLibrary library(4, 4, kModuleCcm);
  const Picture packed = Picture::Noise(ZR_PIXEL_BGR16, 21, 15, 1023);
  const Picture planes = Stacked(packed);
  ZRQ_IMAGE image = DescribeStacked(planes, kFormatBgr16Planar);
  // Source and destination describe the same planes, so the matrix works in place. The 10 bits put
  // the upper clamp at 1023.
  ZRQISP_COLOR_CCM_PROC_IN in{
      .source = image, .matrix = {.fixed = {.type = kCcmFloat}}, .bits = 10};
  // Dividing these integers by 1024 is exact in a float, which lets the result be compared with
  // the fixed-point computation without a tolerance.
  for (int k = 0; k < 9; ++k) in.matrix.m[k] = static_cast<float>(kMatrix.q[k]) / 1024;
  ASSERT_EQ(library.Process(kProcessCcm, in, image), kOk);
  EXPECT_TRUE(Same(planes, Stacked(Recolored(packed, [](Rgb c) { return kMatrix(c, 1023); }))));
}

TEST(ColorLibrary, AppliesFloatGainsAndThenTheExtraGain) {
  const ColorLibrary library(4, 4, kModuleWb);
  const struct {
    float extraGain;
    int32_t flag;
    ZRQ_STATUS status;
    Rgb result;
  } kCases[] = {
      {300, 0, kOk, {4, 255, 4}},
      {.5f, 1, kOk, {2, 127, 2}},
      {0, 1, kOk, {0, 0, 0}},
      {255.5f, 1, kErrExtraGain, {3, 7, 9}},
      {1, 2, kErrExtraGainFlag, {3, 7, 9}},
  };
  // Without the flag even an extra gain of 300 is ignored. With it, green shows the order: 7 *
  // 1e30 is clamped to 255 first and then halved to 127. The refused rows keep {3, 7, 9}.
  for (const auto& [extraGain, flag, status, result] : kCases) {
    const Picture planes = Stacked(Flat({3, 7, 9}, ZR_PIXEL_BGR8));
    ZRQ_IMAGE image = DescribeStacked(planes, kFormatBgr8Planar);
    // Only the diagonal counts: red is 3 * 1.5 = 4.5, cut to 4, where the ones beside it would add
    // 16.
    const ZRQ_COLOR_CCM gains{{1.5f, 1, 1, 1, 1e30f, 1, 1, 1, .5f}, {.type = kCcmFloat}};
    EXPECT_EQ(
        library.Process(kProcessWb, ZRQISP_COLOR_WB_PROC_IN{image, gains, extraGain, flag}, image),
        status);
    EXPECT_TRUE(Same(planes, Stacked(Flat(result, ZR_PIXEL_BGR8)))) << extraGain;
  }
}

TEST(ColorLibrary, KnowsWhichMappingItsRgbTableHolds) {
  const ColorLibrary library(4, 4, kModuleClutLookup | kModuleSixAxisLookup, 0);
  const Picture source = Flat({200, 100, 100});
  const Picture result = source;
  // Eight nodes of three zeros turn whichever colour is looked up into black.
  std::vector<int32_t> black(3 * 8);
  ZRQISP_COLOR_CLUT_PROC_IN clut{.source = source.Describe(), .bits = 8, .clut = {&black[0], 1, 2}};
  // Twelve zeros are a setting like any other: no saturation.
  ZRQISP_COLOR_SIXAXIS_PROC_IN axes{.source = source.Describe(), .sixAxis = {{}, 1}, .bits = 8};
  const auto expect = [&](uint32_t type, auto& in, const Rgb& color) {
    EXPECT_EQ(library.Process(type, in, result.Describe()), kOk);
    EXPECT_TRUE(Same(result, Flat(color)));
  };
  expect(kProcessClutLookup, clut, {0, 0, 0});
  // Without saturation the lower channels rise to the highest, so {200, 100, 100} becomes {200,
  // 200, 200}.
  expect(kProcessSixAxisLookup, axes, {200, 200, 200});
  // The first mapping is asked for again, with nothing changed in its request; a table left over
  // from the six axes would return 200s here.
  expect(kProcessClutLookup, clut, {0, 0, 0});
}

}  // namespace
}  // namespace zrisp::test
