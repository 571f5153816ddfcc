// AMaZE site by site, with nothing of the library's code: every tile starts from planes of zeros,
// and every tier's formulas are written out in its own precision and order.

#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "tests/algo/cfa/nh_reference.h"

namespace zrisp::test {

// Computes green for one tile of a colour mosaic, following the chosen tier down to its rounding.
// The constructor does all the work on shared planes: Load scales samples and measures gradients,
// the estimates give green minus colour along both axes, and Weigh turns their spread into the
// weight of the vertical one. Test and Vote mark areas where the axes disagree more than the
// gradients, and the weight is computed afresh there. Finish mixes the differences into green_,
// which Green reads. The order is fixed, because later steps read planes that earlier ones filled.
class AmazeTile {
 public:
  // sample(x, y) is also asked for columns beyond the tile.
  template <class Function>
  AmazeTile(zrq::Tier tier, Cell cell, int width, int height, int max, const Function& sample)
      : sse_(tier == zrq::Tier::kSse42),
        avx_(tier == zrq::Tier::kAvx2),
        cell_(cell),
        w_(width),
        h_(height),
        max_(max) {
    Load(sample);
    if (sse_) {
      EstimateSse();
      LimitSse();
    } else {
      // Across comes first: the pass down also fills gap_, for which it needs the difference
      // across.
      for (const int axis : {0, 1}) avx_ ? Estimate<float>(axis) : Estimate<double>(axis);
    }
    Weigh();
    Test();
    Vote();
    avx_ ? FinishAvx() : Finish();
  }

  int Green(int x, int y) const {
    const float green = IsGreen(x, y) ? m_(x, y) : green_(x, y);
    // The AVX tier scales whole blocks of 32 in float and the rest in double. With 160 columns the
    // blocks hold 144 / 32 * 32 = 128, so columns 8 to 135 are scaled in float.
    const bool inBlock = avx_ && x - 8 < (w_ - 16) / 32 * 32;
    const double scaled = inBlock ? green * static_cast<float>(max_) : double{green} * max_;
    return std::clamp(static_cast<int>(scaled), 0, max_);
  }

 private:
  struct Floats {
    float& operator()(int x, int y) { return values[y * step + x]; }
    float operator()(int x, int y) const { return values[y * step + x]; }

    int step;
    std::vector<float> values;
  };

  // With room for the blocks and windows that reach beyond the tile.
  Floats Zeros() const { return {w_ + 42, std::vector<float>((w_ + 42) * (h_ + 2))}; }

  static constexpr float kE = 1e-5f, kE2 = 1e-10f;
  // In the order in which Blur takes them: the site itself, then squared distances 2, 4 and 8.
  // kQuincunx follows the same order, while kGradient goes with the six distances listed in Test.
  static constexpr float kOdd[] = {0.14659728f, 0.103592716f, 0.073203616f, 0.036554355f};
  static constexpr float kGradient[] = {0.03692206f,  0.03103756f,  0.02609091f,
                                        0.018437097f, 0.015498661f, 0.009206597f};
  static constexpr float kQuincunx[] = {0.169917f, 0.108947f, 0.069855f, 0.0287182f};

  static auto Sq(auto v) { return v * v; }
  static int Ceil(int value, int block) { return (value + block - 1) / block * block; }
  static float Between(float v, float a, float b) {
    return std::max(std::min(v, std::max(a, b)), std::min(a, b));
  }
  bool IsGreen(int x, int y) const { return cell_.At(x, y) == kGreen; }

  // Axis 0 runs across and axis 1 down.
  template <class N = float>
  static auto Line(const Floats& plane, int x, int y, int axis) {
    return [&plane, x, y, axis](int i) -> N { return plane(x + i * (1 - axis), y + i * axis); };
  }

  // Over the sites at one squared distance, row by row.
  template <class N>
  static N Ring(const Floats& plane, int x, int y, int distance) {
    N sum = 0;
    for (int dy = -2; dy <= 2; ++dy) {
      for (int dx = -2; dx <= 2; ++dx) {
        // Squared distance 1 means the four direct neighbours, 2 the diagonals, 4 two steps along
        // an axis, 5 the knight's moves and 8 the far corners. The running sum fixes the order of
        // rounding.
        if (dx * dx + dy * dy == distance) sum += plane(x + dx, y + dy);
      }
    }
    return sum;
  }

  static float Corners(const Floats& p, int x, int y, int d) {
    return (p(x - d, y - d) + p(x + d, y - d)) + (p(x - d, y + d) + p(x + d, y + d));
  }

  static void ForAll(int left, int top, int right, int bottom, const auto& step) {
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) step(x, y);
    }
  }

  void ForColors(int left, int top, int right, int bottom, const auto& step) const {
    ForAll(left, top, right, bottom, [&](int x, int y) {
      if (!IsGreen(x, y)) step(x, y);
    });
  }

  void Load(const auto& sample) {
    const float max = static_cast<float>(max_), inv = 1 / max;
    // The AVX tier multiplies by the reciprocal where the others divide, which can differ in the
    // last bit. It also fills whole blocks of 32, hence the columns beyond the tile.
    ForAll(0, 0, avx_ ? Ceil(w_, 32) : w_, h_,
           [&](int x, int y) { m_(x, y) = avx_ ? sample(x, y) * inv : sample(x, y) / max; });
    ForAll(2, 2, avx_ ? Ceil(w_, 32) + 2 : w_ - 2, h_ - 2, [&](int x, int y) {
      float central[2];
      for (const int axis : {0, 1}) {
        const auto m = Line(m_, x, y, axis);
        const auto p = [&](int i) { return sample(x + i * (1 - axis), y + i * axis); };
        const float a = std::abs(m(2) - m(0)), b = std::abs(m(0) - m(-2));
        const float d = central[axis] = avx_ ? abs(p(1) - p(-1)) * inv : std::abs(m(1) - m(-1));
        // AVX adds whole-number differences and scales once; the others add differences of samples
        // already scaled. kE keeps the gradient above zero, since it later serves in divisors.
        grad_[axis](x, y) =
            avx_   ? (abs(p(1) - p(-1)) + abs(p(0) - p(-2)) + abs(p(2) - p(0))) * inv + kE
            : sse_ ? a + b + d + kE
                   : double{a} + kE + b + d;
      }
      squares_(x, y) = avx_ || sse_ ? Sq(central[0]) + Sq(central[1])
                                    : Sq(double{central[0]}) + Sq(double{central[1]});
    });
  }

  template <class N>
  float Slope(int x, int y, int axis, int side) const {
    const auto m = Line<N>(m_, x, y, axis);
    // The neighbour, corrected by half the change in the centre's own colour: for 0.4 between a
    // centre of 0.5 and 0.3 beyond it, 0.4 + 0.5 * (0.5 - 0.3) = 0.5.
    return m(side) + N(0.5) * (m(0) - m(2 * side));
  }

  template <class N>
  float Ratio(int x, int y, int axis, int side) const {
    const auto m = Line<N>(m_, x, y, axis), g = Line<N>(grad_[axis], x, y, axis);
    return m(side) * (g(2 * side) + g(0)) / (g(2 * side) * (kE + m(0)) + g(0) * (kE + m(2 * side)));
  }

  template <class N>
  float SideWeight(int x, int y, int axis) const {
    const auto g = Line<N>(grad_[axis], x, y, axis);
    // The weight of the side after the site grows with the gradient before it: 0.3 before and 0.1
    // after give 0.75.
    return g(-1) / (g(1) + g(-1));
  }

  template <class N>
  void Estimate(int axis) {
    // AVX works in blocks, 8 wide for axis 0 and 16 for axis 1, and in pairs of rows, so an odd
    // last row is dropped. With w_ = 156 the right bounds are 156 and 164.
    const int right = avx_ ? 4 + Ceil(w_ - 8, axis ? 16 : 8) : w_ - 4;
    ForAll(4, 4, right, (avx_ ? h_ & ~1 : h_) - 4, [&](int x, int y) {
      const auto m = Line<N>(m_, x, y, axis);
      N e[2];
      for (const int i : {0, 1}) {
        const float ratio = IsGreen(x, y) ? 0 : Ratio<N>(x, y, axis, 2 * i - 1);
        e[i] = ratio > 0.25f && ratio < 0.75f ? ratio * m_(x, y) : Slope<N>(x, y, axis, 2 * i - 1);
      }
      spread_[axis](x, y) = Sq(e[0] - e[1]);
      if (IsGreen(x, y)) return;
      const N side = side_[axis](x, y) = SideWeight<N>(x, y, axis);
      const N g = static_cast<float>(e[1] * side + (1 - side) * e[0]);
      N d = static_cast<float>(g - m(0));
      const N limit = Between(g, m(-1), m(1)) - m_(x, y);
      const N w = static_cast<float>(1 + 3 * d / (avx_ ? m(0) + g + kE : kE + g + m(0)));
      // A green below the centre is drawn towards the limit. For m(0) = 0.6 and g = 0.5, d is -0.1
      // and w = 1 - 0.3 / 1.1 = 0.73, so 73 percent of d stays. For 0.8 and 0.2 the sum 1.0 - 1.8
      // is negative, and the limit replaces d.
      if (d < 0) d = g + m(0) + 3 * d < 0 ? limit : w * d + (1 - w) * limit;
      diff_[axis](x, y) = g > 1 ? limit : d;
      if (axis == 0) return;
      // The pass down has wider blocks and may run past the pass across. There diff_[0] was not
      // computed, and gap_ stays 0.
      if (avx_ && x >= 4 + Ceil(w_ - 8, 8)) return;
      gap_(x, y) = Sq(N{diff_[1](x, y)} - diff_[0](x, y)) - (avx_ ? squares_(x, y) : 0);
    });
  }

  void EstimateSse() {
    ForAll(4, 4, 4 + Ceil(w_ - 11, 4), h_ - 4, [&](int x, int y) {
      // The sign makes the difference green minus colour at both kinds of site, so neighbours
      // along a line can be compared.
      const float m = m_(x, y), sign = IsGreen(x, y) ? -1 : 1;
      float plain[2];
      for (const int axis : {0, 1}) {
        const float a = Slope<float>(x, y, axis, -1), b = Slope<float>(x, y, axis, 1);
        plain[axis] = (b - a) * SideWeight<float>(x, y, axis) + a;
        plain_[axis](x, y) = (plain[axis] - m) * sign;
      }
      const bool clips = m > 0.8f || plain[0] > 0.8f || plain[1] > 0.8f;
      for (const int axis : {0, 1}) {
        float slope[2], e[2];
        for (const int i : {0, 1}) {
          const float ratio = Ratio<float>(x, y, axis, 2 * i - 1);
          slope[i] = Slope<float>(x, y, axis, 2 * i - 1);
          e[i] = !clips && std::abs(1 - ratio) < 0.75f ? ratio * m : slope[i];
        }
        diff_[axis](x, y) = ((e[1] - e[0]) * SideWeight<float>(x, y, axis) + e[0] - m) * sign;
        spread_[axis](x, y) = std::min(Sq(slope[0] - slope[1]), Sq(e[0] - e[1]));
      }
    });
  }

  float LimitedSse(int x, int y, int axis) const {
    const auto m = Line(m_, x, y, axis), a = Line(plain_[axis], x, y, axis),
               b = Line(diff_[axis], x, y, axis);
    const auto rough = [](auto p) { return Sq(p(-2) - p(2)) + Sq(p(0) - p(2)) + Sq(p(-2) - p(0)); };
    // The estimate that changes less over offsets -2, 0 and 2 wins; a tie goes to the one in
    // diff_.
    float d = rough(a) < rough(b) ? a(0) : b(0);
    const float sign = IsGreen(x, y) ? -1 : 1, g = sign * d + m(0);
    const float w = 1 + 3 * sign * d / (g + kE + m(0));
    const float limit = (Between(g, m(-1), m(1)) - m(0)) * sign;
    if (sign * d < 0) d = 3 * sign * d < -(m(0) + g) ? limit : w * (d - limit) + limit;
    return g > 1 ? limit : d;
  }

  void LimitSse() {
    for (int y = 4; y < h_ - 4; ++y) {
      for (int x = 4; x < w_ - 4; x += 4) {
        for (const int axis : {0, 1}) {
          float group[4];
          // The four results are stored together, so sites in a group see each other's unlimited
          // values, while the group to the left and the rows above are already limited. Storing
          // them one by one would change the result.
          for (int i = 0; i < 4; ++i) group[i] = LimitedSse(x + i, y, axis);
          std::copy_n(group, 4, &diff_[axis](x, y));
        }
        for (int i = x; i < x + 4; ++i) gap_(i, y) = Sq(diff_[1](i, y) - diff_[0](i, y));
      }
    }
  }

  void Weigh() {
    const int right = avx_ ? 6 + Ceil(w_ - 12, 32) : w_ - 6;
    ForColors(6, 6, right, (avx_ ? h_ & ~1 : h_) - 6, [&](int x, int y) {
      float v[2], ofDiffs[2];
      for (const int axis : {0, 1}) {
        const auto s = Line(spread_[axis], x, y, axis), d = Line(diff_[axis], x, y, axis);
        const float w = sse_ ? SideWeight<float>(x, y, axis) : side_[axis](x, y);
        if (sse_) {
          const auto about = [](float a, float b, float c, float e) {
            const float sum = a + b + c + e;
            return Sq(a - sum) + Sq(b - sum) + Sq(c - sum) + Sq(e - sum);
          };
          const float before =
              axis ? about(d(0), d(-1), d(-2), d(-3)) : about(d(-3), d(-2), d(-1), d(0));
          ofDiffs[axis] = w * about(d(0), d(1), d(2), d(3)) + (1 - w) * before + kE2;
          v[axis] = s(0) + w * (s(1) + s(2)) + (1 - w) * (s(-2) + s(-1)) + kE2;
        } else if (!avx_) {
          const float after = double{s(0)} + s(1) + s(2), before = double{s(-1)} + s(0) + s(-2);
          v[axis] = double{w} * after + kE2 + (1.0 - w) * before;
        } else if (axis == 0) {
          v[0] = (kE2 + w * (s(2) + (s(0) + s(1)))) + (1 - w) * (s(-2) + (s(-1) + s(0)));
        } else {
          // The first of every 16 row pairs adds in another order: y = 38 gives (38 - 6) / 2 = 16
          // and takes the second form, y = 40 gives 17 and takes the first.
          const float up = (y - 6) / 2 % 16 ? s(0) + (s(-1) + s(-2)) : (s(0) + s(-1)) + s(-2);
          v[1] = w * (s(2) + (s(1) + s(0))) + ((1 - w) * up + kE2);
        }
      }
      // The weight belongs to axis 1, so it grows with the spread of axis 0: 0.03 against 0.01
      // gives 0.75.
      float weight = sse_ || avx_ ? v[0] / (v[1] + v[0]) : v[0] / (double{v[1]} + v[0]);
      if (sse_) {
        const float other = ofDiffs[0] / (ofDiffs[1] + ofDiffs[0]);
        const float a = 0.5f - other, b = 0.5f - weight;
        // The second weight is taken if both lean to the same axis and it leans further: 0.6 gives
        // way to 0.8, but not to 0.3.
        if (a * b > 0 && std::abs(b) < std::abs(a)) weight = other;
      }
      weight_(x, y) = weight;
    });
  }

  template <class N>
  static N Blur(const Floats& p, int x, int y, const float* weights, bool diagonals = true) {
    return weights[0] * N{p(x, y)} + (diagonals ? weights[1] * Ring<N>(p, x, y, 2) : 0) +
           weights[2] * Ring<N>(p, x, y, 4) + weights[3] * Ring<N>(p, x, y, 8);
  }

  void Test() {
    const int right = avx_ ? 6 + Ceil(w_ - 12, 16) : w_ - 6;
    ForColors(6, 6, right, (avx_ ? h_ & ~1 : h_) - 6, [&](int x, int y) {
      float score = 0;
      if (avx_) {
        // Estimate has already taken squares_ off gap_ in this tier, so just the diagonal part of
        // their blur is left to subtract.
        const float cross = gap_(x, y - 2) + (gap_(x - 2, y) + gap_(x + 2, y)) + gap_(x, y + 2);
        score = kOdd[2] * cross + kOdd[3] * Corners(gap_, x, y, 2) + kOdd[0] * gap_(x, y) -
                kOdd[1] * Corners(squares_, x, y, 1);
      } else if (!sse_) {
        score = Blur<double>(gap_, x, y, kOdd, false) - Blur<double>(squares_, x, y, kOdd);
      } else if (x - (x - 6) / 2 % 4 * 2 < w_ - 7) {
        constexpr int kDistances[] = {0, 1, 2, 4, 5, 8};
        float sum = 0;
        for (int i = 0; i < 6; ++i)
          sum += kGradient[i] * Ring<float>(squares_, x, y, kDistances[i]);
        score = Blur<float>(gap_, x, y, kOdd) - sum;
      }
      flag_(x, y) = score > 0;
    });
  }

  void Vote() {
    int top = 0, bottom = 0, left = 193, right = 0;
    ForColors(6, 6, w_ - 6, h_ - 6, [&](int x, int y) {
      if (!flag_(x, y)) return;
      top = top ? top : y;
      bottom = y;
      left = std::min(left, x);
      right = std::max(right, x);
    });
    // Holds when there is no flag, and also when all flags lie in one row or one column. area_
    // then stays empty and the weights are left alone.
    if (top == bottom || left == right) return;
    top = std::max(8, avx_ ? top - top % 2 : top);
    left = std::max(8, left - left % 2);
    bottom = std::max(avx_ ? bottom / 2 * 2 + 2 : bottom + 1, h_ - 8);
    right = std::max(avx_ ? right / 2 * 2 + 2 : right + 1, w_ - 8);
    ForColors(left, top, right, bottom, [&](int x, int y) {
      // Eight neighbours vote, four diagonal and four two steps away. More than four set the site,
      // fewer clear it, and a tie keeps its own flag. The result goes to another plane, so that
      // changed sites do not affect later votes.
      const float votes = Ring<float>(flag_, x, y, 2) + Ring<float>(flag_, x, y, 4);
      area_(x, y) = votes == 4 ? flag_(x, y) : votes > 4;
    });
    ForColors(left, top, right, bottom, [&](int x, int y) {
      if (area_(x, y)) weight_(x, y) = AreaWeight(x, y);
    });
  }

  template <class N>
  std::array<N, 5> Terms(std::array<int, 2> site) const {
    const auto h = Line<N>(m_, site[0], site[1], 0), v = Line<N>(m_, site[0], site[1], 1);
    return {h(0), h(-1) + h(1), v(-1) + v(1), Sq(h(0) - h(-1)) + Sq(h(0) - h(1)),
            Sq(v(0) - v(-1)) + Sq(v(0) - v(1))};
  }

  float AreaWeight(int x, int y) const {
    std::array<int, 2> sites[49];
    int n = 0;
    ForAll(-3, -3, 4, 4, [&](int i, int j) {
      if (area_(x + 2 * i, y + 2 * j)) sites[n++] = {x + 2 * i, y + 2 * j};
    });
    float partial[8][5] = {}, sums[5] = {};
    const int grouped = avx_ ? n / 8 * 8 : 0;
    // Eight running sums in float, like the lanes of a vector: of 20 sites the first 16 are spread
    // over them, and the last 4 are added below in double precision.
    for (int k = 0; k < grouped; ++k) {
      const auto terms = Terms<float>(sites[k]);
      for (int q = 0; q < 5; ++q) partial[k % 8][q] += terms[q];
    }
    ForAll(0, 0, 5, 8, [&](int q, int k) { sums[q] += partial[k][q]; });
    for (int k = grouped; k < n; ++k) {
      const auto terms = Terms<double>(sites[k]);
      for (int q = 0; q < 5; ++q) sums[q] += terms[q];
    }
    double v[2];
    for (const int axis : {0, 1}) {
      const float half = sums[1 + axis] / 2;
      const double d = avx_ ? sums[0] - half : double{sums[0]} - half;
      // n times the sum of squares less the square of the sum: the spread of the differences to
      // the neighbours. One site of 0.5 between 0.4 and 0.4 gives 0.5 * 0.02 - 0.1 * 0.1 = 0,
      // which leaves kE2. abs catches a result that rounding pushed below zero.
      v[axis] = std::abs(static_cast<float>(n / 2.0 * sums[3 + axis] - d * d)) + kE2;
    }
    return v[0] / (v[1] + v[0]);
  }

  float Sharpen(int x, int y, float sum) {
    // The mean of the four diagonal neighbours takes over if it is further from 0.5, as 0.9 is
    // against 0.6. The plane changes in place, so later sites see the new value and the order of
    // the walk matters.
    if (std::abs(0.5f - sum / 4) > std::abs(0.5f - weight_(x, y))) weight_(x, y) = sum / 4;
    return weight_(x, y);
  }

  void SetGreen(int x, int y, float difference) {
    green_(x, y) = m_(x, y) + difference;
    for (const int axis : {0, 1}) {
      const auto m = Line(m_, x, y, axis);
      if (area_(x, y)) bend_[axis](x, y) = Sq(green_(x, y) - (m(-1) + m(1)) / 2);
    }
  }

  void Finish() {
    ForColors(8, 8, w_ - 8, h_ - 8, [&](int x, int y) {
      const double w = Sharpen(x, y, Ring<double>(weight_, x, y, 2));
      SetGreen(x, y, w * (double{diff_[1](x, y)} - diff_[0](x, y)) + diff_[0](x, y));
    });
    ForColors(8, 8, w_ - 8, h_ - 8, [&](int x, int y) {
      if (!area_(x, y)) return;
      const double h = static_cast<float>(Blur<double>(bend_[0], x, y, kQuincunx) + kE2);
      const double v = static_cast<float>(Blur<double>(bend_[1], x, y, kQuincunx) + kE2);
      // The weights are crossed, so that the axis with less bend counts more: h = 0.01 and v =
      // 0.03 give the difference across a share of 0.75.
      const float difference = (diff_[0](x, y) * v + diff_[1](x, y) * h) / (v + h);
      green_(x, y) = m_(x, y) + difference;
    });
  }

  void FinishAvx() {
    for (int top = 8; top < h_ - 8; top += 2) {
      // Blocks of two rows by 32 columns. At the right end of a block's lower row, the neighbour
      // up to the right is not sharpened yet, as it would be in a walk row by row, so this order
      // shapes the result.
      for (int left = 8; left < 8 + Ceil(w_, 32); left += 32) {
        ForColors(left, top, left + 32, top + 2, [&](int x, int y) {
          const float w = Sharpen(x, y, Corners(weight_, x, y, 1));
          SetGreen(x, y, (1 - w) * diff_[0](x, y) + w * diff_[1](x, y));
        });
      }
    }
    ForColors(8, 8, w_ - 8, h_ - 8, [&](int x, int y) {
      if (!area_(x, y)) return;
      const auto blur = [&](const Floats& q) {
        return kQuincunx[0] * q(x, y) + kE2 + kQuincunx[3] * Corners(q, x, y, 2) +
               kQuincunx[2] * ((q(x, y - 2) + q(x, y + 2)) + (q(x - 2, y) + q(x + 2, y))) +
               kQuincunx[1] * Corners(q, x, y, 1);
      };
      const float h = blur(bend_[0]), v = blur(bend_[1]);
      green_(x, y) = (v * diff_[0](x, y) + h * diff_[1](x, y)) / (v + h) + m_(x, y);
    });
  }

  const bool sse_, avx_;
  const Cell cell_;
  const int w_, h_, max_;
  // Zeros reads w_ and h_, so these must be declared before the planes, and m_ before the planes
  // copied from it.
  Floats m_ = Zeros(), squares_ = m_, gap_ = m_, weight_ = m_, flag_ = m_, area_ = m_, green_ = m_;
  std::array<Floats, 2> grad_{m_, m_}, diff_ = grad_, plain_ = grad_, spread_ = grad_,
                                       side_ = grad_, bend_ = grad_;
};

// The image's index for each line of the frame: mirrored by `inner`, then by `outer`, and then
// continued by pairs of lines to a border of inner + 8.
inline std::vector<int> FrameLines(int size, int inner, int outer) {
  std::vector<int> lines;
  for (int i = 0; i < size; ++i) lines.push_back(i);
  const auto grow = [&](int distance) {
    // Both ends are read before an insertion shifts the positions. The distances passed are odd,
    // so a new line copies one an even number of lines away, and a pattern that repeats every two
    // lines goes on unbroken.
    const int first = lines[distance], last = lines[lines.size() - 1 - distance];
    lines.insert(lines.begin(), first);
    lines.push_back(last);
  };
  for (int i = 0; i < inner; ++i) grow(2 * i + 1);
  for (int i = 0; i < 8; ++i) grow(i < outer ? 2 * i + 1 : 1);
  return lines;
}

// The whole method, as a function (x, y) that gives a pixel's colours at the source's depth.
inline auto AmazeReference(zrq::Tier tier, const Picture& source, int bits, Cell cell,
                           bool smooth) {
  const int width = source.width(), height = source.height();
  const bool plain = tier == zrq::Tier::kPlain, avx = tier == zrq::Tier::kAvx2;
  NhReference nh = NhReference::For(tier, width, bits);
  nh.toNearest = true;
  if (tier == zrq::Tier::kSse42 && bits > 8) nh.bodyEnd = (width + 3) / 8 * 8 - 4;
  const Padded raw =
      Padded::Mirroring(width, height, [&](int x, int y) { return nh.Clamp(source(x, y)); });

  const int inner = avx || bits == 8 ? 2 : 8, side = std::min(width, height);
  const int outer = avx && side < 8 ? side - 2 : 8;
  const auto columns = FrameLines(width, inner, outer), rows = FrameLines(height, inner, outer);
  const int w = static_cast<int>(columns.size()), h = static_cast<int>(rows.size());
  std::vector<int> frame(w * h);
  for (int top = 0; top + 16 < h; top += 144) {
    for (int left = 0; left + 16 < w; left += 144) {
      const int tileWidth = std::min(w - left, 160), tileHeight = std::min(h - top, 160);
      const AmazeTile tile(tier, cell, tileWidth, tileHeight, (1 << bits) - 1, [&](int x, int y) {
        // AVX blocks ask for columns past the frame, which are held at its last one. Rows are not
        // asked for beyond the tile.
        return raw(columns[std::min(left + x, w - 1)], rows[top + y]);
      });
      for (int y = 8; y < tileHeight - 8; ++y) {
        for (int x = 8; x < tileWidth - 8; ++x) frame[(top + y) * w + left + x] = tile.Green(x, y);
      }
    }
  }
  const auto kept = [&](int x, int y) { return frame[(y + inner + 8) * w + x + inner + 8]; };
  const auto [p, g] =
      nh.Smoothed(raw, plain ? Padded::Mirroring(width, height, kept) : Padded(width, height, kept),
                  width, height, smooth);
  return [nh, p = p, g = g, cell, plain](int x, int y) {
    // The plain tier takes g at every site, while the others keep p where the site is green. From
    // bodyEnd on, this value also replaces the green that Colors gave.
    const int centre = plain || cell.At(x, y) != kGreen ? g(x, y) : p(x, y);
    Rgb rgb = nh.Colors(p, g, centre, cell, x, y);
    if (x >= nh.bodyEnd) rgb[kGreen] = centre;
    return rgb;
  };
}

}  // namespace zrisp::test
