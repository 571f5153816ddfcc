// The enhance library's own interface: memory, keys, queries, and descriptors that it refuses.

#include "algo/enhance/sharpen/blur.h"
#include "algo/runtime/plane_check.h"
#include "tests/algo/enhance/regions.h"

namespace zrisp::test {
namespace {

using namespace zrq;
using namespace zrq::enhance;

using CreateParam = ZRQISP_ENHANCE_CREATE_PARAM;

// Persistent needs add up over one shared 256 bytes: with all four modules on, the sum is 256 for
// sharpening plus 36864 for LCE plus that base. In the sharpen cases the scratch is a fixed front
// part plus six bytes per pixel. The front part is 16128 at 640 columns, but 20000 columns need
// 256 + 20096 = 20352, where 20096 is 20000 rounded up to a multiple of 128.
TEST(EnhanceLibrary, ReservesTheLargestNeedOfItsModules) {
  const struct {
    CreateParam param;
    uint32_t persistent, scratch;
  } kCases[] = {
      {{8, 8, kModuleLut, 64}, 256, 0x80000},
      {{8, 8, kModuleLce}, 256 + 36864, 8448},
      {{1920, 1080, 15}, 512 + 36864, 16835456},
      {{640, 480, kModuleSharpen}, 512, 16128 + 6 * 640 * 480},
      // The factors and the padded row of the longest kernel.
      {{20000, 8, kModuleSharpen}, 512, 256 + 20096 + 6 * 160000},
  };
  MemTab table[kMemTabEntries];
  for (const auto& [param, persistent, scratch] : kCases) {
    // The plain blur has needs of its own, which the end of this test looks at.
    if (param.nModuEnable == kModuleSharpen && CurrentTier() == Tier::kPlain) continue;
    ASSERT_EQ(ZRQISP_ENHANCE_GetMemSize(&param, table), kOk);
    EXPECT_EQ(table[0].size, persistent);
    EXPECT_EQ(table[1].size, scratch);
  }
  // One field is wrong at a time: width below 8, negative height, no module, a module mask just
  // past the accepted 15, and a fourth field of 65, where the first case above shows that 64
  // passes.
  for (const CreateParam& param :
       std::vector<CreateParam>{{7, 8, 1}, {8, -8, 1}, {8, 8, 0}, {8, 8, 16}, {8, 8, 1, 65}}) {
    EXPECT_EQ(ZRQISP_ENHANCE_GetMemSize(&param, table), kErrCreateParam);
  }
  // Both sides pass the parameter check on their own. It is the total of about 2^62 pixels that
  // must be refused, so the size has to be computed without wrapping into a small number.
  const CreateParam huge{INT32_MAX, INT32_MAX, 15};
  EXPECT_EQ(ZRQISP_ENHANCE_GetMemSize(&huge, table), kErrMemLimit);

  // 128 columns and 1000 rows at m = 1, which has a ring of 7 rows.
  constexpr Tiered<uint64_t> kSizes{256 + 896 + 4 * 512 + 1024, 128 + 896 + 3 * 512,
                                    256 + 4096 + 896 + 3 * 512};
  // Length 3 is radius 1, hence m = (2 × 1 + 1) / 3 = 1, and the ring takes 7 × 128 = 896 bytes.
  // The totals are 4224, 2560 and 6784 in the order plain, SSE, AVX2. The height of 1000 enters
  // none of them, because the ring holds a few rows and not the plane.
  ForEachTier([&](Tier tier) { EXPECT_EQ(ZrqSharpenDriverBufSize(128, 1000, 3), kSizes[tier]); });
}

TEST(EnhanceLibrary, RefusesEntriesThatDoNotFit) {
  const CreateParam param{8, 8, kModuleContrast | kModuleLce};
  MemoryTable table;
  ASSERT_EQ(ZRQISP_ENHANCE_GetMemSize(&param, table.entries()), kOk);
  ASSERT_EQ(table.AllocMemTabV3(), kOk);
  void* handle = nullptr;
  // The first two entries are the persistent and the scratch memory. One byte less breaks the
  // alignment, and 128 less is aligned again but too small, so the two statuses can be told apart.
  for (MemTab& entry : std::span(table.entries(), 2)) {
    entry.size -= 1;
    EXPECT_EQ(ZRQISP_ENHANCE_Create(&param, table.entries(), &handle), kErrMemSizeUnaligned);
    entry.size -= 127;
    EXPECT_EQ(ZRQISP_ENHANCE_Create(&param, table.entries(), &handle), kErrMemTooSmall);
    // Undoes both cuts (1 + 127), so that the next entry is tested alone and the creation after
    // the loop succeeds.
    entry.size += 128;
  }
  EXPECT_EQ(ZRQISP_ENHANCE_Create(&param, table.entries(), &handle), kOk);
}

TEST(EnhanceLibrary, TakesKeysQueriesAndRequestsOfItsModules) {
  // With the LCE module alone enabled, keys and requests that belong to the other modules are
  // refused although their numbers are valid.
  const EnhanceLibrary library(9, 10, kModuleLce);
  EXPECT_EQ(library.Set(kKeyFactor, 100), kErrKey);
  EXPECT_EQ(library.Set(kKeyWinSize, 42), kErrRange);
  EXPECT_EQ(library.Set(kKeyWinSize, 41), kOk);
  EXPECT_EQ(library.Process(kProcessSharpen, EnhanceIn{}, EnhanceOut{}), kErrProcessType);
  EXPECT_EQ(library.Process(kProcessLceInit, EnhanceIn{}, EnhanceOut{}), kErrBlockSize);

  using Words = std::vector<uint32_t>;
  // Takes the words by value, because the query reads its input from the same buffer that it
  // overwrites with the answer. A failure comes back as one word, the status, so one comparison
  // covers both outcomes.
  const auto ask = [](void* handle, uint32_t type, Words words) {
    const ZRQ_STATUS status =
        ZRQISP_ENHANCE_GetConfig(handle, type, words.data(), 4 * words.size());
    // Answers are cut to four words, enough for the create parameters, whose tail is not compared.
    words.resize(std::min<size_t>(words.size(), 4));
    return status == kOk ? words : Words{status};
  };
  EXPECT_EQ(ask(nullptr, kQueryVersion, {0}), Words{0x0441322E});
  EXPECT_EQ(ask(nullptr, kQueryConstant, {0}), Words{86});
  EXPECT_EQ(ask(nullptr, kQueryLceSizes, Words(3)), Words{kErrNullPointer});
  // With the window size of 41 set above, the first size is 2 × 41 × 41 = 3362. The same query
  // fails without a handle, and with a buffer of four words instead of three.
  EXPECT_EQ(ask(library.get(), kQueryLceSizes, Words(3)), (Words{3362, 512, 32768}));
  EXPECT_EQ(ask(library.get(), kQueryLceSizes, Words(4)), Words{kErrConfigSize});
  // The buffer starts out filled with 5, so the fourth word shows that the query left it alone.
  EXPECT_EQ(ask(library.get(), kQueryCreateParam, Words(sizeof(CreateParam) / 4, 5)),
            (Words{9, 10, kModuleLce, 5}));
  EXPECT_EQ(ask(library.get(), kConfigKey, {kKeyWinSize, 0}), (Words{kKeyWinSize, 41}));
  EXPECT_EQ(ask(library.get(), 6, {0}), Words{kErrConfigType});

  const ZRQ_AFFINITY_PARAM affinity{~uint64_t{0}};
  EXPECT_EQ(ZRQISP_ENHANCE_SetConfig(library.get(), kConfigAffinity, &affinity, sizeof affinity),
            kOk);
}

TEST(EnhanceLibrary, RefusesDescriptorsAndWritesNothing) {
  const struct {
    uint32_t process;
    ZRQ_STATUS status;
    // Gets both descriptors while they are still valid and breaks one property, so the expected
    // status can be traced to that change.
    void (*spoil)(ZRQ_IMAGE& source, ZRQ_IMAGE& destination);
  } kCases[] = {
      {kProcessSharpen, kErrImageSize, [](auto&, auto& to) { --to.height; }},
      {kProcessContrast, kErrImageStep, [](auto&, auto& to) { --to.step[0]; }},
      // Sound as a mono image, but too small for the source's pixels.
      {kProcessContrast, kErrWorkImageStep,
       [](auto& from, auto&) { from.format = kFormatRgb8, from.step[0] = 27; }},
      {kProcessSharpenMono, kErrImageFormat,
       [](auto& from, auto&) { from.format = kFormatMono10; }},
      {kProcessSharpenMono, kErrImageSize, [](auto& from, auto&) { ++from.height; }},
      {kProcessSharpenMono, kErrImageStep, [](auto& from, auto&) { ++from.step[0]; }},
      {kProcessLce, kErrImageStep, [](auto& from, auto&) { from.format = kFormatRgb8; }},
      {kProcessLce, kErrImagePlane, [](auto& from, auto&) { from.format = kFormatRgb8Planar; }},
  };
  const EnhanceLibrary library(9, 9, 15);
  const Picture source = Picture::Noise(ZR_PIXEL_MONO8, 9, 9);
  const Picture result = Flat(ZR_PIXEL_MONO8, 9, 9, 0);
  for (const auto& [process, status, spoil] : kCases) {
    // Both descriptors are built anew in each round; otherwise one case's damage would carry over
    // into the next.
    EnhanceIn in{source.Describe(), {0, 0, 8, 8}};
    EnhanceOut out{result.Describe()};
    spoil(in.source, out.destination);
    EXPECT_EQ(library.Process(process, in, out), status);
  }
  // One comparison after the loop is enough, since all cases share this destination and a write by
  // any of them would remain visible.
  EXPECT_TRUE(Same(result, Flat(ZR_PIXEL_MONO8, 9, 9, 0)));
}

TEST(PlaneChecks, TestThePointerThenTheSizeThenTheStep) {
  uint8_t byte = 0;
  void* planes[] = {&byte, &byte, nullptr};
  // The width is 0 here as well, yet the null third plane is what gets reported. Below, a height
  // of 0 wins over a step that is shorter than the width.
  EXPECT_EQ(ZrqCheckPlanes3(planes, 0, 0, 1), kErrNullPointer);
  planes[2] = &byte;
  EXPECT_EQ(ZrqCheckPlanes3(planes, 0, 1, 0), kErrWorkImageSize);
  EXPECT_EQ(ZrqCheckPlanes3(planes, 4, 4, 1), kOk);
  EXPECT_EQ(ZrqCheckPlaneRgb(&byte, 12, 4, 1), kOk);
  EXPECT_EQ(ZrqCheckPlaneRgb(&byte, 11, 4, 1), kErrWorkImageStep);
  // Three bytes for each of 0x55555556 pixels make 2^32 + 2. In 32 bits that would wrap to 2, and
  // the step of 11 would wrongly look long enough.
  EXPECT_EQ(ZrqCheckPlaneRgb(&byte, 11, 0x55555556, 1), kErrWorkImageStep);
}

}  // namespace
}  // namespace zrisp::test
