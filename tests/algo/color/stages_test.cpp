// Gains, matrix, six axes and tone table, alone and chained, through the six functions.

#include <cmath>

#include "tests/algo/color/colors.h"

namespace zrisp::test {
namespace {

// More than one run of pixels, and no whole number of vectors.
constexpr int kWidth = 67;
constexpr int kHeight = 19;

TEST(ColorMatrix, IsExactForEveryWidthOfItsSums) {
  // With 16-bit samples the second matrix stays just inside a signed 32-bit sum, as 32767 * 65535
  // = 2147385345. The third leaves it with 40000 * 65535, and the last has coefficients at both
  // ends of the 32-bit range, which need 64-bit sums.
  const FixedMatrix kMatrices[] = {
      kMatrix,
      {{30000, -2000, 767, 0, 32767, 0, -32767, 0, 0}, 32768},
      {{32768, 0, 0, 0, 1024, 0, 100, -40000, 40000}, 1024},
      {{100000, -20000, -14464, -9000, 80000, -5464, 1, -30000, 95535}, 65536},
      {{INT32_MAX, INT32_MIN, 5, INT32_MAX, INT32_MAX, INT32_MIN, 0, 1 << 29, 0}, 1 << 30},
  };
  const Handle handle(ZR_ISP_TYPE_CCM, 4, 4);  // It takes larger images.
  ForEachTierAndThreadCount(handle, [&](Tier) {
    for (const uint32_t type : {ZR_PIXEL_RGB8, ZR_PIXEL_BGR8, ZR_PIXEL_RGB16, ZR_PIXEL_BGR16}) {
      const Picture source = Picture::Noise(type, kWidth, kHeight);
      for (const FixedMatrix& matrix : kMatrices) {
        matrix.SetOn(handle);
        // The clamp follows the pixel type: 255 for bytes and the picture's own maximum for 16
        // bits.
        const Picture expected =
            Recolored(source, [&](Rgb in) { return matrix(in, source.max()); });
        EXPECT_TRUE(TurnsEitherWay(handle, source, expected)) << type << ' ' << matrix.q[0];
      }
    }
  });
}

TEST(ColorMatrix, OfTypeNoneCopiesWhateverItsScale) {
  const Handle handle(ZR_ISP_TYPE_CCM, 4, 4);
  const Picture source = Picture::Noise(ZR_PIXEL_RGB16, 1, 3);
  // CCMType is never set, so its default applies and copies. A scale of 0 must then not be divided
  // by.
  for (const int scale : {1024, 0, -8}) {
    handle.Set("CCMScale", scale);
    EXPECT_TRUE(handle.Turns(source, source));
  }
}

TEST(WhiteBalance, UsesOnlyTheDiagonal) {
  const Handle handle(ZR_ISP_TYPE_WHITE_BALANCE, kWidth, kHeight);
  const Picture source = Picture::Noise(ZR_PIXEL_BGR8, kWidth, kHeight);
  // Before any gain is set, the picture is copied.
  EXPECT_TRUE(handle.Turns(source, source));
  // On both sides of the largest gain and the finest scale that 16 bits hold.
  const std::array<int, 4> kGains[] = {{16383, 1024, 701, 1024},
                                       {16384, 1024, 701, 1024},
                                       {5000, 4095, 0, 4096},
                                       {9001, 8191, 3, 8192},
                                       {3, -1, 2, 2}};
  ForEachTier([&](Tier) {
    for (const auto& [r, g, b, scale] : kGains) {
      // The nines beside the diagonal must have no effect; the expected picture is computed with
      // zeros there. In the last row green has a gain of -1 / 2 and is clamped to 0.
      FixedMatrix{{r, 9, 9, 9, g, 9, 9, 9, b}, scale}.SetOn(handle, "WB_");
      const FixedMatrix gains{{r, 0, 0, 0, g, 0, 0, 0, b}, scale};
      EXPECT_TRUE(TurnsEitherWay(handle, source, Recolored(source, gains))) << r;
    }
  });
}

// Holds six tonal and six saturation values in the order red, green, blue, cyan, magenta, yellow.
// SetOn passes them to a handle, and the call operator computes what they should do to a colour,
// so settings and expectation share one source.
struct AxisValues {
  void SetOn(const Handle& handle) const {
    ParamValueFloatArray values{6};
    std::ranges::copy(tonal, values.Values);
    handle.Set("Tonal", values);
    std::ranges::copy(saturation, values.Values);
    handle.Set("Saturation", values);
    handle.Set("SixAxisEnable", 1);
  }

  // In fixed point, sector by sector.
  Rgb operator()(const Rgb& in) const {
    enum { R, G, B, C, M, Y };
    int t[6], s[6];
    for (int k = 0; k < 6; ++k) {
      // Both conversions cut towards zero at 20 fractional bits: .1f becomes 104857, slightly less
      // than a tenth. A saturation of 1 gives s = 0 and no change, 0 gives the full 1048576, and 2
      // gives its negative.
      t[k] = static_cast<int>(tonal[k] * 1048576.0);
      s[k] = static_cast<int>((1.0 - saturation[k]) * 1048576);
    }
    Rgb sorted = in;
    std::ranges::sort(sorted);
    // The distance a from highest to middle channel weights the primary colour, and b from middle
    // to lowest weights the secondary one. {200, 120, 50} has a = 80 for red and b = 70 for
    // yellow. Grey has neither and stays unchanged.
    const int a = sorted[2] - sorted[1], b = sorted[1] - sorted[0];
    Rgb d;
    // The six orders of the channels select the sector, and the mix of > and >= gives each tie to
    // one branch. For {200, 120, 50} with saturation 0 and no tonal shift, green gains 80 and blue
    // 80 + 70, so all three reach 200.
    if (in[R] >= in[G] && in[G] >= in[B]) {
      d = {t[Y] * b, (s[R] - t[R]) * a - t[Y] * b, (s[R] + t[R]) * a + s[Y] * b};
    } else if (in[G] > in[R] && in[R] >= in[B]) {
      d = {(s[G] + t[G]) * a + t[Y] * b, -t[Y] * b, (s[G] - t[G]) * a + s[Y] * b};
    } else if (in[G] >= in[B]) {
      d = {(s[G] + t[G]) * a + s[C] * b, t[C] * b, (s[G] - t[G]) * a - t[C] * b};
    } else if (in[G] > in[R]) {
      d = {(s[B] - t[B]) * a + s[C] * b, (s[B] + t[B]) * a + t[C] * b, -t[C] * b};
    } else if (in[B] > in[R]) {
      d = {(s[B] - t[B]) * a - t[M] * b, (s[B] + t[B]) * a + s[M] * b, t[M] * b};
    } else {
      d = {-t[M] * b, (s[R] - t[R]) * a + s[M] * b, (s[R] + t[R]) * a + t[M] * b};
    }
    // The change is cut towards zero before it is added. As a + b is at most 255, values of t and
    // s within one unit keep each sum below about 5.4e8, which an int holds.
    for (int c = 0; c < 3; ++c) d[c] = std::clamp(in[c] + d[c] / 1048576, 0, 255);
    return d;
  }

  std::array<float, 6> tonal, saturation;
};

// Includes the ends of the saturation range, 0 and 2, and several fractions that binary cannot
// hold exactly.
constexpr AxisValues kAxes{{.1f, -1, 1, -.3f, .7f, .45f}, {1.1f, 2, 0, .3f, 1.7f, .9f}};

TEST(ColorPipeline, ClampsAfterEachOfItsStages) {
  const FixedMatrix gains{{1900, 0, 0, 0, 1024, 0, 0, 0, 1300}};
  const Handle handle(ZR_ISP_TYPE_COLOR_PIPELINE, kWidth, kHeight);
  const Picture source = Picture::Noise(ZR_PIXEL_RGB8, kWidth, kHeight);
  EXPECT_TRUE(handle.Turns(source, source));

  gains.SetOn(handle, "WB_");
  kMatrix.SetOn(handle);
  kAxes.SetOn(handle);
  const auto negative = SetNegative(handle);
  // Reads from the inside out: gains, matrix, six axes, tone curve. Each function returns whole
  // levels from 0 to 255, so a red of 200 with gain 1900 / 1024 enters the matrix as 255 and not
  // as 371.
  const auto all = [&](Rgb in) { return negative(kAxes(kMatrix(gains(in)))); };
  const Picture bgr = Picture::Noise(ZR_PIXEL_BGR8, kWidth, kHeight);
  ForEachTierAndThreadCount(handle, [&](Tier) {
    EXPECT_TRUE(TurnsEitherWay(handle, source, Recolored(source, all)));
    EXPECT_TRUE(TurnsEitherWay(handle, bgr, Recolored(bgr, all)));
  });

  // Neither value makes the pipeline fail: an enable value other than 1 and the decoding type just
  // leave their stages out, while gains and matrix stay set from above.
  handle.Set("SixAxisEnable", 2);
  handle.Set("GammaType", kGammaSrgbDecode);
  EXPECT_TRUE(handle.Turns(source, Recolored(source, [&](Rgb in) { return kMatrix(gains(in)); })));
}

TEST(SixAxis, SkipsOnlyItsOwnStageWhenDisabled) {
  const Handle handle(ZR_ISP_TYPE_SIX_AXIS, 4, 4);
  const Picture source = Picture::Noise(ZR_PIXEL_RGB8, 9, 5);
  AxisValues{{5}}.SetOn(handle);
  // Has to follow SetOn, which switches the axes on. Were they active, the zero saturations would
  // turn the noise grey.
  handle.Set("SixAxisEnable", 0);
  kMatrix.SetOn(handle);
  const auto negative = SetNegative(handle);
  const Picture expected = Recolored(source, [&](Rgb in) { return negative(kMatrix(in)); });
  // Both methods have to skip the axes and still run the matrix and the tone curve.
  for (const int method : {0, 1}) {
    handle.Set("Method", method);
    EXPECT_TRUE(TurnsEitherWay(handle, source, expected));
  }
}

TEST(SixAxis, LookupFollowsItsValuesAndRoundsInItsOwnWay) {
  const Handle handle(ZR_ISP_TYPE_SIX_AXIS, 4, 4);
  // Eighths are exact in either arithmetic.
  const AxisValues exact{{.5f, -1, 1, -.375f, .75f, .125f}, {1.25f, 2, 0, .375f, 1.75f, .875f}};
  exact.SetOn(handle);
  const Picture source = Picture::Noise(ZR_PIXEL_BGR8, kWidth, kHeight);
  EXPECT_TRUE(TurnsEitherWay(handle, source, Recolored(source, exact)));

  AxisValues tenth{{.1f}, {1, 1, 1, 1, 1, 1}};
  tenth.SetOn(handle);
  // No Method has been set yet, so this is the default one, which rounds to the nearest level: a
  // tenth of 250 is 25.
  EXPECT_TRUE(handle.Turns(Flat({250, 0, 0}), Flat({250, 0, 25})));
  handle.Set("Method", 0);
  // Fixed point computes 104857 * 250 / 1048576 = 24.9999 and cuts it to 24. Green would fall by
  // as much but is already 0.
  EXPECT_TRUE(handle.Turns(Flat({250, 0, 0}), Flat({250, 0, 24})));

  for (const int method : {0, 1}) {
    handle.Set("Method", method);
    // The two numbers lie just outside 0 to 2. NAN compares false with either bound, so it passes
    // a check that only looks for values below or above.
    for (const float saturation : {NAN, 2.001f, -.001f}) {
      tenth.saturation[5] = saturation;
      tenth.SetOn(handle);
      Picture picture = source;
      EXPECT_EQ(handle.Process(picture, picture), kErrRange);
      EXPECT_TRUE(Same(picture, source));
    }
  }
}

Picture Level(uint32_t pixelType, int level) {
  return Picture::Of(pixelType, 37, 4, [=](int, int, int) { return level; });
}

TEST(Gamma, BuildsEachTableAndNoticesEveryChange) {
  // Type 1 scales to the range and rounds: 255 * (128 / 255)^2 is 64, and direction 1 takes the
  // reciprocal exponent, giving 181. Types 3 and 4 are the sRGB curves and ignore value and
  // direction, so 9 and 7 do not matter. Samples above the maximum of their bit depth count as the
  // maximum, even with type 0.
  const struct {
    uint32_t pixelType;
    int type;
    float value;
    int direction, in, out;
  } kCases[] = {
      {ZR_PIXEL_MONO8, 1, 2, 0, 128, 64},      {ZR_PIXEL_MONO8, 1, 2, 1, 128, 181},
      {ZR_PIXEL_MONO8, 1, .5f, 1, 64, 16},     {ZR_PIXEL_BGR8, 3, 9, 7, 1, 13},
      {ZR_PIXEL_RGB8, 3, 9, 7, 128, 188},      {ZR_PIXEL_MONO10, 3, 9, 7, 512, 753},
      {ZR_PIXEL_RGB16, 3, 9, 7, 32768, 48192}, {ZR_PIXEL_MONO16, 4, 9, 7, 32768, 14028},
      {ZR_PIXEL_MONO10, 4, 1, 0, 512, 219},    {ZR_PIXEL_MONO10, 4, 1, 0, 26, 2},
      {ZR_PIXEL_MONO12, 3, 1, 0, 60000, 4095}, {ZR_PIXEL_MONO12, 0, 1, 0, 4096, 4095},
  };
  // One handle runs through all rows, so a table kept from the row before would show. The first
  // two rows differ in direction alone.
  const Handle handle(ZR_ISP_TYPE_GAMMA, 37, 4);
  for (const auto& [pixelType, type, value, direction, in, out] : kCases) {
    handle.Set("GammaType", type);
    handle.Set("GammaValue", value);
    handle.Set("GammaDirection", direction);
    EXPECT_TRUE(handle.Turns(Level(pixelType, in), Level(pixelType, out))) << type << ' ' << in;
  }
}

TEST(Gamma, GivesAByteTheLowByteOfItsEntry) {
  const Picture curve = Picture::Noise(ZR_PIXEL_MONO16, 256, 1);
  const Handle handle(ZR_ISP_TYPE_GAMMA, kWidth, kHeight);
  handle.SetText("GammaCurve",
                 WriteFile("Noise.bin", {reinterpret_cast<char*>(curve.data()), curve.size()}));
  handle.Set("GammaType", kGammaCurve);
  // The 67 * 19 = 1273 pixels run through all 256 levels at least four times.
  const auto level = [](int x, int y, int) { return (y * kWidth + x) % 256; };
  // An entry of 0x1234 gives 0x34; it is not clamped to 255.
  const auto entry = [&](int x, int y, int) { return curve(level(x, y, 0), 0) % 256; };
  ForEachTierAndThreadCount(handle, [&](Tier) {
    EXPECT_TRUE(TurnsEitherWay(handle, Picture::Of(ZR_PIXEL_MONO8, kWidth, kHeight, level),
                               Picture::Of(ZR_PIXEL_MONO8, kWidth, kHeight, entry)));
  });
}

TEST(Gamma, InvertsACurveAndFillsWhatItDoesNotCover) {
  const Handle handle(ZR_ISP_TYPE_GAMMA, 37, 4);
  handle.Set("GammaType", kGammaCurve);
  handle.Set("GammaDirection", kGammaInverse);
  const auto setCurve = [&](auto function) {
    std::vector<uint16_t> curve;
    for (int i = 0; i < 256; ++i) curve.push_back(function(i));
    handle.SetText("GammaCurve", WriteFile("Curve.bin", curve));
  };
  const auto expect = [&](std::vector<std::pair<int, int>> entries) {
    for (const auto& [in, out] : entries) {
      EXPECT_TRUE(handle.Turns(Level(ZR_PIXEL_MONO8, in), Level(ZR_PIXEL_MONO8, out))) << in;
    }
  };
  setCurve([](int i) { return std::min(2 * i, 255); });
  // The curve reaches even levels only, up to 254, and then stays at 255. A level of 3, between
  // entries 1 and 2, gives the lower one, while 1 gives 1. Level 255 belongs to entries 128 to 255
  // and gives 254.
  expect({{0, 0}, {1, 1}, {3, 1}, {4, 2}, {253, 126}, {254, 127}, {255, 254}});

  // Rises from 200 to 209, falls, and rises from 20 to 142.
  setCurve([](int i) { return i < 10 ? 200 + i : 15 + i / 2; });
  // Levels below the lowest value, 20, give 0 and those above the highest, 209, give 255. Entries
  // 10 and 11 both hold 20, and the later one wins. Level 199 lies in the gap between the two
  // rises and keeps 254, the result of the level 142 below it.
  expect({{19, 0}, {20, 11}, {142, 254}, {199, 254}, {205, 5}, {210, 255}});

  Picture picture = Level(ZR_PIXEL_MONO8, 0);
  setCurve([](int i) { return 255 - i; });
  // A curve that falls at every step is refused, and only when a picture is processed; the single
  // fall of the curve above was accepted.
  EXPECT_EQ(handle.Process(picture, picture), kErrInvalidValue);
}

TEST(Gamma, OfAnotherRequestClampsAnUncheckedExponentAndHasNoDirection) {
  const Handle handle(ZR_ISP_TYPE_CCM, 4, 4);
  handle.Set("GammaType", kGammaValue);
  handle.Set("GammaDirection", kGammaInverse);
  // An exponent of 2 takes 64 to 16, where the inverse direction would give 128. With -1 each
  // result is at least the maximum and is clamped to it. With NAN the top level survives because
  // pow(1, NAN) is 1, and the others become 0.
  const std::pair<float, Rgb> kCases[] = {
      {2, {0, 16, 255}}, {-1, {255, 255, 255}}, {NAN, {0, 0, 255}}};
  for (const auto& [value, expected] : kCases) {
    handle.Set("GammaValue", value);
    EXPECT_TRUE(handle.Turns(Flat({0, 64, 255}), Flat(expected))) << value;
  }
}

}  // namespace
}  // namespace zrisp::test
