// Local contrast enhancement: its tables against worked values, its pixels against a plain model.

#include <map>
#include <string>

#include "tests/algo/enhance/regions.h"

namespace zrisp::test {
namespace {

using namespace zrq;
using namespace zrq::enhance;

// In the order of their keys.
constexpr const char* kNames[] = {"WinSize",     "SigmaD",       "SigmaR",       "Gammalog",
                                  "DetailScale", "FuseSP",       "FuseWL",       "FuseWR",
                                  "FuseBRSlope", "FuseBROffset", "FuseDKEnable", "FuseDKCoef"};

// The settings of a handle, and the tables that the library reports for them.
class Model {
 public:
  explicit Model(const Handle& handle) {
    const EnhanceLibrary library(8, 8, kModuleLce);
    // Keys are taken as consecutive from kKeyWinSize, so an entry of kNames out of order would set
    // the wrong value. Each value goes both to the library and to the model.
    for (uint32_t key = kKeyWinSize; const char* name : kNames) {
      library.Set(key++, values_[name] = handle.Get<ParamValueInteger>(name).CurValue);
    }
    EXPECT_EQ(BuildTables(library), kOk);
  }

  ZRQ_STATUS BuildTables(const EnhanceLibrary& library) {
    nearness.resize(values_["WinSize"] * values_["WinSize"]);
    return library.Process(kProcessLceInit, EnhanceIn{{kFormatMono8, 8, 8}, {0, 0, 8, 8}},
                           ZRQISP_ENHANCE_LCEINIT_OUT{.pDistanceKernelBuf = nearness.data(),
                                                      .pLumDiffTableBuf = likeness,
                                                      .pTmCurveBuf = curves});
  }

  Picture operator()(const Picture& in) const {
    if (in.channels() == 1) return Mono(in);
    const Picture luma =
        Picture::Of(ZR_PIXEL_MONO8, in.width(), in.height(), [&](int x, int y, int) {
          // Each term is cut separately, so white becomes 76 + 149 + 29 = 254.
          return 153 * in(x, y, 0) / 512 + 601 * in(x, y, 1) / 1024 + 233 * in(x, y, 2) / 2048;
        });
    const Picture enhanced = Mono(luma);
    return Picture::Of(in.pixelType(), in.width(), in.height(), [&](int x, int y, int c) {
      // Scales each channel by the gain of the luma. Where luma is 0, which (1, 1, 1) also gives,
      // the pixel is copied instead of dividing by zero.
      return luma(x, y) ? std::min(enhanced(x, y) * in(x, y, c) / luma(x, y), 255) : in(x, y, c);
    });
  }

  std::vector<int16_t> nearness;
  int16_t likeness[256];
  uint8_t curves[128][256];

 private:
  int64_t Value(const char* name) const { return values_.at(name); }

  Picture Mono(const Picture& in) const {
    const int side = values_.at("WinSize"), shift = in.bits() - 8;
    const auto at = [&](int x, int y) {
      return std::min(in(Reflect(x, in.width()), Reflect(y, in.height())), in.max());
    };
    return Picture::Of(in.pixelType(), in.width(), in.height(), [&](int x, int y, int) {
      const int s = at(x, y);
      int64_t weights = 0, total = 0;
      for (int i = 0; i < side * side; ++i) {
        // An even side leans up and left: 4 covers -2 to 1.
        const int p = at(x + i % side - side / 2, y + i / side - side / 2);
        const int64_t weight = nearness[i] * likeness[std::abs(p - s) >> shift];
        weights += weight, total += weight * p;
      }
      const int64_t base = total / weights, b = base >> shift, v = s >> shift;
      // There are curves for bases below 128. Brighter ones use the mirrored curve: with the
      // default tables, base and sample 191 give 255 - curves[64][64] = 255 - 112 = 143.
      const int tone = (b < 128 ? curves[b][v] : 255 - curves[255 - b][255 - v]) << shift;
      // The detail is the difference from the smoothed base, scaled in 128ths, so 128 adds it back
      // once.
      const auto e =
          std::clamp<int64_t>(tone + ((s - base) * Value("DetailScale") >> 7), 0, in.max());
      // The distance from FuseSP is on a 12-bit scale, whatever the picture's depth: 64 in 8 bits
      // counts as 1024. A parabola with its own weight on either side turns it into kept, the
      // share of the source in 4096ths.
      const int64_t d = (s << (4 - shift)) - Value("FuseSP");
      const int64_t q = ((d * d + d) * Value(d <= 0 ? "FuseWL" : "FuseWR") + 32768) >> 16;
      int64_t kept = (q - 2048 + Value("FuseBROffset")) * Value("FuseBRSlope") >> 8;
      // Where the enhancement would darken the pixel, a fixed share replaces the one from the
      // parabola.
      if (e < s && Value("FuseDKEnable")) kept = Value("FuseDKCoef");
      // 64 lifted to 112 with kept at 2634 gives -48 * 2634 >> 12 = -31, since the shift rounds
      // down, and so 81.
      return static_cast<int>(e + ((s - e) * std::clamp<int64_t>(kept, 0, 4095) >> 12));
    });
  }

  std::map<std::string, int> values_;
};

TEST(Lce, BuildsTheWorkedTables) {
  const Model model(Handle(ZR_ISP_TYPE_LCE, 8, 8));
  const auto pick = [](const auto& table, std::vector<int> at) {
    for (int& i : at) i = table[i];
    return at;
  };
  // The window is 11 by 11: 0 and 10 are corners, 5 and 55 are middles of edges, and 60 is the
  // centre with the largest weight.
  EXPECT_EQ(pick(model.nearness, {0, 1, 5, 10, 55, 59, 60}),
            (std::vector{376, 450, 620, 376, 620, 1002, 1023}));
  EXPECT_EQ(pick(model.likeness, {0, 1, 50, 100, 150, 200, 255}),
            (std::vector{1023, 1022, 792, 368, 102, 17, 1}));
  const std::vector values{0, 1, 16, 64, 128, 192, 254, 255};
  // The darker the base, the stronger the lift: 64 becomes 184 for base 0, 112 for base 64 and 65
  // for base 127.
  EXPECT_EQ(pick(model.curves[0], values), (std::vector{0, 21, 115, 184, 219, 240, 255, 255}));
  EXPECT_EQ(pick(model.curves[64], values), (std::vector{0, 3, 37, 112, 176, 221, 255, 255}));
  EXPECT_EQ(pick(model.curves[127], values), (std::vector{0, 1, 16, 65, 129, 193, 254, 255}));

  // The curve lifts 64 to 112, and 2634 / 4096 of the source is kept.
  EXPECT_TRUE(Handle(ZR_ISP_TYPE_LCE, 8, 8)
                  .Turns(Flat(ZR_PIXEL_MONO8, 8, 8, 64), Flat(ZR_PIXEL_MONO8, 8, 8, 81)));
}

TEST(Lce, EnhancesARegionInItsOwnPlace) {
  const Picture grain = Picture::Noise(ZR_PIXEL_RGB8, 301, 9, 20);
  // The first four columns hold 0, 1, 0, whose luma is 0, so they take the branch that copies the
  // pixel.
  const auto ramp = [&](int x, int y, int c) { return x < 4 ? c % 2 : x * 3 / 4 + grain(x, y, c); };
  const auto bright = [](int x, int y, int) { return 4090 + (x ^ y) % 9; };
  const struct {
    Picture source;
    Region roi;
    std::map<const char*, int> values = {};
  } kCases[] = {
      {Picture::Noise(ZR_PIXEL_MONO8, 45, 20), {3, 2, 37, 17}},
      {Picture::Of(ZR_PIXEL_RGB8, 301, 9, ramp), {1, 1, 299, 8}, {{"WinSize", 3}}},
      // An even window, and samples above the maximum.
      {Picture::Noise(ZR_PIXEL_MONO12, 35, 11, 4500),
       {0, 0, 35, 11},
       {{"WinSize", 4},
        {"DetailScale", 300},
        {"FuseSP", 1000},
        {"FuseWL", 255},
        {"FuseWR", 30},
        {"FuseBRSlope", 256},
        {"FuseBROffset", 1500},
        {"FuseDKEnable", 0},
        {"Gammalog", 80}}},
      // The largest sums, in a window that is mirrored more than once.
      {Picture::Of(ZR_PIXEL_MONO12, 8, 8, bright),
       {0, 0, 8, 8},
       {{"WinSize", 41}, {"SigmaD", 10000}, {"DetailScale", 1280}, {"FuseDKCoef", 0}}},
  };
  for (const auto& test : kCases) {
    const Handle handle(ZR_ISP_TYPE_LCE, test.source.width(), test.source.height());
    for (const auto& [name, value] : test.values) handle.Set(name, value);
    SetRegion(handle, test.roi);
    // The model reads the handle's values, so it has to be made after they are set. One expected
    // picture serves each tier and thread count.
    const Picture expected = WithRegion(test.source, test.roi, Model(handle));
    ForEachTierAndThreadCount(handle, [&](Tier) { ExpectTurns(handle, test.source, expected); });
  }
}

TEST(Lce, FollowsChangesOfSizeAndOfValues) {
  const Handle handle(ZR_ISP_TYPE_LCE, 40, 30);
  const Picture small = Picture::Noise(ZR_PIXEL_MONO8, 8, 8);
  const Picture large = Picture::Noise(ZR_PIXEL_MONO8, 40, 30);
  // A new Model each time reads the current values, while the one handle has to follow the changes
  // of size and of SigmaR by itself.
  EXPECT_TRUE(handle.Turns(small, Model(handle)(small)));
  EXPECT_TRUE(handle.Turns(large, Model(handle)(large)));
  handle.Set("SigmaR", 1000);
  EXPECT_TRUE(handle.Turns(large, Model(handle)(large)));
}

TEST(Lce, TakesThreePlanesOnceItHasTables) {
  const EnhanceLibrary library(13, 10, kModuleLce);
  const Picture rgb = Picture::Noise(ZR_PIXEL_RGB8, 13, 10);
  const PlanarPicture source(rgb), result(Flat(ZR_PIXEL_RGB8, 13, 10, 0));
  EnhanceIn in{source.Describe(), {4, 1, 9, 8}};
  EnhanceOut out{result.Describe()};
  // Cleared so that the checks at the end show that the call fills them in.
  out.destination.width = out.destination.step[2] = 0;
  EXPECT_EQ(library.Process(kProcessLceInit, in, ZRQISP_ENHANCE_LCEINIT_OUT{}), kErrNullPointer);
  // Without tables from a successful init, the filter itself is refused.
  EXPECT_EQ(library.Process(kProcessLce, in, out), kErrNullPointer);

  Model model(Handle(ZR_ISP_TYPE_LCE, 8, 8));
  // The model's constructor built its tables with a library of its own, so this one needs a build
  // as well.
  ASSERT_EQ(model.BuildTables(library), kOk);
  // The window stays that of the tables.
  library.Set(kKeyWinSize, 41);
  ASSERT_EQ(library.Process(kProcessLce, in, out), kOk);
  EXPECT_TRUE(Same(result.Packed(), WithRegion(rgb, in.roi, model)));
  EXPECT_EQ(out.destination.width, 13);
  EXPECT_EQ(out.destination.step[2], 13);
}

}  // namespace
}  // namespace zrisp::test
