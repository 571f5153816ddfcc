// CFA_NH pixel by pixel and plane by plane, with nothing of the library's code. The methods that
// share its steps check theirs with these as well.

#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "tests/algo/cfa/mosaics.h"

namespace zrisp::test {

// Computes the expected picture from plain formulas, with rounding that follows the tier under
// test. For finds the column where a row's dividing part ends; Demosaic then mirrors the mosaic,
// estimates green, has Smoothed prepare both planes, and returns a function that runs Colors for
// one pixel. Columns before bodyEnd divide by the actual sum of the weights, while the rest use
// weights in 32nds, so equal input can give different results on either side. The shifts need a
// depth of at least 8 bits.
struct NhReference {
  static NhReference For(zrq::Tier tier, int width, int bits) {
    // At 8 bits and a width of 33, SSE4.2 gets 20 & ~15 = 16 and AVX2 gets 4 & ~31 = 0. A narrow
    // picture gives a negative end, and so no dividing columns.
    const int sse42 = bits == 8 ? (width - 13) & ~15 : (width - 5) & ~7;
    const int avx2 = bits == 8 ? (width - 29) & ~31 : (width - 13) & ~15;
    return {bits, zrq::Tiered{0, sse42, avx2}[tier], tier == zrq::Tier::kSse42};
  }

  int Clamp(int value) const { return std::clamp(value, 0, (1 << bits) - 1); }

  static int Weight(int level, int other) {
    const int i = std::clamp(level, 1, 32), j = std::clamp(other, 1, 32);
    // The side with the lower level weighs more: 1 against 3 gives 24 of 32. The clamps keep the
    // result within 1 to 31, so neither side drops out.
    return static_cast<int>(32.0 * j / (i + j) + 0.5);
  }

  static int Choose(int gradientA, int a, int gradientB, int b) {
    return gradientA < gradientB ? a : gradientB < gradientA ? b : (a + b) >> 1;
  }

  // Along (dx, dy), which is (1, 0) or (0, 1).
  int GreenGradient(const Padded& p, int x, int y, int dx, int dy) const {
    int sum = 0;
    // The line through the pixel is listed twice and so counts double.
    for (const int line : {-1, 0, 0, 1}) {
      const auto at = [&](int i) { return p(x + i * dx + line * dy, y + i * dy + line * dx); };
      sum += abs(at(-1) - at(1)) +
             (abs(at(0) - at(-2)) + abs(at(0) - at(2)) + abs(at(-2) + at(2) - 2 * at(0))) / 4;
    }
    // Puts all depths on one coarse scale, shifting by 3 at 8 bits and by 7 at 12, so that small
    // differences end as ties.
    return sum >> (bits - 5);
  }

  int GreenAlong(const Padded& p, int x, int y, int dx, int dy, bool withRatio) const {
    const auto at = [&](int i) { return p(x + i * dx, y + i * dy); };
    const int c = at(0), sum = at(-1) + at(1);
    const int guess = Clamp((2 * c - at(-2) + 2 * sum - at(2)) >> 2);
    int e[2], q[2];
    for (const int side : {0, 1}) {
      const int near = at(2 * side - 1), far = at(4 * side - 2);
      q[side] = (abs(c - far) + abs(guess - near) + (1 << (bits - 5))) >> (bits - 4);
      // At 16 bits the product can reach 65535 × 65535, too much for int. The 1 added to the
      // divisor below rules out a division by zero.
      const int64_t product = int64_t{near} * c;
      const int divisor = Clamp((c + far) / 2) + 1;
      const int ratio =
          2 * (x < bodyEnd
                   ? static_cast<int>(static_cast<float>(product) / static_cast<float>(divisor))
                   : static_cast<int>(product / divisor));
      // e, ratio and sum are all twice a green value and so compare directly; the ratio replaces e
      // when it is strictly closer to the neighbours' sum.
      e[side] = 2 * near - far + c;
      if (withRatio && abs(ratio - sum) < abs(e[side] - sum)) e[side] = ratio;
    }
    const int i = std::max(q[0], 1), j = std::max(q[1], 1), w = Weight(q[0], q[1]);
    if (x >= bodyEnd) return Clamp((e[0] * w + e[1] * (32 - w) + 32) >> 6);
    // With q of 1 and 2 and e of 300 and 0, this gives 603 / 6, cut to 100; the line above, with w
    // = 21, gives 6332 >> 6 = 98.
    return Clamp(static_cast<int>(static_cast<float>(e[0] * j + e[1] * i + i + j) /
                                  static_cast<float>(2 * (i + j))));
  }

  int Green(const Padded& p, Cell cell, int x, int y, bool withRatio) const {
    if (cell.At(x, y) == kGreen) return p(x, y);
    const bool bayer = cell.At(x + 1, y) == kGreen;
    const int diagonals = p(x - 1, y - 1) + p(x + 1, y - 1) + p(x - 1, y + 1) + p(x + 1, y + 1);
    return Choose(GreenGradient(p, x, y, 1, 0),
                  bayer ? GreenAlong(p, x, y, 1, 0, withRatio) : diagonals / 4,
                  GreenGradient(p, x, y, 0, 1), GreenAlong(p, x, y, 0, 1, bayer && withRatio));
  }

  // From the neighbours at plus and minus (dx, dy); not clamped.
  int Pair(const Padded& p, const Padded& g, int centre, int x, int y, int dx, int dy) const {
    const int ga = g(x - dx, y - dy), gb = g(x + dx, y + dy);
    const int ea = p(x - dx, y - dy) + centre - ga, eb = p(x + dx, y + dy) + centre - gb;
    const int qa = ((abs(centre - ga) >> (bits - 8)) + 4) >> 3;
    const int qb = ((abs(centre - gb) >> (bits - 8)) + 4) >> 3;
    const int i = std::max(qa, 1), j = std::max(qb, 1), w = Weight(qa, qb);
    if (x >= bodyEnd) return (ea * w + eb * (32 - w) + 16) >> 5;
    const int sum = ea * j + eb * i + (i + j) / 2;
    // Half the divisor is already in sum, so rounding to nearest can go one higher: 32 / 3 gives
    // 11 with toNearest and 10 without.
    return toNearest ? static_cast<int>(std::nearbyint(1.0 * sum / (i + j))) : sum / (i + j);
  }

  int Diagonal(const Padded& p, const Padded& g, int x, int y) const {
    const int c = g(x, y);
    int gradient[2], value[2];
    for (const int i : {0, 1}) {
      const int dx = 1 - 2 * i, ga = g(x - dx, y - 1), gb = g(x + dx, y + 1);
      gradient[i] = (abs(p(x - dx, y - 1) - p(x + dx, y + 1)) +
                     (abs(ga - c) + abs(gb - c) + abs(ga + gb - 2 * c)) / 2) >>
                    (bits - 7);
      value[i] = Pair(p, g, c, x, y, dx, 1);
      // This shows in a tie: at 10 bits, -20 and 100 average 50 after the clamp, but 40 without
      // it.
      if (bits > 8 && x < bodyEnd) value[i] = Clamp(value[i]);
    }
    return Clamp(Choose(gradient[0], value[0], gradient[1], value[1]));
  }

  // `centre` is the green that the pairs across and down start from.
  Rgb Colors(const Padded& p, const Padded& g, int centre, Cell cell, int x, int y) const {
    Rgb rgb{0, g(x, y), 0};
    for (const Color color : {kRed, kBlue}) {
      rgb[color] = cell.At(x, y) == color       ? p(x, y)
                   : cell.At(x + 1, y) == color ? Clamp(Pair(p, g, centre, x, y, 1, 0))
                   : cell.At(x, y + 1) == color ? Clamp(Pair(p, g, centre, x, y, 0, 1))
                                                : Diagonal(p, g, x, y);
    }
    return rgb;
  }

  // The mosaic and green as the chroma step gets them.
  std::pair<Padded, Padded> Smoothed(const Padded& raw, const Padded& green, int width, int height,
                                     bool smooth) const {
    const Padded g(width, height, [&](int x, int y) {
      // Nothing lies beyond the outermost border, so its own row or column is used again; an index
      // of -3 would land in another row.
      const int left = std::max(x - 1, -Padded::kBorder), up = std::max(y - 1, -Padded::kBorder);
      return smooth ? (green(left, up) + green(x, up) + green(left, y) + green(x, y)) / 4
                    : green(x, y);
    });
    const Padded p(width, height,
                   [&](int x, int y) { return Clamp(raw(x, y) + g(x, y) - green(x, y)); });
    return {p, g};
  }

  // The whole method, as a function (x, y) that gives a pixel's colours.
  auto Demosaic(const Picture& source, Cell cell, bool smooth) const {
    const int width = source.width(), height = source.height();
    const Padded raw =
        Padded::Mirroring(width, height, [&](int x, int y) { return Clamp(source(x, y)); });
    // Green is estimated for real pixels and then mirrored, not estimated anew in the border.
    const Padded green = Padded::Mirroring(
        width, height, [&](int x, int y) { return Green(raw, cell, x, y, true); });
    const auto [p, g] = Smoothed(raw, green, width, height, smooth);
    // The planes and this object are copied into the function, because it outlives the local
    // planes.
    return [*this, p = p, g = g, cell](int x, int y) { return Colors(p, g, g(x, y), cell, x, y); };
  }

  int bits;
  int bodyEnd;  // The columns before it divide.
  bool toNearest;
};

}  // namespace zrisp::test
