// The thin-plate spline: a multiple of r² ln r for each patch, with r the distance from it, plus an
// affine part. The three channels have the same matrix, so one elimination serves them all.

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "algo/color/calib/clut_fit.h"
#include "algo/color/numbers.h"

namespace zrq::color {
namespace {

using Patches = std::span<const SplinePatch>;

constexpr size_t kAffineTerms = 4;

// Rows of `unknowns` coefficients, each followed by the right-hand sides of the three channels.
struct System {
  size_t Columns() const { return unknowns + 3; }
  float* Row(size_t row) const { return entries + row * Columns(); }
  float* Sides(size_t row) const { return Row(row) + unknowns; }

  float* entries;
  size_t unknowns;
};

// The value of each of the spline's terms at a colour.
void EvaluateBasis(Patches patches, const Color& color, float* terms) {
  for (const SplinePatch& patch : patches) {
    const float square = SquaredDistance(patch.measured, color);
    *terms++ = square * Single(std::log(double{std::max(std::sqrt(square), FLT_EPSILON)}));
  }
  *std::ranges::copy(color, terms).out = 1;
}

float MeanDistance(Patches patches) {
  float sum = 0;
  for (const SplinePatch& a : patches) {
    for (const SplinePatch& b : patches) sum += Distance(a.measured, b.measured);
  }
  return sum / static_cast<float>(patches.size() * patches.size());
}

// A row for each patch, and four that keep what is affine out of the patches' terms.
void SetUp(Patches patches, const System& system) {
  const size_t count = patches.size();
  const double spread = MeanDistance(patches);
  std::fill_n(system.Row(count), kAffineTerms * system.Columns(), 0.0f);
  for (size_t i = 0; i < count; ++i) {
    float* row = system.Row(i);
    EvaluateBasis(patches, patches[i].measured, row);
    row[i] = Single(patches[i].weight * (spread * spread));
    std::ranges::copy(patches[i].reference, system.Sides(i));
    for (size_t k = count; k < system.unknowns; ++k) system.Row(k)[i] = row[k];
  }
}

// Gaussian elimination with partial pivoting. The solutions replace the right-hand sides. A pivot
// is biased by FLT_EPSILON, so that one of 0 gives numbers too.
void ZrqSolveLinearF32(const System& system) {
  const size_t n = system.unknowns, columns = system.Columns();
  for (size_t k = 0; k + 1 < n; ++k) {
    size_t largest = k;
    for (size_t r = k + 1; r < n; ++r) {
      if (std::abs(system.Row(r)[k]) > std::abs(system.Row(largest)[k])) largest = r;
    }
    float* pivotRow = system.Row(k);
    if (largest != k) std::swap_ranges(pivotRow + k, pivotRow + columns, system.Row(largest) + k);
    for (size_t r = k + 1; r < n; ++r) {
      float* row = system.Row(r);
      const float factor = row[k] / (pivotRow[k] + FLT_EPSILON);
      for (size_t j = k + 1; j < columns; ++j) row[j] -= factor * pivotRow[j];
    }
  }
  for (size_t i = n; i-- > 0;) {
    const float* row = system.Row(i);
    for (int c = 0; c < 3; ++c) {
      float known = 0;
      for (size_t j = i + 1; j < n; ++j) known += row[j] * system.Sides(j)[c];
      system.Sides(i)[c] = (system.Sides(i)[c] - known) / (row[i] + FLT_EPSILON);
    }
  }
}

Color Combine(const System& solved, const float* terms) {
  Color sum{};
  for (size_t t = 0; t < solved.unknowns; ++t) {
    for (int c = 0; c < 3; ++c) sum[c] = Single(sum[c] + double{solved.Sides(t)[c]} * terms[t]);
  }
  return sum;
}

}  // namespace

// The system, and one more row for the terms at a node.
size_t SplineWorkSize(size_t patches) {
  const System system{nullptr, patches + kAffineTerms};
  return (system.unknowns + 1) * system.Columns();
}

void SampleSpline(Patches patches, float* work, const ZRQ_COLOR_CLUT& clut) {
  const System system{work, patches.size() + kAffineTerms};
  SetUp(patches, system);
  ZrqSolveLinearF32(system);

  float* terms = system.Row(system.unknowns);
  for (int node = 0; node < clut.PlaneNodes(); ++node) {
    EvaluateBasis(patches, NodeColor(node, clut.size), terms);
    const Color color = Combine(system, terms);
    for (int c = 0; c < 3; ++c) {
      const float level = color[c] > 0 ? std::min(color[c], 1.0f) : 0;
      clut.lattice[c * clut.PlaneNodes() + node] = Quantise(level, clut.scale);
    }
  }
}

}  // namespace zrq::color
