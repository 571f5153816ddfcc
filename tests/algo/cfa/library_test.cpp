// The CFA library's own interface: memory, keys, and which requests it refuses.

#include <vector>

#include "algo/cfa/work_layout.h"
#include "tests/algo/cfa/mosaics.h"

namespace zrisp::test {
namespace {

using namespace zrq;
using namespace zrq::cfa;

// Drives the library at its bare interface, without a module handle, and compares sizes and status
// codes. Creation goes in a fixed order: ask for the sizes, allocate them, then create; a refused
// creation leaves the handle null. Keys are set one by one and stay in force for later requests,
// so a combination that nothing serves is refused when the request is sent.
TEST(CfaLibrary, ReservesTheLargestLayout) {
  EXPECT_EQ(ZrqCfaWorkSizeH(4, 4), 2560u);
  EXPECT_EQ(ZrqCfaWorkSizeBilinear(4, 4), 128u);
  // Planes of 20 × 20 take 896 and 1664 bytes, and 24 × 24 bytes 640.
  EXPECT_EQ(ZrqCfaWorkSizeNh(1, 4, 4), 5u * 896 + 1664 + 2 * 128 + 512 + 640 + 128);
  // With 8 in place of 1 as the first argument, just the terms of 128 grow, to 640 and 512.
  EXPECT_EQ(ZrqCfaWorkSizeNh(8, 4, 4), 5u * 896 + 1664 + 2 * 640 + 512 + 640 + 512);
  constexpr uint32_t kAmaze = 3 * 896 + 1664 + 2154240 + 512;
  EXPECT_EQ(ZrqCfaWorkSizeAmaze(4, 4), kAmaze);

  ZRQCFA_CREATE_PARAM param{4, 4, kModuleDds, 1};
  MemoryTable table;
  ASSERT_EQ(ZRQCFA_GetMemSize(&param, table.entries()), kOk);
  EXPECT_EQ(table.entries()[0].size, 128u);
  // The fixed 0x20000 comes on top of the kAmaze layout, although this library enables DDS alone.
  EXPECT_EQ(table.entries()[1].size, 0x20000 + kAmaze);

  void* handle = nullptr;
  // The table holds sizes at this point, but no memory.
  EXPECT_EQ(ZRQCFA_Create(&param, table.entries(), &handle), kErrMemNull);
  ASSERT_EQ(table.AllocMemTabV3(), kOk);
  --table.entries()[1].size;
  EXPECT_EQ(ZRQCFA_Create(&param, table.entries(), &handle), kErrMemTooSmall);
  EXPECT_EQ(handle, nullptr);
}

TEST(CfaLibrary, RefusesCreateParameters) {
  MemTab table[kMemTabEntries];
  // The rows spoil a 4 × 4 request one value at a time: a side of 3, a negative side, module
  // values 0 and 8, and a last field of 0, or of 2 together with module 1.
  for (const ZRQCFA_CREATE_PARAM& param : std::vector<ZRQCFA_CREATE_PARAM>{
           {3, 4, 1, 1}, {4, -4, 1, 1}, {4, 4, 0, 1}, {4, 4, 8, 1}, {4, 4, 1, 0}, {4, 4, 1, 2}}) {
    EXPECT_EQ(ZRQCFA_GetMemSize(&param, table), kErrCreateParam);
  }
  ZRQCFA_CREATE_PARAM huge{INT32_MAX, INT32_MAX, kModuleDemosaic, 1};
  EXPECT_EQ(ZRQCFA_GetMemSize(&huge, table), kErrMemLimit);
  // With conversions alone the second entry stays at 0x20000 even for this huge picture, so the
  // limit is not reached.
  huge.nModuEnable = kModuleConversions;
  EXPECT_EQ(ZRQCFA_GetMemSize(&huge, table), kOk);
  EXPECT_EQ(table[1].size, 0x20000u);
}

TEST(CfaLibrary, TakesKeysAndRequestsOfItsModulesOnly) {
  const CfaLibrary library(4, 4, kModuleDds);
  EXPECT_EQ(library.Set(kKeyPattern, 7), kOk);
  EXPECT_EQ(library.Set(kKeyMethod, 0), kErrKey);
  EXPECT_EQ(library.Set(kKeyDataType, 36), kErrRange);
  EXPECT_EQ(library.Set(kKeyDenoiseStrength, -1), kErrRange);

  ZRQ_IMAGE* none = nullptr;
  // The null pointers reveal the order of the checks: first the process type, then the size of the
  // input block, which a bare image pointer does not meet for DDS, and last the pointers
  // themselves.
  EXPECT_EQ(library.Process(kProcessDemosaic, none, none), kErrProcessType);
  EXPECT_EQ(library.Process(kProcessDds, none, none), kErrBlockSize);
  EXPECT_EQ(library.Process(kProcessDds, ZRQCFA_DDS_IN{}, none), kErrNullPointer);
}

TEST(CfaLibrary, RefusesWhatNoDriverServes) {
  const struct {
    uint32_t process, method, pattern, dataType;
    ZRQ_STATUS status;
  } kCases[] = {
      {kProcessDemosaic, kMethodNearest, kPatternBrgg, kData8ToRgb8, kErrInvalidValue},
      {kProcessDemosaic, kMethodBilinear, kPatternRbgg, kData8ToRgb8, kErrInvalidValue},
      {kProcessDemosaic, kMethodAmaze, kPatternRbgg, kData8ToRgba8, kErrInvalidValue},
      {kProcessDemosaic, kMethodHamiltonAdams, kPatternGgbr, kData8ToRgba8, kErrInvalidValue},
      {kProcessDemosaic, kMethodNh, kPatternRbgg, kData8ToRgba8, kErrInvalidValue},
      {kProcessDds, kMethodNh, kPatternRbgg, kData8ToRgb8, kErrInvalidValue},
      {kProcessDds, kMethodNh, kPatternRggb, kData14ToRgb8, kErrInvalidValue},
      {kProcessHalfSize, kMethodNh, kPatternRggb, kData8ToRgb8, kErrInvalidValue},
      {kProcessHalfSize, kMethodAmaze, kPatternRbgg, kData8ToRgb8, kErrInvalidValue},
      {kProcessHalfSize, kMethodNh, kPatternRbgg, kData10ToRgb8, kErrInvalidValue},
      // The source has bytes, not words.
      {kProcessDemosaic, kMethodNearest, kPatternRggb, kData10ToRgb8, kErrImageFormat},
      {kProcessDds, kMethodNh, kPatternRggb, kData12ToRgb8, kErrImageFormat},
      {kProcessHalfSize, kMethodNh, kPatternRbgg, kData12ToRgb8, kErrImageFormat},
  };
  // Both modules are enabled, so that a missing one cannot be the reason for a refusal.
  const CfaLibrary library(4, 4, kModuleDemosaic | kModuleDds);
  // Byte samples also go with the 10-bit and 14-bit rows that expect kErrInvalidValue, which shows
  // that the driver is chosen before the image format is checked.
  const Picture mosaic(ZR_PIXEL_MONO8, 4, 4);
  const Picture output(ZR_PIXEL_RGBA8, 4, 4);
  const std::vector<int32_t> curve(kNoiseCurveEntries);
  ZRQ_IMAGE source = mosaic.Describe();
  ZRQ_IMAGE destination = output.Describe();
  for (const auto& [process, method, pattern, dataType, status] : kCases) {
    library.Set(kKeyMethod, method);
    library.Set(kKeyPattern, pattern);
    library.Set(kKeyDataType, dataType);
    EXPECT_EQ(process == kProcessDds
                  ? library.Process(process, ZRQCFA_DDS_IN{&source, curve.data(), 1}, &destination)
                  : library.Process(process, &source, &destination),
              status)
        << process << ' ' << method << ' ' << pattern << ' ' << dataType;
  }
}

}  // namespace
}  // namespace zrisp::test
