// The rows on which the steps work. Every pointer is that of the image's column 0.
//
// The steps run in whole vectors, so each row that they are given must reach from column -2 to
// kRowSlack columns beyond the image. What they read outside a row's border changes no pixel, and
// what they write outside the image means nothing.

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "algo/runtime/mem_tab.h"

namespace zrq::cfa {

inline constexpr int kRowSlack = 64;

// One row of the picture, at the source's depth.
template <class T>
struct ColorRows {
  T* red;
  T* green;
  T* blue;
};

// A row with the kRadius rows above and below it.
template <class T, int kRadius>
struct Window {
  const T* Row(int dy) const { return rows[kRadius + dy]; }

  std::array<const T*, 2 * kRadius + 1> rows;
};

// From a Plane or a RowRing.
template <class T, int kRadius, class Rows>
Window<T, kRadius> WindowAround(const Rows& rows, int y) {
  Window<T, kRadius> window;
  for (int dy = -kRadius; dy <= kRadius; ++dy) window.rows[kRadius + dy] = rows.Row(y + dy);
  return window;
}

// The last kRows rows of a plane that is made from top to bottom. Row y, which may be negative,
// takes the place of row y - kRows.
template <class T, int kRows>
class RowRing {
 public:
  RowRing(Carver& carver, int width)
      : step_((ptrdiff_t{width} + kMargin + kRowSlack + kMargin - 1) / kMargin * kMargin),
        data_(carver.Take<T>(step_, kRows)) {}

  T* Row(int y) const { return data_ + (y % kRows + kRows) % kRows * step_ + kMargin; }

 private:
  // Left of each row. It keeps column 0 at the start of a cache line.
  static constexpr int kMargin = 64 / sizeof(T);

  ptrdiff_t step_;
  T* data_;
};

}  // namespace zrq::cfa
