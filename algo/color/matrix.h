// The 3 × 3 matrix stage, of which gains are the diagonal case. It truncates and clamps.

#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "algo/color/color.h"
#include "algo/color/numbers.h"
#include "algo/color/pixels.h"

namespace zrq::color {

struct Matrix {
  // Nothing for kCcmNone. Every type but kCcmQuantised means the floats.
  static std::optional<Matrix> Of(const ZRQ_COLOR_CCM& ccm) {
    if (ccm.fixed.type == kCcmNone) return std::nullopt;
    Matrix matrix{.quantised = ccm.fixed.type == kCcmQuantised, .shift = ShiftOf(ccm.fixed.scale)};
    std::ranges::copy(ccm.m, matrix.m.begin());
    std::ranges::copy(ccm.fixed.q, matrix.q.begin());
    return matrix;
  }

  // Nothing for a type that names no gains.
  static std::optional<Matrix> OfGains(const ZRQ_COLOR_CCM& ccm) {
    if (ccm.fixed.type != kCcmFloat && ccm.fixed.type != kCcmQuantised) return std::nullopt;
    Matrix matrix{.quantised = ccm.fixed.type == kCcmQuantised, .shift = ShiftOf(ccm.fixed.scale)};
    for (const int k : {0, 4, 8}) {
      matrix.m[k] = std::min(ccm.m[k], 255.0f);  // Enough to saturate a byte, and cannot overflow.
      matrix.q[k] = ccm.fixed.q[k];
    }
    return matrix;
  }

  static Matrix OfGain(float gain) { return {.m = {gain, 0, 0, 0, gain, 0, 0, 0, gain}}; }

  // Makes it the same matrix for pixels that begin with blue.
  void Reverse() {
    std::ranges::reverse(m);
    std::ranges::reverse(q);
  }

  // The largest sum of magnitudes in a row of q, which bounds the sums.
  int64_t Norm() const {
    const auto size = [&](int k) { return std::abs(int64_t{q[k]}); };
    const auto row = [&](int k) { return size(k) + size(k + 1) + size(k + 2); };
    return std::max({row(0), row(3), row(6)});
  }

  bool quantised = false;
  int shift = 0;
  std::array<float, 9> m = {};
  std::array<int32_t, 9> q = {};
};

template <class T>
using MatrixKernel = void (*)(const Matrix& matrix, int max, Pixels<T>& pixels);

// The kernel with the narrowest lanes in which this matrix's sums are exact.
ZRQ_DECLARE_TIERED(template <class T> MatrixKernel<T> FindMatrixKernel(const Matrix& matrix);)

}  // namespace zrq::color
