// The first matrix, by alternating least squares: each patch is scaled to the brightness of its
// target, the matrix is corrected by a step that fits the scaled patches, and so on in turn. The
// three rows of a step share their regressors, and thus one normal matrix. A weight multiplies both
// sides of an equation, so it counts squared.

#include <cfloat>

#include "algo/color/calib/ccm.h"
#include "algo/color/numbers.h"

namespace zrq::color {
namespace {

// A row (p, q, 1 - p - q) gives B + p (R - B) + q (G - B).
struct RowsSumToOne {
  static constexpr size_t kUnknowns = 2;
  static constexpr int kIterations = 100;
  static constexpr bool kStopsIfSingular = true;  // Greys alone say nothing about the matrix.
  using Entry = float;

  static double Origin(const WideColor& color) { return color[2]; }
  static WideColor Row(const std::array<double, 2>& x) { return {x[0], x[1], 1 - x[0] - x[1]}; }
};

struct FreeRows {
  static constexpr size_t kUnknowns = 3;
  static constexpr int kIterations = 200;
  static constexpr bool kStopsIfSingular = false;  // It goes on with the last inverse, or zeros.
  using Entry = double;

  static double Origin(const WideColor& /*color*/) { return 0; }
  static WideColor Row(const WideColor& x) { return x; }
};

// The multiple of a colour that lies nearest to the target.
WideColor ScaledTo(const Color& target, const WideColor& color) {
  const auto dot = [&](const auto& v) {
    return v[0] * color[0] + v[1] * color[1] + v[2] * color[2];
  };
  const double scale = dot(target) / (dot(color) + DBL_EPSILON);
  return {scale * color[0], scale * color[1], scale * color[2]};
}

template <class Model>
class LinearFit {
 public:
  LinearFit(CcmPatches patches, WideColor* work) : patches_(patches), colors_(work) {}

  Ccm Run() {
    for (size_t i = 0; i < patches_.size(); ++i) {
      const Color& measured = patches_[i].measured;
      colors_[i] = ScaledTo(patches_[i].target, {measured[0], measured[1], measured[2]});
    }
    Square<3> product = Identity<3>();
    Square<kUnknowns> inverse{};
    for (int iteration = 0; iteration < Model::kIterations; ++iteration) {
      const auto inverted = ZrqMatInverse<kUnknowns>(NormalMatrix());
      if (!inverted && Model::kStopsIfSingular) break;
      inverse = inverted.value_or(inverse);

      const Square<3> step = Step(inverse);
      product = ZrqMatMul<3>(step, product);
      for (double& entry : product) entry = static_cast<typename Model::Entry>(entry);
      for (size_t i = 0; i < patches_.size(); ++i) {
        colors_[i] = ScaledTo(patches_[i].target, ZrqMatMul<3>(step, colors_[i]));
      }
    }
    Ccm matrix;
    std::ranges::transform(product, matrix.begin(), Single);
    return matrix;
  }

 private:
  static constexpr size_t kUnknowns = Model::kUnknowns;
  using Vector = std::array<double, kUnknowns>;

  // A patch's row of the design matrix A.
  Vector Regressors(size_t i) const {
    Vector row;
    for (size_t k = 0; k < kUnknowns; ++k) {
      row[k] = patches_[i].weight * (colors_[i][k] - Model::Origin(colors_[i]));
    }
    return row;
  }

  // AᵀA
  Square<kUnknowns> NormalMatrix() const {
    Square<kUnknowns> normal{};
    for (size_t i = 0; i < patches_.size(); ++i) {
      const Vector row = Regressors(i);
      for (size_t k = 0; k < normal.size(); ++k)
        normal[k] += row[k / kUnknowns] * row[k % kUnknowns];
    }
    return normal;
  }

  // ((AᵀA)⁻¹ Aᵀ) b for each channel's targets b.
  Square<3> Step(const Square<kUnknowns>& inverse) const {
    Vector solutions[3] = {};
    for (size_t i = 0; i < patches_.size(); ++i) {
      const Vector influence = ZrqMatMul<kUnknowns>(inverse, Regressors(i));
      for (int c = 0; c < 3; ++c) {
        const double b = patches_[i].weight * (patches_[i].target[c] - Model::Origin(colors_[i]));
        for (size_t k = 0; k < kUnknowns; ++k) solutions[c][k] += influence[k] * b;
      }
    }
    Square<3> step;
    for (int c = 0; c < 3; ++c) std::ranges::copy(Model::Row(solutions[c]), &step[3 * c]);
    return step;
  }

  CcmPatches patches_;
  WideColor* colors_;  // The measured colours, as scaled and corrected so far.
};

}  // namespace

Ccm ZrqColorCcmFitLinearWb(CcmPatches patches, WideColor* work) {
  return LinearFit<RowsSumToOne>(patches, work).Run();
}

Ccm ZrqColorCcmFitLinear(CcmPatches patches, WideColor* work) {
  return LinearFit<FreeRows>(patches, work).Run();
}

}  // namespace zrq::color
