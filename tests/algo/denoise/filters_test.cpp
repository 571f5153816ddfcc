// The spatial filters against their references: on every tier, with one thread and with several,
// into another buffer and in place.

#include <random>
#include <span>
#include <utility>

#include "tests/algo/denoise/references.h"
#include "tests/support/files.h"
#include "tests/support/tiers.h"

namespace zrisp::test {
namespace {

using namespace zrq;
using namespace zrq::denoise;

// The widest comes first, and crosses every kind of stretch and tile.
constexpr std::array<int, 2> kSizes[] = {{541, 11}, {8, 8}, {9, 9}, {24, 10}, {43, 39}};
// The fixture's handle is created for these limits, so a larger entry in kSizes needs them raised
// as well.
constexpr int kMaxWidth = 541, kMaxHeight = 39;

constexpr uint32_t kMonoTypes[] = {ZR_PIXEL_MONO8, ZR_PIXEL_MONO10, ZR_PIXEL_MONO12,
                                   ZR_PIXEL_MONO16};
// Swwalsh skips the first entry by position, so GR8 has to stay in front.
constexpr uint32_t kBayerTypes[] = {ZR_PIXEL_BAYER_GR8, ZR_PIXEL_BAYER_RG8, ZR_PIXEL_BAYER_BG10,
                                    ZR_PIXEL_BAYER_GB12, ZR_PIXEL_BAYER_RG16};

// Noisy ramps with steps between them. The right half also has flat patches, the sharpest contrasts
// and, in deep images, two rows with samples beyond the depth.
Picture Scene(uint32_t pixelType, int width, int height, bool withExtremes = true) {
  const int max = Picture(pixelType, 1, 1).max();
  std::mt19937 random(width);
  return Picture::Of(pixelType, width, height, [&](int x, int y, int c) -> int {
    // Stripes of 16 columns take turns in the right half. Zone 7 is the plain ramp, which also
    // fills the left half and pictures without extremes.
    const int zone = withExtremes && 2 * x > width ? x / 16 % 8 : 7;
    // Patches seven rows high step through 0, a third, two thirds and all of the scale.
    if (zone == 0) return max / 3 * (y / 7 % 4);
    if (zone == 2) return random() % 2 * max;
    if (zone == 1 && y < 2 && max > 255) return random() % 65536;
    // The brightness jumps by 40 every 11 columns and drops where the sum wraps at 225, which
    // gives the filters edges as well as slopes.
    const int ramp = (3 * x + 5 * y + 70 * c + x / 11 * 40) % 225;
    return ramp * (max / 255) + random() % (max / 8);
  });
}

// Uneven, so that a wrong bin shows, around σ = `sigma` on the 8-bit scale. A wild one also has any
// 32-bit words.
Tables TablesFor(uint32_t pixelType, int sigma, bool wild = false) {
  const Picture picture(pixelType, 1, 1);
  // Seeding with sigma makes a second call with the same arguments return the same table, so a
  // test may ask again instead of passing one around.
  std::mt19937 random(sigma);
  Tables tables(picture.channels(), Words(256));
  for (Words& table : tables) {
    for (int32_t& entry : table) {
      // Entries are sixteenths, so this spreads the noise from half of sigma to just under one and
      // a half. For sigma 3 that is 24 to 71, and at 12 bits the shift turns it into 384 to 1136.
      entry = (8 * sigma + random() % (16 * sigma)) << (picture.bits() - 8);
      // The signed shift keeps the sign, so about half of the entries become words of any size,
      // negative ones included.
      if (wild && random() % 2) entry = static_cast<int32_t>(random()) >> random() % 20;
    }
  }
  return tables;
}

// The tables are at the gain 2, which is the middle level.
Profile ProfileOf(uint32_t format, const Tables& tables) {
  // The outer levels have a value of 0, so a filter that reads the wrong level works with another
  // noise and misses its reference.
  Profile profile = Profile::Of(format, {1, 2, 3}, {0, 0, 0});
  profile.words[Profile::kChannels] = static_cast<int32_t>(tables.size());
  for (int c = 0; c < std::ssize(tables); ++c) {
    std::copy(tables[c].begin(), tables[c].end(), profile.TableB(c, 1));
    // The length follows the table, so a caller can shorten the table to test what happens beyond
    // its end.
    for (int level = 0; level < 3; ++level) profile.Length(c, level) = tables[c].size();
  }
  return profile;
}

// As far as single precision can differ from double, in steps of the 8-bit scale.
void ExpectClose(const Picture& actual, const Picture& expected) {
  const int count = actual.width() * actual.height() * actual.channels();
  double largest = 0, sum = 0;
  for (int i = 0; i < count; ++i) {
    const int c = i % actual.channels(), pixel = i / actual.channels();
    const int x = pixel % actual.width(), y = pixel / actual.width();
    // The scaling lets one limit serve all depths: 16 steps of a 12-bit sample count as 0.996
    // here.
    const double steps = std::abs(actual(x, y, c) - expected(x, y, c)) * 255.0 / actual.max();
    largest = std::max(largest, steps);
    sum += steps;
  }
  EXPECT_LE(largest, 1);
  EXPECT_LE(sum / count, 0.02);
}

struct Case {
  Tuning tuning;
  int sigma;
  bool wild = false;
};

// The second row gives luma and chroma different numbers, so swapped settings show. The third has
// no chroma correction, and the last sends wild tables through a large correction to strain the
// integer arithmetic.
constexpr Case kSettings[] = {
    {{{1280, 1280}, {128, 128}}, 3},
    {{{200, 700}, {77, 100}, 7}, 9},
    {{{100, 0}, {128, 128}, 32}, 2},
    {{{12800, 12800}, {128, 30}, 32}, 3, true},
};

// Each test gets a fresh handle at gain 2, the level that ProfileOf fills. Use sets the method and
// its tuning, Load hands over the noise, and ExpectEverywhere compares the results; the first two
// must come before the last.
class Filters : public testing::Test {
 protected:
  void SetUp() override { handle.Set("Gain", 2.0f); }

  // Sets the mono, RGB and Bayer names together, so one call serves any pixel type. The RGB names
  // end in the method's suffix, and index 0 is luma, index 1 chroma.
  void Use(Method method, Tuning tuning) const {
    const std::string suffix = method == kMethodSwdct ? "SD" : "BF";
    handle.Set("DenoiseMethod", method);
    for (const int i : {0, 1}) {
      const std::string plane = (i == 0 ? "Lum" : "Chrom") + suffix;
      handle.Set(("RGBNoiseCorrect" + plane).c_str(), tuning.correction[i]);
      handle.Set(("RGBStrength" + plane).c_str(), tuning.strength[i]);
    }
    handle.Set("BayerNoiseCorrect", tuning.correction[0]);
    handle.Set("BayerDenoiseStrength", tuning.strength[0]);
    handle.Set(method == kMethodSwdct ? "RGBStrengthSharpenSD" : "BayerSharpenStrength",
               tuning.sharpen);
  }

  // A failed ASSERT leaves just this function and not its caller, so ForEach asks HasFailure
  // before it goes on.
  void Load(const Profile& profile) const {
    ASSERT_EQ(handle.SetText("NoiseProfile", WriteFile("Profile.bin", profile.words)), ZR_ISP_OK);
  }

  // Calls test(image, tables, tuning) for every case, type and size.
  template <class Test>
  void ForEach(Method method, std::span<const Case> cases, std::span<const uint32_t> types,
               const Test& test) const {
    for (const Case& row : cases) {
      // The tuning is set once for a case and the profile once for a type, so the handle has to
      // filter several sizes in a row from the same settings.
      Use(method, row.tuning);
      for (const uint32_t type : types) {
        const Tables tables = TablesFor(type, row.sigma, row.wild);
        Load(ProfileOf(Picture(type, 1, 1).Describe().format, tables));
        for (const auto& [width, height] : kSizes) {
          SCOPED_TRACE(testing::Message() << "case " << &row - cases.data() << ", width " << width
                                          << ", type " << std::hex << type);
          // SWDCT is compared within a tolerance and gets pictures without the extremes; the other
          // methods must match their references exactly.
          test(Scene(type, width, height, method != kMethodSwdct), tables, row.tuning);
          // Stops at the first combination that fails, as the ones after it would mostly repeat
          // the message.
          if (HasFailure()) return;
        }
      }
    }
  }

  void ExpectEverywhere(const Picture& image, const Picture& expected,
                        const Picture* onPlainTier = nullptr) const {
    // The plain tier may have a reference of its own; without one, all tiers must agree to the
    // last bit.
    const auto wantedOn = [&](Tier tier) -> const Picture& {
      return onPlainTier && tier == Tier::kPlain ? *onPlainTier : expected;
    };
    ForEachTierAndThreadCount(handle,
                              [&](Tier tier) { EXPECT_TRUE(handle.Turns(image, wantedOn(tier))); });
    // Source and destination are one buffer here, so a filter that reads a sample after
    // overwriting it fails. This runs after the loop over the tiers, hence the question which tier
    // is now in force.
    Picture inPlace = image;
    EXPECT_EQ(handle.Process(inPlace, inPlace), ZR_ISP_OK);
    EXPECT_TRUE(Same(inPlace, wantedOn(CurrentTier())));
  }

  const Handle handle{ZR_ISP_TYPE_SPATIAL_DENOISE, kMaxWidth, kMaxHeight};
};

TEST_F(Filters, BfMono) {
  ForEach(kMethodBf, kSettings, kMonoTypes,
          [&](const Picture& image, const Tables& tables, Tuning tuning) {
            // The last argument picks the reference: false for the plain tier, true for the
            // others, whose results differ from it.
            const Picture plain = BfMonoReference(image, tables[0], tuning, false);
            ExpectEverywhere(image, BfMonoReference(image, tables[0], tuning, true), &plain);
          });
}

TEST_F(Filters, BfBayer) {
  ForEach(kMethodBf, kSettings, kBayerTypes,
          [&](const Picture& image, const Tables& tables, Tuning tuning) {
            ExpectEverywhere(image, BfBayerReference(image, tables[0], tuning));
          });
}

// Its samples fit narrow lanes, but the sum of four only without a sign.
TEST_F(Filters, BfOnADarkDeepMosaic) {
  const Tuning tuning{{128}, {128}};
  // Four samples of 16383 add up to 65532, which fits 16 bits without a sign but is twice what a
  // signed lane can hold.
  const Picture image = Picture::Noise(ZR_PIXEL_BAYER_GB16, 40, 12, 16383);
  const Words table(256, 16 * 8191);
  Use(kMethodBf, tuning);
  Load(ProfileOf(image.Describe().format, {table}));
  ExpectEverywhere(image, BfBayerReference(image, table, tuning));
}

// Hand-worked. A mean reaches two samples behind the pixel and four ahead, but its ray's weight
// looks only at the four from the pixel on: so near a step, the rays that run away from it bring in
// a sample from across it, on three rays of a red or blue pixel and one of a green one.
TEST_F(Filters, BfCarriesColourAcrossAStrongEdge) {
  constexpr int kWidth = 16, kEdge = 8;
  // Red in column 6 rises by 27 from 20 to 47, three times the 9 that green gains in column 7, as
  // three rays carry the step over instead of one. Across the edge 173 and 191 fall short of 200
  // by the same 27 and 9.
  constexpr int kFiltered[2][kWidth] = {
      {20, 20, 20, 20, 36, 20, 47, 29, 173, 191, 200, 194, 200, 200, 200, 200},  // R G R G
      {20, 20, 20, 20, 25, 20, 29, 47, 191, 173, 200, 183, 200, 200, 200, 200},  // G B G B
  };
  const Tuning tuning{{128}, {128}};
  const auto step = [](int x, int, int) { return x < kEdge ? 20 : 200; };
  const Picture image = Picture::Of(ZR_PIXEL_BAYER_RG8, kWidth, 8, step);
  Use(kMethodBf, tuning);
  // A noise of 100 weighs the rays that do not cross the step alike, and those that do not at all.
  Load(ProfileOf(image.Describe().format, {Words(256, 16 * 100)}));
  ExpectEverywhere(image, Picture::Of(ZR_PIXEL_BAYER_RG8, kWidth, 8,
                                      [&](int x, int y, int) { return kFiltered[y % 2][x]; }));
}

TEST_F(Filters, BfRgb) {
  ForEach(kMethodBf, kSettings, std::array<uint32_t, 1>{ZR_PIXEL_RGB8},
          [&](const Picture& image, const Tables& tables, Tuning tuning) {
            ExpectEverywhere(image, BfRgbReference(image, tables, tuning));
          });
}

TEST_F(Filters, Swwalsh) {
  ForEach(kMethodSwwalsh, kSettings, std::span(kBayerTypes).subspan(1),
          [&](const Picture& image, const Tables& tables, Tuning tuning) {
            ExpectEverywhere(image, SwwalshReference(image, tables[0], tuning));
          });
}

TEST_F(Filters, Swdct) {
  constexpr Case kDctCases[] = {{{{100, 100}, {100, 100}, 100}, 9},
                                {{{70, 150}, {61, 83}, 140}, 8, true}};
  constexpr uint32_t kTypes[] = {ZR_PIXEL_MONO8, ZR_PIXEL_MONO12, ZR_PIXEL_MONO16, ZR_PIXEL_RGB8};
  ForEach(kMethodSwdct, kDctCases, kTypes,
          [&](const Picture& image, const Tables& tables, Tuning tuning) {
            Picture result = image;
            // The first result is held against the double-precision reference within a tolerance.
            // After that it becomes the exact expectation for all tiers, thread counts and the run
            // in place.
            ASSERT_EQ(handle.Process(image, result), ZR_ISP_OK);
            ExpectClose(result, SwdctReference(image, tables, tuning));
            ExpectEverywhere(image, result);
          });
}

TEST_F(Filters, SwdctTakesTheLastEntryBeyondATablesLength) {
  const Tuning tuning{{100}, {100}, 100};
  const Picture image = Scene(ZR_PIXEL_MONO10, 40, 30, false);
  Tables tables = TablesFor(ZR_PIXEL_MONO10, 9);
  // Entry 59 is now the last and must also serve the brighter bins from 60 up. ProfileOf stores
  // the 60 as the length of the table.
  tables[0].resize(60);
  Use(kMethodSwdct, tuning);
  Load(ProfileOf(kFormatMono10, tables));
  Picture result = image;
  ASSERT_EQ(handle.Process(image, result), ZR_ISP_OK);
  ExpectClose(result, SwdctReference(image, tables, tuning));
}

TEST_F(Filters, BayerNoiseComesFromAnyKindOfProfileOrFromACurve) {
  const Tuning tuning{{300}, {128}};
  const Picture image = Scene(ZR_PIXEL_BAYER_BG12, 30, 20, false);
  const Words table = TablesFor(ZR_PIXEL_BAYER_BG12, 9)[0];
  Profile profile = ProfileOf(image.Describe().format, {table});
  // The single value sits at level 1, the one for gain 2, next to a table that differs from it, so
  // the result tells which of them a method has read.
  profile.Value(0, 1) = 1600;
  // BF reads the table whatever the kind says. Swwalsh takes the value for kKindValues, with a
  // correction of 256 in place of the 300 that was set, and leaves the image alone for kKindEmpty.
  for (const int kind : {kKindValues, kKindEmpty}) {
    profile.words[Profile::kKind] = kind;
    Load(profile);
    Use(kMethodBf, tuning);
    EXPECT_TRUE(handle.Turns(image, BfBayerReference(image, table, tuning)));
    Use(kMethodSwwalsh, tuning);
    EXPECT_TRUE(handle.Turns(
        image,
        kind == kKindEmpty ? image : SwwalshReference(image, Words(256, 1600), {{256}, {128}})));
  }
  handle.Set("SpatialDenoiseType", 2);
  handle.SetText("NoiseCurve", WriteFile("Curve.bin", table));
  // The loop has left Swwalsh in force, so the curve is tried on it first and on BF after the
  // switch.
  EXPECT_TRUE(handle.Turns(image, SwwalshReference(image, table, tuning)));
  Use(kMethodBf, tuning);
  EXPECT_TRUE(handle.Turns(image, BfBayerReference(image, table, tuning)));
}

TEST_F(Filters, EachNewGainAddsALevelUntilTheProfileIsFull) {
  // Use is not called, so these must equal the settings that a new handle starts with.
  const Tuning tuning{{1280}, {128}};
  const Picture image = Scene(ZR_PIXEL_MONO16, 20, 12, false);
  // The values rise by 32000 over 32 gains, so gain 5 must give 3200 + 5000 = 8200. Added levels
  // lie on the same line and do not bend later ones.
  Load(Profile::Of(kFormatMono16, {0, 32}, {3200, 35200}));
  for (int gain = 1; gain <= 18; ++gain) {
    handle.Set("Gain", static_cast<float>(gain));
    EXPECT_TRUE(
        handle.Turns(image, BfMonoReference(image, Words(256, 3200 + 1000 * gain), tuning, true)));
  }
  // The two levels given and the 18 added make 20, which fills the profile. Another new gain is
  // refused, and the destination must keep its content.
  handle.Set("Gain", 19.0f);
  for (const Method method : {kMethodBf, kMethodSwdct}) {
    handle.Set("DenoiseMethod", method);
    Picture result = image;
    EXPECT_EQ(handle.Process(image, result), kErrProfileFull);
    EXPECT_TRUE(Same(result, image));
  }
}

TEST(FilterStage, DenoisesInAPipeline) {
  const Picture image = Scene(ZR_PIXEL_BAYER_RG12, 20, 12, false);
  const Words table = TablesFor(ZR_PIXEL_BAYER_RG12, 3)[0];
  const std::string configuration = WriteConfiguration(
      {"SpatialDenoise"},
      {{"SpatialDenoise", "SpatialDenoiseType", "2"},
       {"SpatialDenoise", "NoiseCurve", WriteFile("Curve.bin", table), "FileName"}});
  EXPECT_TRUE(
      Handle(configuration, 20, 12).Turns(image, BfBayerReference(image, table, {{1280}, {128}})));
}

// ---- What only the library's interface reaches ----

ZRQ_STATUS Denoise(const DenoiseLibrary& library, const ZRQ_IMAGE& source, ZRQ_IMAGE& destination,
                   Profile& profile) {
  // Relies on the numbering of the formats: the Bayer ones start at kFormatBayer10, with mono and
  // RGB below. The gain of 2 in the request selects the level that ProfileOf fills.
  return library.Process(
      source.format >= kFormatBayer10 ? kProcessBayerSpatial : kProcessMonoSpatial,
      ZRQISP_DENOISE_SPATIAL_IN{&source, profile.data(), profile.size(), 2},
      ZRQISP_DENOISE_SPATIAL_OUT{&destination});
}

TEST(FilterLibrary, RecordsEachFiltersOwnSettingsAndDescribesTheDestination) {
  const DenoiseLibrary library(8, 8, kModuleBayerSpatial | kModuleMonoSpatial);
  int32_t value = 0;
  for (const uint32_t key :
       {kKeyBayerDenoiseStrength, kKeyBayerSharpenStrength, kKeyBayerNoiseCorrect,
        kKeyNoiseCorrectLumSD, kKeyNoiseCorrectChromSD, kKeyStrengthLumSD, kKeyStrengthChromSD,
        kKeyStrengthSharpenSD, kKeyNoiseCorrectLumBF, kKeyNoiseCorrectChromBF, kKeyStrengthLumBF,
        kKeyStrengthChromBF}) {
    // Counting up gives each key its own number, so the records below show which setting landed in
    // which word.
    library.Set(key, ++value);
  }
  const struct {
    Method method;
    uint32_t pixelType;
    // The first three words belong to the Bayer filters and the other five to mono and RGB. BF
    // records 0 where a sharpening strength would go.
    Words record;
  } kCases[] = {
      {kMethodSwwalsh, ZR_PIXEL_BAYER_RG8, {1, 2, 3, 0, 0, 0, 0, 0}},
      {kMethodBf, ZR_PIXEL_BAYER_RG8, {1, 0, 3, 0, 0, 0, 0, 0}},
      {kMethodSwdct, ZR_PIXEL_MONO8, {0, 0, 0, 4, 5, 6, 7, 8}},
      {kMethodBf, ZR_PIXEL_MONO8, {0, 0, 0, 9, 10, 11, 12, 0}},
      {kMethodBf, ZR_PIXEL_RGB8, {0, 0, 0, 9, 10, 11, 12, 0}},
  };
  for (const auto& row : kCases) {
    const Picture image(row.pixelType, 8, 8);
    const ZRQ_IMAGE source = image.Describe();
    // Only the plane is given, and it is the source's own, so the format, size and step compared
    // below must have been filled in by the library.
    ZRQ_IMAGE destination{.plane = {image.data()}};
    Profile profile = ProfileOf(source.format, TablesFor(row.pixelType, 1));
    // With rubbish in all eight words, the zeros expected in the record must have been written and
    // cannot be leftovers.
    std::fill_n(profile.Record(1), 8, kRubbish);
    library.Set(kKeyDenoiseMethod, row.method);
    ASSERT_EQ(Denoise(library, source, destination, profile), kOk);
    EXPECT_EQ(Words(profile.Record(1), profile.Record(2)), row.record);
    EXPECT_EQ(
        std::tie(destination.format, destination.width, destination.height, destination.step[0]),
        std::tie(source.format, source.width, source.height, source.step[0]));
  }
}

// Filters an RGB picture in place, in rows with gaps that must stay as they are.
Picture DenoiseWithGaps(const DenoiseLibrary& library, const Picture& image, bool planar,
                        const Tables& tables) {
  const int width = image.width(), height = image.height();
  const int step = planar ? width + 5 : 3 * width + 5;
  // Three times the height makes room for three planes. Packed rows use the first third, and the
  // noise in the rest guards against writes past the end.
  Picture memory = Picture::Noise(ZR_PIXEL_MONO8, step, 3 * height);
  const auto at = [&](int x, int y, int c) {
    // With a width of 260 and a height of 20, sample (1, 2) of channel 1 lies at (20 + 2) * 265 +
    // 1 = 5831 in planes, and at 2 * 785 + 3 + 1 = 1574 when packed.
    return memory.data() + (planar ? (c * height + y) * step + x : y * step + 3 * x + c);
  };
  const Picture before = memory;
  // Puts a picture in, and returns the one that was there.
  const auto exchange = [&](const Picture& other) {
    return Picture::Of(ZR_PIXEL_RGB8, width, height, [&](int x, int y, int c) {
      // Swaps as a side effect, which relies on Picture::Of asking once for each sample.
      return std::exchange(*at(x, y, c), other(x, y, c));
    });
  };
  const Picture displaced = exchange(image);
  const ZRQ_IMAGE source{planar ? kFormatRgb8Planar : kFormatRgb8,
                         width,
                         height,
                         {step},
                         {at(0, 0, 0), at(0, 0, 1), at(0, 0, 2)}};
  ZRQ_IMAGE destination = source;
  Profile profile = ProfileOf(source.format, tables);
  EXPECT_EQ(Denoise(library, source, destination, profile), kOk);
  // Takes the result out and puts the displaced noise back in one go. The memory then equals its
  // first state unless a gap was touched.
  const Picture result = exchange(displaced);
  EXPECT_TRUE(Same(memory, before));
  return result;
}

TEST(FilterLibrary, TakesPlanarRgbYccAndAnyNumberOfChannels) {
  const Picture image = Scene(ZR_PIXEL_RGB8, 260, 20, false);
  const DenoiseLibrary library(260, 20, kModuleMonoSpatial, 3);
  library.Set(kKeyRgbSpace, kSpaceYcc);
  library.Set(kKeyStrengthSharpenSD, 150);
  for (const int channels : {1, 2, 3, 4}) {
    SCOPED_TRACE(channels);
    // The four counts cover all pairs: 1 is planar with the pilot, 2 packed with it, 3 planar
    // without and 4 packed without.
    const bool planar = channels % 2 != 0, pilot = channels <= 2;
    Tables tables = TablesFor(ZR_PIXEL_RGB8, 20);
    // Fewer than three channels drop tables, and a fourth gets a flat one of 999.
    tables.resize(channels, Words(256, 999));
    library.Set(kKeyDenoiseMethod, kMethodBf);
    // Correction and strength are not set, so 128 is what the library itself starts with, whereas
    // a handle starts from a correction of 1280.
    EXPECT_TRUE(Same(DenoiseWithGaps(library, image, planar, tables),
                     BfRgbReference(image, tables, {{128, 128}, {128, 128}}, kSpaceYcc)));
    library.Set(kKeyDenoiseMethod, kMethodSwdct);
    library.Set(kKeySwdctPilotEnable, pilot);
    ExpectClose(DenoiseWithGaps(library, image, planar, tables),
                SwdctReference(image, tables, {{100, 100}, {100, 100}, 150}, pilot, kSpaceYcc));
  }
}

TEST(FilterLibrary, SharpensAMonoImageWithoutThePilot) {
  const Picture image = Scene(ZR_PIXEL_MONO12, 40, 40, false);
  const Tables tables = TablesFor(ZR_PIXEL_MONO12, 9);
  const DenoiseLibrary library(40, 40, kModuleMonoSpatial, 3);
  library.Set(kKeyDenoiseMethod, kMethodSwdct);
  library.Set(kKeySwdctPilotEnable, 0);
  library.Set(kKeyStrengthSharpenSD, 300);
  const Picture result = image;
  ZRQ_IMAGE destination = result.Describe();
  Profile profile = ProfileOf(kFormatMono12, tables);
  ASSERT_EQ(Denoise(library, image.Describe(), destination, profile), kOk);
  ExpectClose(result, SwdctReference(image, tables, {{100}, {100}, 300}, false));
}

}  // namespace
}  // namespace zrisp::test
