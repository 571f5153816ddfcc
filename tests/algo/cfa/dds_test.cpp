// DDS against its definition plane by plane, and against values worked by hand.

#include <cstring>
#include <utility>
#include <vector>

#include "tests/algo/cfa/nh_reference.h"
#include "tests/support/files.h"
#include "tests/support/ray_reference.h"

namespace zrisp::test {
namespace {

using namespace zrq::cfa;
using zrq::Tier;
using Curve = std::vector<int32_t>;

// For NoiseCorrect 128 stands for a factor of one.
struct Tuning {
  int noiseCorrect = 128;
  int strength = 128;
};

Picture Expected(Tier tier, const Picture& source, Conversion to, const Curve& curve,
                 Tuning tuning) {
  const int width = source.width(), height = source.height(), bits = to.bits();
  const NhReference nh = NhReference::For(tier, width, bits);
  // Columns before this one are divided in single precision. At width 29 that is 25 & ~7 = 24
  // columns in one vector tier and 25 & ~15 = 16 in the other. The plain tier and 8-bit sources
  // have none.
  const int floatColumns =
      bits == 8 ? 0 : zrq::Tiered{0, (width - 4) & ~7, (width - 4) & ~15}[tier];
  // Negative entries count as no noise. The plain tier multiplies before it divides, the others
  // cut the factor to a whole number first: with 700 a noise of 100 becomes 546 or 500, and with
  // 100 the others get 0. The sum is done in 64 bits because INT32_MAX / 16 * 12800 does not fit
  // in 32.
  const auto level = [&](int bin) {
    const int64_t noise = std::max(curve[bin], 0) / 16;
    return tier == Tier::kPlain ? noise * tuning.noiseCorrect / 128
                                : noise * (tuning.noiseCorrect / 128);
  };

  // The stages follow the method: green is interpolated from the raw mosaic, then filtered along
  // rays, then the mosaic is shifted to match, and last the colours are built from both. Each
  // stage reads neighbours of the one before, so each is a padded picture.
  const Padded raw = Padded::Mirroring(width, height, source);
  const Padded noisy = Padded::Mirroring(
      width, height, [&](int x, int y) { return nh.Green(raw, to.cell(), x, y, false); });
  const Padded green(width, height, [&](int x, int y) {
    // Beyond the border the green stays unfiltered, so the colour step at the edge reads mirrored
    // values that the rays have not smoothed.
    if (x < 0 || y < 0 || x >= width || y >= height) return noisy(x, y);
    return RayFiltered([&](int dx, int dy) { return noisy(x + dx, y + dy); }, level,
                       {bits, tuning.strength, x < floatColumns});
  });
  // Each sample moves by as much as the filter moved the green there, which keeps the difference
  // between them: raw 100 with green going from 90 to 95 becomes 105. Outside the picture the two
  // greens are equal and the raw value stays.
  const Padded mosaic(
      width, height, [&](int x, int y) { return nh.Clamp(raw(x, y) + green(x, y) - noisy(x, y)); });
  return to.Output(width, height, [&](int x, int y) {
    return nh.Colors(mosaic, green, green(x, y), to.cell(), x, y);
  });
}

// Noise of 1/16 to 1/4 of the full scale, so that some rays have weight and some have none.
// Neighbouring entries differ, and a few are negative.
Curve UnevenCurve(int bits) {
  Curve curve(kNoiseCurveEntries);
  for (int i = 0; i < std::ssize(curve); ++i) {
    // In 8 bits entry 6 is 3 * 256 + 6 = 774, a level of 774 / 16 = 48. Adding i keeps entries
    // apart that share a factor, so reading the wrong bin can show.
    curve[i] = (i % 11 == 5 ? -1 : 1 + i % 4) * (1 << bits) + i;
  }
  return curve;
}

class DdsHandle : public Handle {
 public:
  // The curve reaches the handle as the name of a file, so it is fixed at construction, while Tune
  // may change the other settings between runs.
  DdsHandle(int width, int height, const Curve& curve) : Handle(ZR_ISP_TYPE_DDS, width, height) {
    SetText("NoiseCurve", WriteFile("Curve.bin", curve));
  }

  void Tune(Conversion to, Tuning tuning) const {
    Set("DstPixelType", to.output);
    Set("NoiseCorrect", tuning.noiseCorrect);
    Set("DenoiseStrength", tuning.strength);
  }
};

TEST(Dds, FollowsItsDefinition) {
  // On both sides of the widths at which a body of the green step or of the filter begins or grows.
  constexpr std::pair<int, int> kSizes[] = {{4, 4},  {5, 7},  {11, 4}, {12, 5},  {13, 6},
                                            {19, 4}, {20, 5}, {28, 4}, {29, 9},  {36, 4},
                                            {44, 5}, {45, 4}, {60, 6}, {61, 27}, {93, 8}};
  // The factors 700 and 100 are no multiples of 128, so the plain and vector tiers come to
  // different levels. 12800 is the largest value accepted.
  constexpr Tuning kTunings[] = {{128, 128}, {700, 77}, {100, 128}, {12800, 128}};
  for (const Conversion& to : kConversions) {
    const Curve curve = UnevenCurve(to.bits());
    const DdsHandle handle(93, 27, curve);
    // The counter runs on across tiers and thread counts. As 15 sizes and 4 tunings share no
    // factor, a size gets another tuning in each round and has met all four after four rounds.
    size_t turn = 0;
    ForEachTierAndThreadCount(handle, [&](Tier tier) {
      for (const auto& [width, height] : kSizes) {
        const Tuning tuning = kTunings[turn++ % std::size(kTunings)];
        handle.Tune(to, tuning);
        const Picture mosaic = PatchyMosaic(to.sourceType, to.bits(), width, height);
        ASSERT_TRUE(handle.Turns(mosaic, Expected(tier, mosaic, to, curve, tuning)))
            << to.bits() << " bits to output " << to.output << ", width " << width
            << ", NoiseCorrect " << tuning.noiseCorrect;
      }
    });
  }
}

// In bright, nearly flat pictures the weighted sums are large, and single precision shows.
TEST(Dds, IsExactForEveryCurveEntryAndDividesInFloatOnlyInTheBody) {
  const Conversion to{ZR_PIXEL_BAYER_GB16, 2};
  // The last two entries are negative and must act as zero. NoiseCorrect 768 is exactly 6 * 128,
  // so all tiers agree on the level and only the division can tell them apart.
  for (const int32_t entry : {16 * 1280, 16 * 100000, INT32_MAX, -1, INT32_MIN}) {
    const Curve curve(kNoiseCurveEntries, entry);
    const DdsHandle handle(36, 64, curve);
    handle.Tune(to, {768});
    // Pairs on either side of a step in the float columns: width 11 has none and 12 has 8 in the
    // narrower tier, while 19 has none and 20 has 16 in the wider one. Both go up to 32 at width
    // 36.
    for (const int width : {11, 12, 19, 20, 35, 36}) {
      const Picture noise = Picture::Noise(to.sourceType, width, 64, 3);
      const Picture mosaic = Picture::Of(to.sourceType, width, 64,
                                         [&](int x, int y, int) { return 65000 + noise(x, y); });
      ForEachTier([&](Tier tier) {
        EXPECT_TRUE(handle.Turns(mosaic, Expected(tier, mosaic, to, curve, {768})))
            << "entry " << entry << ", width " << width;
      });
    }
  }
}

TEST(Dds, GivesTheGreenWorkedByHand) {
  const struct {
    Conversion to;
    int row[5];
    int inBody, inTail;
  } kCases[] = {
      {{ZR_PIXEL_BAYER_RG8, 0}, {255, 3, 165, 240, 0}, 123, 117},
      {{ZR_PIXEL_BAYER_RG8, 0}, {80, 50, 60, 200, 10}, 125, 127},
      {{ZR_PIXEL_BAYER_RG10, 2}, {0, 1023, 1023, 1023, 0}, 1023, 1023},
      {{ZR_PIXEL_BAYER_RG10, 2}, {1023, 0, 0, 0, 1023}, 0, 0},
      {{ZR_PIXEL_BAYER_RG12, 2}, {4095, 50, 2650, 3840, 0}, 1964, 1881},
      {{ZR_PIXEL_BAYER_RG12, 2}, {4080, 48, 2640, 3840, 0}, 1962, 1880},
      {{ZR_PIXEL_BAYER_RG12, 2}, {800, 500, 600, 1000, 100}, 740, 745},
      {{ZR_PIXEL_BAYER_RG16, 2}, {65280, 768, 42240, 61440, 0}, 31389, 30072},
  };
  const DdsHandle handle(65, 5, Curve(kNoiseCurveEntries, 160));
  for (const auto& example : kCases) {
    // Strength 0 keeps the filter out of the result, so the output shows the interpolated green
    // alone.
    handle.Tune(example.to, {.strength = 0});
    // White above and black below, so that the row is the smoother direction.
    const Picture mosaic = Picture::Of(example.to.sourceType, 65, 5, [&](int x, int y, int) {
      return y == 2 ? example.row[x % 5] : y < 2 ? example.to.max() : 0;
    });
    ForEachTier([&](Tier tier) {
      Picture output(example.to.outputType(), 65, 5);
      ASSERT_EQ(handle.Process(mosaic, output), ZR_ISP_OK);
      EXPECT_EQ(output(2, 2, kGreen), tier == Tier::kPlain ? example.inTail : example.inBody);
      // 62 % 5 is 2, so column 62 has the same neighbours as column 2, but it lies too near the
      // right border for a vector body. The plain tier gives the tail's value in both places.
      EXPECT_EQ(output(62, 2, kGreen), example.inTail);
    });
  }
}

// At level 10 only the five rays that stay on the bright side count, and their means are one low.
TEST(Dds, KeepsAnEdge) {
  const Conversion to{ZR_PIXEL_BAYER_RG8, 0};
  const Picture mosaic =
      Picture::Of(to.sourceType, 8, 8, [](int x, int, int) { return x < 4 ? 50 : 100; });
  const DdsHandle handle(8, 8, Curve(kNoiseCurveEntries, 160));
  // The filtered mean is 99 and the pixel 100. Strength 128 takes the mean whole, while 64 goes
  // half way, to 99.5, which rounds back to 100.
  for (const auto& [strength, value] : {std::pair{128, 99}, {64, 100}}) {
    handle.Tune(to, {.strength = strength});
    Picture output(to.outputType(), 8, 8);
    ASSERT_EQ(handle.Process(mosaic, output), ZR_ISP_OK);
    EXPECT_EQ(output(4, 4, kGreen), value);
    // Red follows the green's change from 100 to 99, since the mosaic is shifted by the same
    // amount.
    EXPECT_EQ(output(4, 4, kRed), value);
  }
}

TEST(Dds, WorksInPlaceWithMoreThreadsThanRows) {
  const Conversion to{ZR_PIXEL_BAYER_BG12, 2};
  const Curve curve = UnevenCurve(12);
  for (const int width : {4, 3000}) {
    const Picture mosaic = PatchyMosaic(to.sourceType, 12, width, 4);
    const DdsHandle handle(width, 4, curve);
    handle.Set("ThreadNum", 64);
    handle.Tune(to, {});
    const Picture buffer(to.outputType(), width, 4);
    std::memcpy(buffer.data(), mosaic.data(), mosaic.size());
    // The request is built from the separate mosaic for its sizes, then its source is pointed at
    // the buffer, so source and output begin at one address. The mosaic itself stays whole for the
    // reference.
    ImageProcParam request = ImageRequest(mosaic, buffer);
    request.pSrcBuf = buffer.data();
    ASSERT_EQ(handle.Process(ZR_ISP_PRC_IMAGE, request), ZR_ISP_OK);
    EXPECT_TRUE(Same(buffer, Expected(zrq::CurrentTier(), mosaic, to, curve, {})));
  }
}

TEST(Dds, IsAPipelineStage) {
  const Conversion to{ZR_PIXEL_BAYER_GR10, 5};
  const Curve curve = UnevenCurve(10);
  // The texts 5 and 256 must match the conversion and the tuning used for the expected picture.
  const Handle pipeline(
      WriteConfiguration({"DDS"}, {{"DDS", "NoiseCurve", WriteFile("Curve.bin", curve), "FileName"},
                                   {"DDS", "DstPixelType", "5"},
                                   {"DDS", "NoiseCorrect", "256"}}),
      30, 6);
  const Picture mosaic = Picture::Noise(to.sourceType, 30, 6);
  EXPECT_TRUE(pipeline.Turns(mosaic, Expected(zrq::CurrentTier(), mosaic, to, curve, {256})));
}

TEST(Dds, RefusesBadSettingsAndSizes) {
  const struct {
    const char* name;
    int value;
    int width;
    ZR_ISP_STATUS status;
  } kCases[] = {
      {"PointNum", 257, 8, kErrPointCount},        {"NoiseCorrect", 12801, 8, zrq::kErrRange},
      {"DenoiseStrength", 129, 8, zrq::kErrRange}, {"DstPixelType", 2, 8, ZR_ISP_E_NOT_SUPPORTED},
      {"PointNum", 256, 3, zrq::kErrImageSize},    {"PointNum", 1, 9, zrq::kErrImageSize},
  };
  for (const auto& [name, value, width, status] : kCases) {
    const DdsHandle handle(8, 4, Curve(kNoiseCurveEntries));
    handle.Set(name, value);
    Picture output(ZR_PIXEL_RGB16, width, 4);
    EXPECT_EQ(handle.Process(Picture::Noise(ZR_PIXEL_BAYER_RG8, width, 4), output), status) << name;
  }
}

// Neither can be reached through the module, which exchanges the pattern and always has a pool.
TEST(Dds, PutsBlueFirstByDataTypeAndGivesPlainWordsWithoutAPool) {
  ZRQCFA_CREATE_PARAM param{61, 6, kModuleDds, 1};
  MemoryTable table;
  void* library = nullptr;
  // The order is fixed: the library states its needs in the table, the table allocates them, and
  // creation uses the memory. The table has to outlive the library.
  ASSERT_EQ(ZRQCFA_GetMemSize(&param, table.entries()), zrq::kOk);
  ASSERT_EQ(table.AllocMemTabV3(), zrq::kOk);
  ASSERT_EQ(ZRQCFA_Create(&param, table.entries(), &library), zrq::kOk);

  const Curve curve = UnevenCurve(12);
  const Picture mosaic = Picture::Noise(ZR_PIXEL_BAYER_RG12, 61, 6);
  for (const auto& [dataType, output] : {std::pair{kData12ToRgba8, 5}, {kData12ToRgb16, 6}}) {
    // The key holds a signed value, and braces refuse an implicit narrowing from unsigned, hence
    // the cast.
    const int32_t blueFirst = static_cast<int32_t>(dataType + kDataBlueFirst);
    for (zrq::ZRQ_KEY_PARAM key :
         {zrq::ZRQ_KEY_PARAM{kKeyPattern, kPatternRggb}, {kKeyDataType, blueFirst}}) {
      ASSERT_EQ(ZRQCFA_SetConfig(library, zrq::kConfigKey, &key, sizeof key), zrq::kOk);
    }
    const Conversion to{mosaic.pixelType(), output};
    ForEachTier([&](Tier tier) {
      const Picture result(to.outputType(), 61, 6);
      zrq::ZRQ_IMAGE source = mosaic.Describe(), destination = result.Describe();
      ZRQCFA_DDS_IN in{&source, curve.data(), 1};
      zrq::ZRQ_IMAGE* out = &destination;
      // The output argument is the address of a pointer to the image, so the size passed is that
      // of a pointer, while the input is passed as the structure itself.
      ASSERT_EQ(ZRQCFA_Process(library, kProcessDds, &in, sizeof in, &out, sizeof out), zrq::kOk);
      // Without a pool, 16-bit output follows the plain definition in every tier, while 8-bit
      // output still follows the tier in force.
      const Tier policy = result.bits() == 8 ? tier : Tier::kPlain;
      EXPECT_TRUE(Same(result, Expected(policy, mosaic, to, curve, {})));
    });
  }
}

}  // namespace
}  // namespace zrisp::test
