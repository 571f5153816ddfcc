// Minimising a cost of which only values are known: central differences, and gradient descent with
// a line search and momentum.

#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <optional>

#include "algo/color/numbers.h"

namespace zrq::color {

template <size_t N>
using Point = std::array<float, N>;

inline constexpr float kDifferenceStep = 0.001f;

// For each parameter, slope(f a step above the point, f a step below it).
template <size_t N, class Function, class Slope>
auto Gradient(const Function& f, const Point<N>& point, const Slope& slope) {
  std::array<decltype(slope(f(point), f(point))), N> gradient;
  for (size_t k = 0; k < N; ++k) {
    Point<N> above = point, below = point;
    above[k] += kDifferenceStep;
    below[k] -= kDifferenceStep;
    gradient[k] = slope(f(above), f(below));
  }
  return gradient;
}

// The first of ever shorter steps against the gradient that gains 5 to 95 % of what it promises.
template <class Sum, size_t N, class Cost>
std::optional<double> SearchLine(const Cost& costOf, const Point<N>& point, float cost,
                                 const std::array<double, N>& gradient) {
  constexpr int kMaxTrials = 500;
  constexpr double kLeastGain = 0.05f, kMostGain = 0.95f;
  constexpr double kShortening = 1.5;

  Sum sum = 0;
  for (const double slope : gradient) sum = static_cast<Sum>(sum + slope * slope);
  const float steepness = Single(sum);
  if (std::isnan(steepness)) return std::nullopt;  // No trial could pass.

  double length = 1;
  for (int i = 0; i < kMaxTrials; ++i, length = Single(length / kShortening)) {
    Point<N> trial;
    for (size_t k = 0; k < N; ++k) trial[k] = Single(point[k] - length * gradient[k]);
    const float reached = costOf(trial);
    if (reached >= Single(cost - kMostGain * length * steepness) &&
        reached <= Single(cost - kLeastGain * length * steepness)) {
      return length;
    }
  }
  return std::nullopt;
}

// The best point that the descent has passed. Rounding gives the Slope of two costs, and the type
// Sum in which the squares of the slopes are added up.
template <class Rounding, size_t N, class Cost>
Point<N> Descend(const Cost& costOf, Point<N> point) {
  constexpr int kMaxIterations = 200;
  constexpr int kMaxStalls = 3;  // In all, not in a row.
  constexpr float kStallLimit = 1e-7f;
  constexpr float kNoCost = 9999999;
  constexpr double kMomentum = 0.4f;

  Point<N> best = point, step{};
  float bestCost = kNoCost, previousCost = kNoCost;
  for (int i = 0, stalls = 0; i < kMaxIterations; ++i) {
    const float cost = costOf(point);
    if (cost < bestCost) {
      best = point;
      bestCost = cost;
    }
    if (std::abs(cost - previousCost) < kStallLimit) {
      if (++stalls == kMaxStalls) break;
    } else {
      previousCost = cost;
    }

    const std::array<double, N> gradient = Gradient(costOf, point, Rounding::Slope);
    const auto length = SearchLine<typename Rounding::Sum>(costOf, point, cost, gradient);
    for (size_t k = 0; k < N; ++k) {
      // Where the search has failed, the last step is taken again.
      if (length) step[k] = Single(-*length * gradient[k] + kMomentum * step[k]);
      point[k] += step[k];
    }
  }
  return best;
}

}  // namespace zrq::color
