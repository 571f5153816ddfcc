// Product and inverse of small dense matrices, which are arrays filled row by row.

#pragma once

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <optional>

namespace zrq::color {

template <size_t N, class T = double>
using Square = std::array<T, N * N>;

template <size_t N>
constexpr Square<N> Identity() {
  Square<N> identity{};
  for (size_t k = 0; k < N; ++k) identity[k * N + k] = 1;
  return identity;
}

// a × b, where b has N rows and may be a single column. Each term is added in double precision and
// the running sum rounded to T.
template <size_t N, class T, size_t kEntries>
std::array<T, kEntries> ZrqMatMul(const Square<N, T>& a, const std::array<T, kEntries>& b) {
  static_assert(kEntries % N == 0);
  constexpr size_t kColumns = kEntries / N;
  std::array<T, kEntries> product{};
  for (size_t row = 0; row < N; ++row) {
    for (size_t column = 0; column < kColumns; ++column) {
      T& sum = product[row * kColumns + column];
      for (size_t k = 0; k < N; ++k) {
        sum = static_cast<T>(sum + double{a[row * N + k]} * b[k * kColumns + column]);
      }
    }
  }
  return product;
}

struct Pivot {
  size_t row, column;
  double size;
};

// The largest entry outside the rows and columns that are done, and the last of equals. One that is
// not a number is never chosen.
template <size_t N>
Pivot FindPivot(const Square<N>& a, const std::array<bool, N>& done) {
  Pivot pivot{};
  for (size_t row = 0; row < N; ++row) {
    for (size_t column = 0; column < N; ++column) {
      const double size = std::abs(a[row * N + column]);
      if (!done[row] && !done[column] && size >= pivot.size) pivot = {row, column, size};
    }
  }
  return pivot;
}

// By Gauss-Jordan elimination with full pivoting. Nothing if a pivot is below DBL_EPSILON.
template <size_t N>
std::optional<Square<N>> ZrqMatInverse(Square<N> a) {
  Square<N> inverse = Identity<N>();
  std::array<bool, N> done{};
  for (size_t step = 0; step < N; ++step) {
    const Pivot pivot = FindPivot<N>(a, done);
    if (pivot.size < DBL_EPSILON) return std::nullopt;
    const size_t k = pivot.column;
    done[k] = true;

    const double reciprocal = 1 / a[pivot.row * N + k];
    for (Square<N>* side : {&a, &inverse}) {
      for (size_t column = 0; column < N; ++column) {
        std::swap((*side)[pivot.row * N + column], (*side)[k * N + column]);
        (*side)[k * N + column] *= reciprocal;
      }
    }
    for (size_t row = 0; row < N; ++row) {
      if (row == k) continue;
      const double factor = a[row * N + k];
      for (size_t column = 0; column < N; ++column) {
        a[row * N + column] -= factor * a[k * N + column];
        inverse[row * N + column] -= factor * inverse[k * N + column];
      }
    }
  }
  return inverse;
}

}  // namespace zrq::color
