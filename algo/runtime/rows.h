// The few rows that a filter keeps while it works down a band. Every pointer is that of the image's
// column 0.

#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "algo/runtime/mem_tab.h"
#include "algo/runtime/tier.h"

namespace zrq {

// The columns that a row of a ring has beyond the image.
inline constexpr int kRowSlack = 64;

// As a limit, it leaves every sample as it is.
inline constexpr int kNoLimit = UINT16_MAX;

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
  // Vector steps load up to kRowSlack columns past the image, which no step writes first. They are
  // written here, so that no lane sees what the memory held before, even where it changes no pixel.
  RowRing(Carver& carver, int width)
      : step_((ptrdiff_t{width} + kMargin + kRowSlack + kMargin - 1) / kMargin * kMargin),
        data_(carver.Take<T>(step_, kRows)) {
    if (!data_) return;
    for (int y = 0; y < kRows; ++y) std::fill_n(Row(y) + width, kRowSlack, T{});
  }

  T* Row(int y) const { return data_ + (y % kRows + kRows) % kRows * step_ + kMargin; }

 private:
  // Left of each row. It keeps column 0 at the start of a cache line.
  static constexpr int kMargin = 64 / sizeof(T);

  ptrdiff_t step_;
  T* data_;
};

// Copies a row with no sample above `limit`, and mirrors it into `border` columns on either side.
ZRQ_DECLARE_TIERED(template <class T>
                   void PadRow(const T* from, T* to, int width, int border, int limit);)

}  // namespace zrq
