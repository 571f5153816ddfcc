// CFA_H against its definition pixel by pixel, and its ties against values worked by hand.

#include <utility>

#include "tests/algo/cfa/mosaics.h"

namespace zrisp::test {
namespace {

using namespace zrq::cfa;
using zrq::Tier;

// Recomputes Hamilton-Adams demosaicing one pixel at a time and requires the library's output to
// match it exactly. Reference estimates green for the whole picture and a border of two, smooths
// it if asked, shifts the mosaic by the same change, and then derives red and blue from those
// planes. One test goes through the module's handle, one through the library with its own
// patterns, and the last pins down a single tie.
constexpr std::pair<int, int> kSizes[] = {{4, 4}, {5, 7}, {9, 9}, {16, 4}, {33, 10}, {67, 27}};
constexpr int kMaxWidth = 67, kMaxHeight = 27;

int Choose(int gradientA, int gradientB, int a, int b, int tie) {
  return gradientA < gradientB ? a : gradientB < gradientA ? b : tie;
}

struct Reference {
  int Clamp(int value) const { return std::clamp(value, 0, max); }
  bool IsBayer() const { return cell.At(0, 0) != cell.At(1, 0) && cell.At(0, 1) != cell.At(1, 1); }

  // Reflected as often as it takes.
  int Source(int x, int y) const {
    // Reflection does not repeat the edge: -1 gives 1. One pass may not do: green at -2 in a width
    // of 4 reads -4, which becomes 4 and then 2. The size must be at least 2, or the loop would
    // not end.
    const auto fold = [](int i, int size) {
      while (i < 0 || i >= size) i = i < 0 ? -i : 2 * size - 2 - i;
      return i;
    };
    return mosaic(fold(x, mosaic.width()), fold(y, mosaic.height()));
  }

  int Green(int x, int y) const {
    const auto s = [&](int dx, int dy) { return Source(x + dx, y + dy); };
    if (cell.At(x, y) == kGreen) return s(0, 0);
    const int lapH = 2 * s(0, 0) - s(-2, 0) - s(2, 0), lapV = 2 * s(0, 0) - s(0, -2) - s(0, 2);
    const int dH = std::abs(s(-1, 0) - s(1, 0)) + std::abs(lapH);
    const int dV = std::abs(s(0, -1) - s(0, 1)) + std::abs(lapV);
    const int h = 2 * (s(-1, 0) + s(1, 0)) + lapH + 2, v = 2 * (s(0, -1) + s(0, 1)) + lapV + 2;
    if (IsBayer()) {
      return Clamp(
          Choose(dH, dV, h >> 2, v >> 2, inFrame ? ((h >> 1) + (v >> 1)) >> 2 : (h + v) >> 3));
    }
    // In the layouts that are not Bayer, a red or blue has green above, below and at its corners
    // but not beside it, so the corners serve as the horizontal estimate.
    const int diagonals = (s(-1, -1) + s(1, -1) + s(-1, 1) + s(1, 1)) / 4,
              down = std::max(v, 0) / 4;
    return Clamp(Choose(dH, dV, diagonals, down, (diagonals + down) / 2));
  }

  Rgb Colors(const Padded& m, const Padded& g, int x, int y) const {
    if (inFrame && InFilledBorder(mosaic, x, y)) return CellColors(mosaic, cell, x, y);
    // PatchyMosaic's white can exceed max, and without smoothing m still holds it raw. Bayer
    // layouts limit it here; the others carry it on to the limit in Conversion::Output.
    const int own = IsBayer() ? Clamp(m(x, y)) : m(x, y);
    Rgb rgb{-1, IsBayer() && cell.At(x, y) == kGreen ? own : g(x, y), -1};
    if (cell.At(x, y) != kGreen) rgb[cell.At(x, y)] = own;

    // Half of the first value is the neighbours' mean, corrected by how far green here departs
    // from green at their places. The second is the slope that Choose compares.
    const auto line = [&](int dx, int dy) {
      const int curvature = 2 * rgb[kGreen] - g(x - dx, y - dy) - g(x + dx, y + dy);
      const int a = m(x - dx, y - dy), b = m(x + dx, y + dy);
      return std::pair{a + b + curvature + 1, std::abs(a - b) + std::abs(curvature)};
    };
    // A colour is taken just while it is still -1, so the order of the offers matters. A Bayer red
    // refuses green twice and then takes blue from the diagonals; a Bayer green is filled from its
    // row and column and refuses the diagonal.
    const auto offer = [&](int dx, int dy, int value) {
      int& color = rgb[cell.At(x + dx, y + dy)];
      if (color < 0) color = Clamp(value);
    };
    offer(1, 0, line(1, 0).first >> 1);
    offer(0, 1, line(0, 1).first >> 1);
    const auto [falling, d1] = line(1, 1);
    const auto [rising, d2] = line(-1, 1);
    const int e1 = std::max(falling, 0) / 2, e2 = std::max(rising, 0) / 2;
    offer(1, 1, Choose(d1, d2, e1, e2, IsBayer() ? (falling + rising) >> 2 : (e1 + e2) / 2));
    return rgb;
  }

  Picture Output(const Conversion& to, bool smooth) const {
    const int width = mosaic.width(), height = mosaic.height();
    const Padded green(width, height, [&](int x, int y) { return Green(x, y); });
    const Padded g(width, height, [&](int x, int y) {
      // The mean reads one column to the left and one row up, which green does not have at -2, so
      // the outermost border stays unsmoothed.
      if (!smooth || x < -1 || y < -1) return green(x, y);
      return (green(x - 1, y - 1) + green(x, y - 1) + green(x - 1, y) + green(x, y)) / 4;
    });
    const Padded m(width, height, [&](int x, int y) {
      return smooth ? Clamp(Source(x, y) + g(x, y) - green(x, y)) : Source(x, y);
    });
    return to.Output(width, height, [&](int x, int y) { return Colors(m, g, x, y); });
  }

  const Picture& mosaic;
  Cell cell;
  int max;
  bool inFrame = false;
};

TEST(HamiltonAdams, FollowsItsDefinition) {
  const Handle handle(ZR_ISP_TYPE_CFA, kMaxWidth, kMaxHeight);
  handle.Set("Method", kMethodHamiltonAdams);
  ForEachTierAndThreadCount(handle, [&](Tier tier) {
    for (const Conversion& to : kConversions) {
      handle.Set("DstPixelType", to.output);
      // In this case ties are rounded differently and a margin of four pixels is copied from the 2
      // × 2 cells.
      const bool inFrame = tier == Tier::kSse42 && GetBitDepth(to.outputType()) == 8;
      for (const auto& [width, height] : kSizes) {
        const Picture mosaic = PatchyMosaic(to.sourceType, to.bits(), width, height);
        for (const int filter : {0, 1}) {
          handle.Set("FilterType", filter);
          ASSERT_TRUE(handle.Turns(
              mosaic, Reference{mosaic, to.cell(), to.max(), inFrame}.Output(to, filter)))
              << to.bits() << " bits to output " << to.output << ", filter " << filter;
        }
      }
    }
  });
}

TEST(HamiltonAdams, ServesTheSecondGeometry) {
  const CfaLibrary library(kMaxWidth, kMaxHeight, kModuleDemosaic, 2);
  library.Set(kKeyMethod, kMethodHamiltonAdams);
  const struct {
    uint32_t pattern, dataType;
    int bits, filter;
    Conversion to;
  } kCases[] = {{kPatternRbgg, kData8ToRgb8, 8, 1, {ZR_PIXEL_BAYER_RG8, 0}},
                {kPatternBrgg, kData10ToRgb8 + kDataBlueFirst, 10, 0, {ZR_PIXEL_BAYER_RG10, 4}},
                {kPatternGgrb, kData14ToRgb16, 14, 0, {ZR_PIXEL_BAYER_RG16, 2}},
                {kPatternGgbr, kData12ToRgb16, 12, 1, {ZR_PIXEL_BAYER_RG12, 2}}};
  ForEachTier([&](Tier) {
    for (const auto& [pattern, dataType, bits, filter, to] : kCases) {
      library.Set(kKeyPattern, pattern);
      library.Set(kKeyDataType, dataType);
      library.Set(kKeyFilterType, filter);
      for (const auto& [width, height] : kSizes) {
        const Picture mosaic = PatchyMosaic(to.sourceType, bits, width, height);
        Picture output(to.outputType(), width, height);
        ASSERT_EQ(Demosaic(library, mosaic, output), zrq::kOk);
        // Colours come from the pattern and the limit from bits, as the 14-bit case travels in a
        // 16-bit type. inFrame stays false here on all tiers.
        const Reference reference{mosaic, kPatternCells[pattern], (1 << bits) - 1};
        ASSERT_TRUE(Same(output, reference.Output(to, filter))) << "pattern " << pattern;
      }
    }
  });
}

TEST(HamiltonAdams, HalvesBeforeItAddsATieOnlyWithSse42) {
  // Both gradients are 1, and the estimates 3 and 5.
  Picture mosaic = Picture::Noise(ZR_PIXEL_BAYER_RG8, 9, 9, 0);
  // In 9 × 9, (4, 4) is the one pixel outside the margin of four. There lapH = 2 - 0 - 1 = 1 and
  // lapV = 2 - 0 - 3 = -1, hence h = 0 + 1 + 2 and v = 4 - 1 + 2.
  for (const auto [x, y, value] :
       {std::array{4, 4, 1}, {6, 4, 1}, {4, 6, 3}, {4, 3, 1}, {4, 5, 1}}) {
    mosaic.Set(x, y, 0, value);
  }
  const Handle handle(ZR_ISP_TYPE_CFA, 9, 9);
  handle.Set("Method", kMethodHamiltonAdams);
  handle.Set("FilterType", 0);
  ForEachTier([&](Tier tier) {
    Picture output(ZR_PIXEL_RGB8, 9, 9);
    ASSERT_EQ(handle.Process(mosaic, output), ZR_ISP_OK);
    // Halved first, 1 + 2 = 3 and 3 >> 2 = 0; added first, 8 >> 3 = 1.
    EXPECT_EQ(output(4, 4, kGreen), tier == Tier::kSse42 ? 0 : 1);
  });
}

}  // namespace
}  // namespace zrisp::test
