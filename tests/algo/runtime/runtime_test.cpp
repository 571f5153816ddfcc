// Memory tables, processor levels, image descriptors and keys.

#include <gtest/gtest.h>

#include "algo/runtime/config.h"
#include "algo/runtime/cpu.h"
#include "algo/runtime/image.h"
#include "algo/runtime/mem_tab.h"
#include "algo/runtime/plane.h"

namespace zrq {
namespace {

TEST(MemoryTables, MustBeAllocatedAsAskedFor) {
  // Aligned to 128 so that `block` itself passes and `block + 64` fails for its address alone. The
  // last entry is refused as null although `base` is set, so for that memory type `base` does not
  // suffice.
  alignas(128) char block[256];
  const std::pair<MemTab, ZRQ_STATUS> kCases[] = {
      {{.size = 0}, kOk},
      {{.size = 1, .alignment = 128, .base = block}, kOk},
      {{.size = 1, .alignment = 128}, kErrMemNull},
      {{.size = 1, .alignment = 64, .base = block}, kErrMemAlignmentField},
      {{.size = 1, .alignment = 128, .base = block + 64}, kErrMemUnaligned},
      {{.size = 1, .alignment = 128, .base = block, .memoryType = kMemTypeAlignedBase},
       kErrMemNull}};
  for (const auto& [entry, status] : kCases) EXPECT_EQ(ZrqCheckMemTab(&entry, 1), status);

  MemTab table[kMemTabEntries];
  // The largest size that still passes lies 128 bytes below the limit; one byte more fails.
  EXPECT_EQ(FillMemTab(table, 1, kMemLimit - 128, 0), kOk);
  EXPECT_EQ(FillMemTab(table, 1, kMemLimit - 127, 0), kErrMemLimit);
  // The true size is 2^65 bytes, which would wrap to 0 in 64 bits and pass as an empty plane. It
  // has to arrive as a size above the limit.
  EXPECT_EQ(FillMemTab(table, 1, PlaneBytes(1ull << 32, 1ull << 32, 2), 0), kErrMemLimit);
}

TEST(ProcessorLevels, NeedEveryStepAndTheSystemsSupport) {
  CpuFeatures cpu{6, true, true, true, true, true, true, true, true, true, true, true};
  EXPECT_EQ(cpu.AvxLevel(), kAvx2);
  EXPECT_EQ(cpu.IsaLevel(), kIsaAvx2);
  // Without saved registers the AVX levels go, but those of SSE stay. The changes add up from here
  // on.
  cpu.systemSavesState = false;
  EXPECT_EQ(cpu.AvxLevel(), kAvxNone);
  EXPECT_EQ(cpu.IsaLevel(), kIsaSse42);
  // The flags of the later SSE steps are still set, yet the level stops at the last step before
  // the gap.
  cpu.ssse3 = false;
  EXPECT_EQ(cpu.SseLevel(), kSse3);
}

TEST(ProcessorLevels, AreThoseThatTheCompilerFinds) {
  uint32_t sse = 0, avx = 0;
  ASSERT_EQ(ZrqGetSseLevelChecked(&sse), kOk);
  ASSERT_EQ(ZrqGetAvxLevelChecked(&avx), kOk);
  // Compared as truths in both directions: the top level must be reported exactly when the
  // compiler's check finds the feature.
  EXPECT_EQ(sse == kSse42, __builtin_cpu_supports("sse4.2") != 0);
  EXPECT_EQ(avx == kAvx2, __builtin_cpu_supports("avx2") != 0);
  EXPECT_EQ(ZrqGetSseLevelChecked(nullptr), kErrNullPointer);
  EXPECT_EQ(ZrqGetAvxLevelChecked(nullptr), kErrNullPointer);
}

TEST(Planes, AreCopiedWithoutTheGapsBetweenTheirRows) {
  // One pixel of three bytes in each of two rows, 5 bytes apart here and 4 apart in the copy. The
  // dash left in the copy shows that its gap is not written.
  const uint8_t source[] = "abc..def";
  uint8_t copy[] = "-------";
  ZrqCopyPlaneRgb8({source, 5}, {copy, 4}, 1, 2);
  EXPECT_STREQ(reinterpret_cast<char*>(copy), "abc-def");
}

TEST(Images, AreCheckedByTheirFormat) {
  const struct {
    uint32_t format;
    int32_t width, height, step, planes;
    ZRQ_STATUS status;
  } kCases[] = {
      {kFormatRgb8, 10, 1, 30, 1, kOk},
      {kFormatRgb8, 10, 1, 29, 1, kErrImageStep},
      {kFormatRgba8, 0x40000001, 1, 4, 1, kErrImageStep},  // 4 × width wraps in 32 bits.
      {kFormatMono8, 0, 1, 1, 1, kErrImageSize},
      {kFormatRgb8Planar, 4, 4, 4, 2, kErrImagePlane},
      {100, 4, 3, 4, 3, kErrImageSize},
      {103, 4, 3, 4, 3, kOk},
      {108, 4, 4, 4, 4, kErrImageFormat},
      {320, 4, 4, 4, 4, kErrImageFormat},
  };
  // The planes beyond `planes` stay null, which is what the planar case with two of them is
  // refused for.
  for (const auto& [format, width, height, step, planes, status] : kCases) {
    ZRQ_IMAGE image{format, width, height, {step, step, step, step}};
    // Any address that is not null will do, as the expected results depend on the descriptor and
    // not on pixels.
    for (int i = 0; i < planes; ++i) image.plane[i] = image.planeAlt[i] = &image;
    EXPECT_EQ(ZrqCheckImage(&image), status) << format;
  }
}

TEST(Keys, AreSetAllOrNothing) {
  struct Settings {
    uint32_t a, b;
  } settings{};
  // Key 1 accepts 0 to 9 and defaults to 3; key 2 accepts 5 to 9 and defaults to 6.
  static constexpr Key<Settings> kKeys[] = {{1, 1, 0, 9, 3, &Settings::a},
                                            {2, 1, 5, 9, 6, &Settings::b}};
  const KeyStore<Settings> keys(kKeys, settings, 1);
  const auto set = [&](uint32_t type, const auto& block) {
    return keys.SetConfig(type, &block, sizeof block, nullptr, nullptr);
  };

  EXPECT_EQ(set(kConfigDefaults, 0), kOk);
  // The first item is valid and the second is not. Had the first been stored before the second was
  // checked, `a` would be 7 and not its default of 3 below.
  EXPECT_EQ(set(kConfigKeyList, ZRQ_KEY_PARAM_LIST{2, {{1, 7}, {2, 4}}}), kErrRange);
  EXPECT_EQ(set(kConfigKeyList, ZRQ_KEY_PARAM_LIST{2, {{1, 7}, {3, 0}}}), kErrKey);
  EXPECT_EQ(set(kConfigKeyList, ZRQ_KEY_PARAM_LIST{257}), kErrCount);
  EXPECT_EQ(settings.a, 3u);
  // A key may occur twice in a list; the later value, 8, is the one read back.
  EXPECT_EQ(set(kConfigKeyList, ZRQ_KEY_PARAM_LIST{2, {{1, 7}, {1, 8}}}), kOk);

  ZRQ_KEY_PARAM item{1};
  EXPECT_EQ(keys.GetConfig(kConfigKey, &item, sizeof item), kOk);
  EXPECT_EQ(item.KeyValue, 8);
  // A bare int is smaller than a key with its value, so the size gives it away.
  EXPECT_EQ(set(kConfigKey, 0), kErrConfigSize);
  EXPECT_EQ(set(5, item), kErrConfigType);
  EXPECT_EQ(set(kConfigAffinity, ZRQ_AFFINITY_PARAM{1}), kErrAffinity);
}

}  // namespace
}  // namespace zrq
