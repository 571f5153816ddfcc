// The box filter: the mean of a window around every sample. Beyond its edges the plane is mirrored
// with the edge sample repeated. An even window reaches one sample further up and to the left.
//
// The mean is sum × 41 >> 10 whatever the window's size, as all users have one of 5 × 5. Deep
// samples give that mean as a bin from 0 to 255.

#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "algo/runtime/bands.h"
#include "algo/runtime/mem_tab.h"
#include "algo/runtime/plane.h"
#include "algo/runtime/tier.h"

namespace zrq {

template <class T>
struct BoxInput {
  Plane<const T> plane;
  int width, height;
  int windowWidth = 5, windowHeight = 5;
  int bits = 8;  // Of a deep sample.
};

// The sum of a column's samples within the window. It wraps.
template <class T>
using ColumnSum = std::conditional_t<sizeof(T) == 1, uint16_t, uint32_t>;

// Bytes of scratch: each thread has a row of column sums.
template <class T>
constexpr uint64_t BoxFilterBufSize(int64_t width, int32_t windowWidth, uint32_t threads = 1) {
  const int32_t radius = windowWidth >> 1;
  return PlaneBytes(width + radius + (radius & ~7) + 8, std::max(threads, 1u),
                    sizeof(ColumnSum<T>));
}

inline constexpr auto ZrqBoxFilterU8GetBufSize = &BoxFilterBufSize<uint8_t>;
inline constexpr auto ZrqBoxFilterU16GetBufSize = &BoxFilterBufSize<uint16_t>;

// The filter row by row, from any row downwards. It checks nothing: half the window must fit the
// width, and the whole window the height.
template <class T>
class BoxRows {
 public:
  // `buffer` has one thread's scratch, at any address.
  BoxRows(const BoxInput<T>& input, int firstRow, Tier tier, void* buffer);

  // Writes the means of the next row.
  void Next(T* row);

  // Or gives its column sums, beginning with the leftmost column of the first window.
  const ColumnSum<T>* NextSums();

 private:
  const T* SourceRow(int y) const;

  BoxInput<T> input_;
  Tier tier_;
  int firstRow_;
  int nextRow_;
  ColumnSum<T>* sums_;  // Of column 0.
};

// The filter over a whole plane, which must not overlap its result. Nothing is written if the
// window does not fit as above, or if a deep plane is narrower than 8.
//
// An 8-bit plane of up to 8 columns takes a window no wider than itself and of at most 128 rows,
// and its sums are divided by the window's area instead.
template <class T>
void ZrqBoxFilter(const BoxInput<T>& input, Plane<T> means, Workers workers, void* buffer);

inline constexpr auto ZrqBoxFilterU8 = &ZrqBoxFilter<uint8_t>;
inline constexpr auto ZrqBoxFilterU16 = &ZrqBoxFilter<uint16_t>;

}  // namespace zrq
