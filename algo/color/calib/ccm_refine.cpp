// Refining a matrix against the perceived error. A free matrix descends along the gradient. One
// whose rows must keep their sum takes damped Newton steps on the Lagrange conditions.

#include <algorithm>
#include <cmath>

#include "algo/color/calib/ccm.h"
#include "algo/color/calib/descent.h"

namespace zrq::color {
namespace {

constexpr size_t kEntries = 9;
constexpr size_t kUnknowns = kEntries + 3;  // With a Lagrange multiplier for each row.
constexpr double kSlopeFactor = 1 / (2 * double{kDifferenceStep});

using Slopes = std::array<double, kEntries>;
using Unknowns = std::array<double, kUnknowns>;
using Multipliers = std::array<double, 3>;

struct SingleSlopes {
  static double Slope(double above, double below) {
    return Single((above - below) * Single(kSlopeFactor));
  }
  using Sum = double;
};

double Slope(double above, double below) { return (above - below) * kSlopeFactor; }

// The costs around one matrix. The Hessian asks for each twice, for the entries (i, j) and (j, i).
class RememberedCosts {
 public:
  explicit RememberedCosts(CcmPatches patches) : patches_(patches) {}

  float Of(const Ccm& matrix) {
    const auto known = std::span(entries_).first(count_);
    const auto found = std::ranges::find(known, matrix, &Entry::matrix);
    if (found != known.end()) return found->cost;
    entries_[count_] = {matrix, CcmCost(patches_, matrix)};
    return entries_[count_++].cost;
  }

 private:
  struct Entry {
    Ccm matrix;
    float cost;
  };

  CcmPatches patches_;
  std::array<Entry, 4 * kEntries * kEntries> entries_;  // As many as the Hessian asks for.
  size_t count_ = 0;
};

std::array<Slopes, kEntries> ZrqColorCcmHessian(CcmPatches patches, const Ccm& matrix) {
  RememberedCosts costs(patches);
  const auto gradient = [&](const Ccm& at) {
    return Gradient([&](const Ccm& beside) { return costs.Of(beside); }, at, Slope);
  };
  return Gradient(gradient, matrix, [](Slopes above, const Slopes& below) {
    std::ranges::transform(above, below, above.begin(), Slope);
    return above;
  });
}

// The Lagrange conditions, which are all 0 at the optimum.
Unknowns Conditions(CcmPatches patches, const Ccm& matrix, const Multipliers& multipliers,
                    float rowSum) {
  const Slopes gradient =
      Gradient([&](const Ccm& at) { return CcmCost(patches, at); }, matrix, Slope);
  Unknowns conditions{};
  for (size_t j = 0; j < kEntries; ++j) {
    conditions[j] = gradient[j] + multipliers[j / 3];
    conditions[kEntries + j / 3] += matrix[j];
  }
  for (size_t row = 0; row < 3; ++row) conditions[kEntries + row] -= rowSum;
  return conditions;
}

// Their derivatives: the Hessian, bordered by the ones that sum each row.
Square<kUnknowns> Jacobian(CcmPatches patches, const Ccm& matrix) {
  const auto hessian = ZrqColorCcmHessian(patches, matrix);
  Square<kUnknowns> jacobian{};
  for (size_t j = 0; j < kEntries; ++j) {
    std::ranges::copy(hessian[j], &jacobian[j * kUnknowns]);
    const size_t multiplier = kEntries + j / 3;
    jacobian[j * kUnknowns + multiplier] = jacobian[multiplier * kUnknowns + j] = 1;
  }
  return jacobian;
}

// Solves k × x = b through the normal equations, taking k for its own transpose.
std::optional<Unknowns> Solve(const Square<kUnknowns>& k, const Unknowns& b) {
  const auto inverse = ZrqMatInverse<kUnknowns>(ZrqMatMul<kUnknowns>(k, k));
  if (!inverse) return std::nullopt;
  return ZrqMatMul<kUnknowns>(ZrqMatMul<kUnknowns>(*inverse, k), b);
}

}  // namespace

Ccm ZrqColorCcmRefineNewton(CcmPatches patches, const Ccm& start, float rowSum) {
  constexpr int kMaxIterations = 200;
  constexpr double kDamping = 0.1;
  constexpr double kSettled = 1e-6f;

  Ccm matrix = start, best = start;
  Multipliers multipliers = {1, 1, 1};
  float previousCost = CcmCost(patches, start), bestCost = previousCost;
  for (int i = 0; i < kMaxIterations; ++i) {
    const std::optional<Unknowns> step =
        Solve(Jacobian(patches, matrix), Conditions(patches, matrix, multipliers, rowSum));
    if (!step) break;
    for (size_t j = 0; j < kEntries; ++j) matrix[j] = Single(matrix[j] - kDamping * (*step)[j]);
    for (size_t row = 0; row < 3; ++row) multipliers[row] -= kDamping * (*step)[kEntries + row];

    const float cost = CcmCost(patches, matrix);
    if (cost < bestCost) {
      best = matrix;
      bestCost = cost;
    }
    if (std::abs(double{previousCost} - cost) < kSettled) break;
    previousCost = cost;
  }
  return best;
}

Ccm ZrqColorCcmRefineDescent(CcmPatches patches, const Ccm& start) {
  return Descend<SingleSlopes>([&](const Ccm& matrix) { return CcmCost(patches, matrix); }, start);
}

}  // namespace zrq::color
