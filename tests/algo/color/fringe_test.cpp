// The purple-fringing correction against a pixel-by-pixel computation.

#include <cfloat>

#include "tests/algo/color/colors.h"

namespace zrisp::test {
namespace {

// Recomputes two fringe corrections pixel by pixel and compares them with what the handle or the
// library returns. IsTreated decides from the green channel alone whether a pixel is at an edge,
// and DropSaturation and ChromaDenoise both leave the others as they are. InRegion cuts its region
// out before correcting it, so windows end or mirror at the region's border and never see the
// pixels around it. DropSaturation also takes the tier, because border windows and rounding depend
// on it.
constexpr int kThreshold = 330;  // Makes about half of noise an edge.

// Noise with a stripe without green, and one whose window means are 0 or 1.
Picture Scene(int width, int height) {
  const Picture noise = Picture::Noise(ZR_PIXEL_RGB8, width, height);
  return Picture::Of(ZR_PIXEL_RGB8, width, height, [&](int x, int y, int c) {
    // A 3 x 3 window centred on column 1 or 30 lies wholly in a stripe, so its green mean is
    // between 0 and 1.
    return c == 1 && x % 29 < 3 ? noise(x, y, c) % 2 : noise(x, y, c);
  });
}

int Mirrored(const Picture& picture, int x, int y, int c) {
  return picture(Reflect(x, picture.width()), Reflect(y, picture.height()), c);
}

bool IsTreated(const Picture& picture, int x, int y) {
  const auto isEdge = [&](int ex, int ey) {
    const auto g = [&](int dx, int dy) {
      // The centre is reflected before the offset is added, so a neighbour outside the picture
      // gets exactly the decision of the pixel it mirrors.
      return Mirrored(picture, Reflect(ex, picture.width()) + dx,
                      Reflect(ey, picture.height()) + dy, 1);
    };
    const int gx = g(1, -1) + 2 * g(1, 0) + g(1, 1) - g(-1, -1) - 2 * g(-1, 0) - g(-1, 1);
    const int gy = g(-1, 1) + 2 * g(0, 1) + g(1, 1) - g(-1, -1) - 2 * g(0, -1) - g(1, -1);
    // A vertical step of 83 in green gives gx = 4 * 83 = 332 and counts as an edge; a step of 82
    // gives 328 and does not.
    return std::abs(gx) + std::abs(gy) > kThreshold;
  };
  int edges = 0;
  for (int i = 0; i < 9; ++i) edges += isEdge(x + i % 3 - 1, y + i / 3 - 1);
  // A pixel that is no edge itself is still treated when at least six of the nine around it are.
  return isEdge(x, y) || edges > 5;
}

Picture DropSaturation(const Picture& source, int kernel, Tier tier) {
  // For odd kernels, kernel / 4 == 1 means 5 and 7.
  const bool cut = tier == Tier::kAvx2 ? kernel == 7 : tier == Tier::kSse42 && kernel / 4 == 1;
  const int r = kernel / 2, width = source.width(), height = source.height();
  return Picture::Of(ZR_PIXEL_RGB8, width, height, [&](int x, int y, int c) {
    const auto green = static_cast<float>(source(x, y, 1));
    // Zero green would make the ratio 0 and turn red and blue black, so such a pixel is passed
    // through.
    if (c == 1 || green == 0 || !IsTreated(source, x, y)) return source(x, y, c);
    int sum = 0, greenSum = 0, n = 0;
    for (int v = y - r; v <= y + r; ++v) {
      for (int u = x - r; u <= x + r; ++u) {
        // A cut window loses its outside pixels instead of mirroring them, and n shrinks with it:
        // 9 of 25 remain in a corner with kernel 5.
        if (cut && (u < 0 || u >= width || v < 0 || v >= height)) continue;
        sum += Mirrored(source, u, v, c), greenSum += Mirrored(source, u, v, 1), ++n;
      }
    }
    const bool side = x < r || x >= width - r;
    const auto mean = [&](int s) {
      // A cut window has two roundings: near the left and right borders the mean is a whole
      // number, elsewhere a product with the reciprocal. A sum of 100 over 12 pixels is 8 in the
      // first case and about 8.33 in the second.
      return !cut ? float(s) / float(n) : side ? float(s / n) : float(s) * (1 / float(n));
    };
    if (cut && (!side || tier == Tier::kAvx2)) {
      return int(std::min(mean(sum) * (green / (mean(greenSum) + FLT_EPSILON)), 255.f));
    }
    // The epsilon is added in double here and survives; in the float sum above it vanishes once
    // the mean reaches 2. It keeps the division finite when a whole-number green mean is 0.
    const auto ratio = float(green / (double{mean(greenSum)} + FLT_EPSILON));
    return int(std::min(double{mean(sum)} * ratio, 255.));
  });
}

TEST(Fringes, DropSaturationHasEachTiersWindowsAndRounding) {
  // The handle has the size of the largest case and then takes the smaller ones. Several pictures
  // are just as wide or high as their kernel, so nearly all windows cross a border.
  const Handle handle(ZR_ISP_TYPE_PURPLE_FRINGING, 70, 26);
  handle.Set("EdgeThreshold", kThreshold);
  const std::array<int, 3> kCases[] = {{3, 4, 4},   {5, 5, 5},  {5, 70, 26}, {7, 7, 7},
                                       {7, 53, 26}, {9, 33, 9}, {19, 21, 19}};
  ForEachTierAndThreadCount(handle, [&](Tier tier) {
    for (const auto& [kernel, width, height] : kCases) {
      handle.Set("KernelSize", kernel);
      const Picture source = Scene(width, height);
      EXPECT_TRUE(TurnsEitherWay(handle, source, DropSaturation(source, kernel, tier)))
          << kernel << ", " << width << " x " << height;
    }
  });
}

TEST(Fringes, TheLargestKernelKeepsGreyWithinALevel) {
  const auto bars = [](int x, int, int) { return x / 4 % 2 ? 255 : 150; };
  const Picture source = Picture::Of(ZR_PIXEL_BGR8, 101, 101, bars);
  const Handle handle(ZR_ISP_TYPE_PURPLE_FRINGING, 101, 101);
  handle.Set("KernelSize", 101);
  Picture result = source;
  ASSERT_EQ(handle.Process(source, result), ZR_ISP_OK);
  // Equal channels have equal means, so the ratio should restore the grey; rounding before the cut
  // to an integer can cost one level.
  for (int x = 0; x < 101; ++x) EXPECT_NEAR(result(x, x, 0), source(x, x, 0), 1) << x;
}

// Leaves at least two untouched pixels on each side of a 40 x 13 picture.
constexpr ZRQ_COLOR_ROI kRoi{3, 2, 35, 9};

// The picture with its region replaced by correct(region).
template <class Correct>
Picture InRegion(const Picture& source, const Correct& correct) {
  const Picture region =
      correct(Picture::Of(ZR_PIXEL_RGB8, kRoi.width, kRoi.height,
                          [&](int x, int y, int c) { return source(x + kRoi.x, y + kRoi.y, c); }));
  Picture result = source;
  for (int y = 0; y < kRoi.height; ++y) {
    for (int i = 0; i < 3 * kRoi.width; ++i) {
      result.Set(kRoi.x + i / 3, kRoi.y + y, i % 3, region(i / 3, y, i % 3));
    }
  }
  return result;
}

TEST(Fringes, ARegionIsCorrectedLikeAWholeImage) {
  const Handle handle(ZR_ISP_TYPE_PURPLE_FRINGING, 40, 13);
  handle.Set("EdgeThreshold", kThreshold);
  handle.Set("ROIRect", ParamValueIntArray{4, {kRoi.x, kRoi.y, kRoi.width, kRoi.height}});
  const Picture source = Scene(40, 13);
  // The handle gets no KernelSize, so 5 is its default. The test runs in one tier only, and the
  // expected picture has to follow that one.
  const auto drop = [](const Picture& region) { return DropSaturation(region, 5, CurrentTier()); };
  EXPECT_TRUE(TurnsEitherWay(handle, source, InRegion(source, drop)));
}

// Later windows see corrected pixels, except in the mirrored border.
Picture ChromaDenoise(const Picture& source) {
  Picture result = source;
  for (int y = 0; y < source.height(); ++y) {
    for (int x = 0; x < source.width(); ++x) {
      // Green is never written, so edges and green terms can be read from the source even after
      // earlier pixels have changed.
      if (!IsTreated(source, x, y)) continue;
      for (const int c : {0, 2}) {
        std::vector<int> differences;
        for (int i = 0; i < 25; ++i) {
          const int u = x + i % 5 - 2, v = y + i / 5 - 2;
          const bool inside = u >= 0 && u < source.width() && v >= 0 && v < source.height();
          differences.push_back(Mirrored(inside ? result : source, u, v, c) -
                                Mirrored(source, u, v, 1));
        }
        std::ranges::sort(differences);
        // Entry 12 is the median of the 25 sorted differences. With green at 100, a median of 40
        // gives 140 and one of 200 is clamped to 255.
        result.Set(x, y, c, std::clamp(source(x, y, 1) + differences[12], 0, 255));
      }
    }
  }
  return result;
}

TEST(Fringes, TheLibraryAlsoDenoisesChromaAndTakesPlanes) {
  const ColorLibrary library(40, 13, kModuleFringe, 3);
  library.Set(kKeyMethodType, kChromaDenoise);
  library.Set(kKeyEdgeThreshold, kThreshold);
  const Picture scene = Scene(40, 13);
  const Picture source = Stacked(scene);
  const Picture result(ZR_PIXEL_MONO8, 40, 3 * 13);
  // The scene is RGB but is described as BGR; this does no harm because channels 0 and 2 are
  // treated alike.
  const ZRQISP_COLOR_FRINGE_PROC_IN in{DescribeStacked(source, kFormatBgr8Planar), kRoi};
  // The destination goes in with format 0, and the library has to fill in that of the source.
  ZRQISP_COLOR_FRINGE_PROC_OUT out{DescribeStacked(result, 0)};
  ASSERT_EQ(library.Process(kProcessFringe, ZRQISP_COLOR_FRINGE_PROC_IN{in}, out), kOk);
  EXPECT_EQ(out.destination.format, kFormatBgr8Planar);
  EXPECT_TRUE(Same(result, Stacked(InRegion(scene, ChromaDenoise))));
}

}  // namespace
}  // namespace zrisp::test
