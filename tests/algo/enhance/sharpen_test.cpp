// The three smoothers and the unsharp mask, against worked values and plain per-sample models.

#include <cmath>

#include "algo/enhance/sharpen/blur.h"
#include "tests/algo/enhance/regions.h"

namespace zrisp::test {
namespace {

using namespace zrq;
using namespace zrq::enhance;

using Line = std::vector<int>;

// How far the kernel of 3m + 1 taps reaches to the right. For odd m the length is even and the
// reach uneven: m = 1 covers one sample to the left and two to the right, while m = 2 covers three
// on both sides.
int HalfOf(int m) { return (3 * m + 1) / 2; }

// One line by direct convolution. rounded(i) says whether its product is single precision.
Line BlurLine(const Line& line, int m, const std::function<bool(int)>& rounded) {
  // The kernel is three boxes of n samples convolved with one another, which gives 3 × (n - 1) + 1
  // = 3m + 1 integer taps with a sum of n³.
  const int n = m + 1, half = HalfOf(m), size = static_cast<int>(line.size());
  Line kernel(3 * m + 1);
  // Writes i as three digits in base n and counts how often each digit sum occurs, which is the
  // triple convolution: 1, 3, 3, 1 for n = 2.
  for (int i = 0; i < n * n * n; ++i) ++kernel[i % n + i / n % n + i / n / n];
  // A box of n samples has the variance (n² - 1) / 12 = m(m + 2) / 12, and the variances of three
  // boxes add up. The curve with this variance is then scaled to the kernel's sum n³.
  const float variance = 3 * m * (m + 2) / 12.0f;
  const float peak = n * n * n / std::sqrt(variance * 6.2831855f);
  // At the borders the divisor comes from the Gaussian curve and not from the integer taps, so a
  // flat line does not stay flat there. For m = 1 the first three taps add up to 7, but the curve
  // gives 7.06, and 255 becomes 252. The mix of float and double decides the last bit, so keep the
  // casts.
  const auto factorOfFirst = [&](int taps) {
    float total = 0;
    for (int j = 0; j < taps; ++j) {
      const double t = j - 1.5 * m;
      total += float(std::exp(double(float(-t * t * float(0.5 / variance))))) * peak;
    }
    return 1 / total;
  };

  Line result(size);
  for (int i = 0; i < size; ++i) {
    int sum = 0;
    for (int j = 0; j <= 3 * m; ++j) {
      // Samples beyond the line are left out instead of repeated; the smaller divisor below makes
      // up for them.
      if (const int at = i + half - j; at >= 0 && at < size) sum += kernel[j] * line[at];
    }
    // Near the front the last taps drop out as i nears 0, near the back the first ones do, and by
    // symmetry both are counted from the start of the curve. On a line shorter than 2 × half the
    // front case wins.
    const float factor = i < half           ? factorOfFirst(half + 1 + i)
                         : i >= size - half ? factorOfFirst(3 * m - half + size - i)
                                            : 1.0f / (n * n * n);
    // The product is truncated, so its precision shows. For m = 8 a line of 200 sums to 145800,
    // and the float nearest to 1 / 729 is slightly low: in double the product stays below 200 and
    // gives 199, in single precision it rounds up to 200.
    result[i] = std::min(rounded(i) ? int(sum * factor) : int(sum * double{factor}), 255);
  }
  return result;
}

Picture Blurred(Picture plane, int radius, BlurForm form) {
  const int width = plane.width(), height = plane.height();
  // From the radius to a box: radius 12 gives 25 / 3 = 8. The loop then shrinks m until twice its
  // reach fits the height, so radius 7 on 8 rows goes from m = 5 down to 2.
  int m = (2 * radius + 1) / 3;
  while (m > 0 && 2 * HalfOf(m) > height) --m;
  // With three rows or fewer not even m = 1 fits, and the plane stays as it is.
  if (m == 0) return plane;
  const int half = HalfOf(m);
  // The columns are worked in strips, as wide a multiple of 128 as 16384 bytes allow for a ring of
  // 3m + 4 rows and 1536 more bytes: 768 columns at m = 1, 384 at m = 8.
  const int strip = 16384 / (128 * (3 * m + 4) + 1536) * 128;
  const bool sse = form == BlurForm::kSse, avx2 = form == BlurForm::kAvx2;

  const auto roundedInRow = [&](int x) {
    const int group = sse ? 4 : 8;
    // Groups are counted from the first sample that has a full kernel. A group that would run into
    // the right border is done sample by sample in double precision, as are both borders.
    const int start = x - (x - half) % group;
    return x >= half && start + group <= width - half && (avx2 || (sse && start < width - 15));
  };
  const auto roundedInColumn = [&](int x) {
    const int columns = std::min(strip, width - x / strip * strip);
    // SSE restarts its groups of 4 in each strip, and the columns near the end of a strip fall
    // back to double. AVX2 counts groups of 16 over the whole width. The plain form uses double
    // throughout.
    return sse ? x % strip / 4 * 4 < columns - 15 : avx2 && x / 16 * 16 < width - 15;
  };
  // AVX2 filters the columns first, the other two forms the rows. The order matters because the
  // first pass is truncated and capped at 255 before the second one reads it.
  for (const bool rows : {!avx2, avx2}) {
    for (int k = 0; k < (rows ? height : width); ++k) {
      Line line(rows ? width : height);
      for (int i = 0; i < std::ssize(line); ++i) line[i] = rows ? plane(i, k) : plane(k, i);
      line = BlurLine(line, m, [&](int i) { return rows ? roundedInRow(i) : roundedInColumn(k); });
      for (int i = 0; i < std::ssize(line); ++i) plane.Set(rows ? i : k, rows ? k : i, 0, line[i]);
    }
  }
  return plane;
}

// By the library, in place and in exactly the work area that the form asks for.
Picture BlurOf(Picture plane, int length, Tier tier) {
  // Allocates exactly the size that the library reports, so that use of more than this runs into
  // the guard.
  const GuardedBytes work(ZrqSharpenDriverBufSize(plane.width(), plane.height(), length));
  const Plane<uint8_t> samples = plane.AsPlane<uint8_t>();
  // Source and destination are the same samples. The caller's picture is untouched, since the
  // plane is a copy.
  ZrqSharpenPlane8Generic({samples, samples, plane.width(), plane.height()}, length,
                          {{}, tier, {reinterpret_cast<std::byte*>(work.data()), work.size()}});
  return plane;
}

Line RowOf(const Picture& picture, int y) {
  Line row(picture.width());
  for (int x = 0; x < picture.width(); ++x) row[x] = picture(x, y);
  return row;
}

// Flat bands, where the forms round differently, beside noise.
Picture Scene(uint32_t pixelType, int width, int height) {
  const Picture noise = Picture::Noise(pixelType, width, height);
  return Picture::Of(pixelType, width, height, [&](int x, int y, int c) {
    return x > 20 && x < 60 && y % 16 < 12 ? noise(x, y, c) : 200 - c;
  });
}

// Indexed by tier, so the order must follow that of Tier.
constexpr Tiered kForms{BlurForm::kPlain, BlurForm::kSse, BlurForm::kAvx2};

TEST(Blur, GivesTheWorkedValues) {
  ForEachTier([](Tier tier) {
    // At the corner, 255 becomes 252 in one pass and 252 × 7 / 7.06 gives 249 in the other. Beside
    // it the full sum of 8 over 7.88 raises values: 252 to 255 if the rows come last, but 255 is
    // capped first if they come first, and the columns then lower it to 252.
    const Picture white = BlurOf(Flat(ZR_PIXEL_MONO8, 8, 12, 255), 3, tier);
    EXPECT_EQ(RowOf(white, 0),
              (tier == Tier::kAvx2 ? Line{249, 255, 252, 252, 252, 252, 249, 255}
                                   : Line{249, 252, 252, 252, 252, 252, 249, 252}));
    EXPECT_EQ(RowOf(white, 2), (Line{252, 255, 255, 255, 255, 255, 252, 255}));
    const Picture grey = Flat(ZR_PIXEL_MONO8, 64, 40, 200);
    // Two truncations in double turn 200 into 199 and then 198, while single precision rounds back
    // to 200 twice.
    EXPECT_EQ(BlurOf(grey, 25, tier)(20, 20), tier == Tier::kPlain ? 198 : 200);
    EXPECT_EQ(RowOf(BlurOf(Flat(ZR_PIXEL_MONO8, 8, 8, 200), 7, tier), 4),
              (Line{198, 199, 200, 200, 200, 200, 199, 198}));

    const Picture noise = Picture::Noise(ZR_PIXEL_MONO8, 9, 8);
    // Length 1 is radius 0, which makes m = 0 and changes nothing. Length 0 stands for the default
    // length of 3.
    EXPECT_TRUE(Same(BlurOf(noise, 1, tier), noise));
    EXPECT_TRUE(Same(BlurOf(noise, 0, tier), BlurOf(noise, 3, tier)));
  });
}

TEST(Blur, EachFormEqualsItsConvolutionAtEveryRadius) {
  for (int radius = 1; radius <= kMaxRadius; ++radius) {
    // Two strips where the rounding shows; elsewhere also the narrowest plane.
    const bool rounds = radius == 12 || radius == 18 || radius == 21;
    for (const int width : {rounds ? 401 + radius : radius + 1, 70 + radius}) {
      // Both heights leave the kernel at full length: 2 × HalfOf(m) is at most 3m + 1, which is at
      // most 2 × radius + 2.
      const Picture plane = width > 60 ? Scene(ZR_PIXEL_MONO8, width, 2 * radius + 5)
                                       : Picture::Noise(ZR_PIXEL_MONO8, width, 2 * radius + 2);
      ForEachTier([&](Tier tier) {
        EXPECT_TRUE(Same(BlurOf(plane, 2 * radius + 1, tier), Blurred(plane, radius, kForms[tier])))
            << "radius " << radius;
      });
    }
  }
}

// The two amounts are percentages and differ, so a mix-up between brightening and darkening shows.
constexpr int kPos = 130, kNeg = 477, kThreshold = 1;

int Unsharp(const Picture& picture, int sample, int smoothed) {
  const int d = sample - smoothed;
  // The threshold is in 8-bit levels and grows with the depth, to 16 at 12 bits. A difference
  // equal to it still counts as too small.
  if (std::abs(d) <= kThreshold << (picture.bits() - 8)) return sample;
  // The division truncates towards zero: a sample of 100 over a blur of 110 changes by -10 × 477 /
  // 100 = -47 and gives 53.
  return std::clamp(sample + d * (d > 0 ? kPos : kNeg) / 100, 0, picture.max());
}

Picture ByBlur(const Picture& in, int radius, Tier tier) {
  std::vector<Picture> blurred;
  for (int c = 0; c < in.channels(); ++c) {
    blurred.push_back(
        Blurred(Channel(in, c), radius, tier == Tier::kPlain ? BlurForm::kPlain : BlurForm::kSse));
  }
  return Picture::Of(in.pixelType(), in.width(), in.height(), [&](int x, int y, int c) {
    // The first row of the region is passed through, although it does enter the blur of the rows
    // below.
    return y == 0 ? in(x, y, c) : Unsharp(in, in(x, y, c), blurred[c](x, y));
  });
}

Picture ByBoxMean(const Picture& in, int radius, int spacing) {
  // On a mosaic the spacing is 2, so the mean takes samples of the same colour and the untouched
  // margin doubles. Where the margin meets itself, as with radius 4 on 8 columns, the whole region
  // stays as it was.
  const int border = radius * spacing;
  return Picture::Of(in.pixelType(), in.width(), in.height(), [&](int x, int y, int) {
    if (std::min({x, y, in.width() - 1 - x, in.height() - 1 - y}) < border) return in(x, y);
    int sum = 0;
    for (int dy = -border; dy <= border; dy += spacing) {
      for (int dx = -border; dx <= border; dx += spacing) sum += in(x + dx, y + dy);
    }
    return Unsharp(in, in(x, y), sum / ((2 * radius + 1) * (2 * radius + 1)));
  });
}

void Configure(const Handle& handle, int radius, Region roi) {
  handle.Set("Radius", radius);
  handle.Set("PosAmount", kPos);
  handle.Set("NegAmount", kNeg);
  handle.Set("Threshold", kThreshold);
  SetRegion(handle, roi);
}

TEST(Sharpen, ComparesBytesWithTheirBlur) {
  const struct {
    Picture source;
    int radius;
    Region roi;
  } kCases[] = {
      {Picture::Noise(ZR_PIXEL_MONO8, 8, 8), 1, {0, 0, 8, 8}},
      {Scene(ZR_PIXEL_MONO8, 555, 31), 12, {3, 2, 549, 28}},
      {Picture::Noise(ZR_PIXEL_BGR8, 37, 21), 3, {5, 1, 31, 19}},
      // Too low for the kernel, and for any kernel.
      {Picture::Noise(ZR_PIXEL_RGB8, 8, 8), 7, {0, 0, 8, 8}},
      {Picture::Noise(ZR_PIXEL_MONO8, 8, 8), 2, {1, 1, 5, 3}},
      // The padded row is longer than the strips' scratch.
      {Picture::Noise(ZR_PIXEL_RGB8, 17001, 8), 1, {0, 0, 17001, 4}},
  };
  for (const auto& test : kCases) {
    const Handle handle(ZR_ISP_TYPE_SHARPEN, test.source.width(), test.source.height());
    Configure(handle, test.radius, test.roi);
    const auto expected = [&](Tier tier) {
      return WithRegion(test.source, test.roi,
                        [&](const Picture& in) { return ByBlur(in, test.radius, tier); });
    };
    // Two expectations serve all tiers and thread counts, so splitting the work among threads must
    // not change a sample.
    const Picture plain = expected(Tier::kPlain), vector = expected(Tier::kSse42);
    ForEachTierAndThreadCount(handle, [&](Tier tier) {
      ExpectTurns(handle, test.source, tier == Tier::kPlain ? plain : vector);
    });
  }
}

TEST(Sharpen, ComparesDeepSamplesAndMosaicsWithABoxMean) {
  const struct {
    Picture source;
    int radius, spacing;
    Region roi;
  } kCases[] = {
      {Picture::Noise(ZR_PIXEL_MONO10, 8, 8, 1100), 1, 1, {0, 0, 8, 8}},
      {Picture::Noise(ZR_PIXEL_MONO12, 41, 23, 200), 2, 1, {2, 1, 37, 20}},
      {Picture::Noise(ZR_PIXEL_MONO16, 59, 47), 21, 1, {0, 0, 59, 47}},
      {Picture::Noise(ZR_PIXEL_MONO16, 8, 20), 4, 1, {0, 0, 8, 20}},
      {Picture::Noise(ZR_PIXEL_BAYER_GB8, 35, 27), 1, 2, {1, 0, 33, 27}},
      {Picture::Noise(ZR_PIXEL_BAYER_RG12, 31, 29), 3, 2, {0, 0, 31, 29}},
      {Picture::Noise(ZR_PIXEL_BAYER_BG16, 8, 8), 4, 2, {0, 0, 8, 8}},
  };
  for (const auto& test : kCases) {
    // The handle is created for the size of the region, not of the picture: the picture may be
    // larger as long as the region fits.
    const Handle handle(ZR_ISP_TYPE_SHARPEN, test.roi.width, test.roi.height);
    Configure(handle, test.radius, test.roi);
    const Picture expected = WithRegion(test.source, test.roi, [&](const Picture& in) {
      return ByBoxMean(in, test.radius, test.spacing);
    });
    ForEachTierAndThreadCount(handle, [&](Tier) { ExpectTurns(handle, test.source, expected); });
  }
}

TEST(Sharpen, TakesThreePlanesAnd14Bits) {
  const EnhanceLibrary library(21, 13, kModuleSharpen);
  library.Set(kKeyPosAmount, kPos);
  library.Set(kKeyNegAmount, kNeg);
  library.Set(kKeyThreshold, kThreshold);
  const Region roi{2, 1, 17, 11};
  const Picture rgb = Picture::Noise(ZR_PIXEL_RGB8, 21, 13);
  // The result starts at 0, yet the comparison below wants the source's values outside the region,
  // so the library has to copy those as well.
  const PlanarPicture source(rgb), result(Flat(ZR_PIXEL_RGB8, 21, 13, 0));
  ASSERT_EQ(library.Process(kProcessSharpen, EnhanceIn{source.Describe(), roi},
                            EnhanceOut{result.Describe()}),
            kOk);
  EXPECT_TRUE(Same(result.Packed(), WithRegion(rgb, roi, [](const Picture& in) {
                     return ByBlur(in, 1, CurrentTier());
                   })));

  // A threshold of 1 is 64 levels here.
  Picture spots = Flat(ZR_PIXEL_MONO16, 12, 8, 0);
  // The mean of 3 × 3 samples is 72 / 9 = 8 for the first spot, and the difference of 64 is not
  // above the threshold. The second differs by 73 - 8 = 65 and gains 84. The third would reach
  // 21555 and is capped at 16383. The spots stand far enough apart that no window holds two of
  // them.
  spots.Set(2, 2, 0, 72), spots.Set(5, 2, 0, 73), spots.Set(9, 2, 0, 10000);
  ZRQ_IMAGE image = spots.Describe();
  // The descriptor is relabelled, since the samples sit in a 16-bit picture; the cap and the
  // threshold follow this format.
  image.format = kFormatMono14;
  ASSERT_EQ(library.Process(kProcessSharpen, EnhanceIn{image, {0, 0, 12, 8}}, EnhanceOut{image}),
            kOk);
  EXPECT_EQ(RowOf(spots, 2), (Line{0, 0, 72, 0, 0, 73 + 65 * kPos / 100, 0, 0, 0, 16383, 0, 0}));
}

// Besides returning the weights, the request leaves the kernel in the library, where a later
// kProcessSharpenMono finds it.
Line KernelOf(const EnhanceLibrary& library) {
  int16_t weights[kMaxKernelLength];
  ZRQISP_ENHANCE_KERNEL_OUT out{.pWeights = weights};
  EXPECT_EQ(library.Process(kProcessKernel, 0, out), kOk);
  EXPECT_EQ(out.nBytes, 2 * out.nLength);
  return Line(weights, weights + out.nLength);
}

TEST(GaussianSharpen, BuildsTheWorkedKernels) {
  const EnhanceLibrary library(8, 8, kModuleSharpen);
  EXPECT_EQ(library.Process(kProcessKernel, 0, ZRQISP_ENHANCE_KERNEL_OUT{}), kErrNullPointer);
  // Weights are fractions of 1024, truncated, so their sum can fall short of it. Here the
  // deviation is 0.8: 1024 × 0.522 gives 534 and 1024 × 0.239 gives 244.
  EXPECT_EQ(KernelOf(library), (Line{244, 534, 244}));
  library.Set(kKeySharpenSigma, 10);
  EXPECT_EQ(KernelOf(library), (Line{0, 1023, 0}));
  // The key is in hundredths, so 100 is a deviation of 1.0: 412.3, 250.1 and 55.8 are truncated to
  // 412, 250 and 55.
  library.Set(kKeySharpenSigma, 100);
  library.Set(kKeyRadius, 2);
  EXPECT_EQ(KernelOf(library), (Line{55, 250, 412, 250, 55}));
}

TEST(GaussianSharpen, UsesTheLastKernelInTheCurrentWindow) {
  const Region roi{1, 2, 21, 12};
  for (const uint32_t type : {ZR_PIXEL_MONO8, ZR_PIXEL_MONO12, ZR_PIXEL_MONO16}) {
    const EnhanceLibrary library(23, 15, kModuleSharpen, 3);
    const Picture source = Picture::Noise(type, 23, 15), result(type, 23, 15);
    EnhanceIn request{source.Describe(), roi};
    EnhanceOut out{{.plane = {result.data()}}};
    EXPECT_EQ(library.Process(kProcessSharpenMono, request, out), kErrNullPointer);
    // Without a kernel the request fails, but by then the source has been copied to the
    // destination, and the descriptor that came with nothing but a plane has its step filled in.
    // The step is 23 for 8 and 16 bits alike, so it counts samples.
    EXPECT_TRUE(Same(result, source));
    EXPECT_EQ(out.destination.step[0], 23);

    const Line kernel = KernelOf(library);
    // Changes the radius after the kernel was built and builds no new one. The three old weights
    // per side then meet a window and margin of radius 2.
    library.Set(kKeyRadius, 2);
    library.Set(kKeyNegAmount, kNeg);
    library.Set(kKeyThreshold, 9);
    const Picture expected = WithRegion(source, roi, [&](const Picture& in) {
      return Picture::Of(type, roi.width, roi.height, [&](int x, int y, int) {
        if (std::min({x, y, roi.width - 1 - x, roi.height - 1 - y}) < 2) return in(x, y);
        int64_t sum = 0;
        for (int i = 0; i < 9; ++i) {
          // The nine taps start at the window's corner, so they cover offsets -2 to 0 and are not
          // centred on the sample. The product is 64-bit because two weights of up to 10 bits meet
          // samples of 16.
          sum += int64_t{kernel[i % 3] * kernel[i / 3]} * in(x - 2 + i % 3, y - 2 + i / 3);
        }
        // Takes off the scale of both weights, 1024 × 1024 = 2^20.
        const int d = in(x, y) - static_cast<int>(sum >> 20);
        if (std::abs(d) <= 9 << (in.bits() - 8)) return in(x, y);
        // 41 / 4096 stands in for 1 / 100, and the shift rounds down: a difference of -20 at 477
        // gives -96, where a division by 100 would give -95. The 50 is the positive amount in
        // force when none is set.
        return std::clamp(in(x, y) + (d * 41 * (d > 0 ? 50 : kNeg) >> 12), 0, in.max());
      });
    });
    ForEachTier([&](Tier) {
      EXPECT_EQ(library.Process(kProcessSharpenMono, request, out), kOk);
      EXPECT_TRUE(Same(result, expected));
    });
  }
}

}  // namespace
}  // namespace zrisp::test
