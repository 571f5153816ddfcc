/*
 * Slides a window down the plane by keeping one sum per column, then averages neighbouring sums
 * along each row. ZrqBoxFilter checks the input and either takes the narrow 8-bit path on the
 * calling thread or gives each band its own BoxRows. A BoxRows sums a whole window for its first
 * row, and later rows only add the entering row and subtract the leaving one, so rows must be
 * taken in order.
 */
#include "algo/runtime/box_filter.h"

#include <xmmintrin.h>

#include <numeric>

#include "algo/runtime/box_sums.h"

namespace zrq {
namespace {

constexpr int kNarrowWidth = 8;
// 128 rows of 255 make 32640, so a column sum on the narrow path never wraps.
constexpr int kMaxNarrowWindowHeight = 128;

// The size leaves one element to spare for this.
template <class T>
T* AlignUp(void* buffer) {
  // Unsigned negation gives the distance to the next multiple: an address ending in 6 with 4-byte
  // elements gives a gap of 2.
  const size_t gap = -reinterpret_cast<uintptr_t>(buffer) % sizeof(T);
  return reinterpret_cast<T*>(static_cast<std::byte*>(buffer) + gap);
}

// Mirrored columns are copied from inside the row, so half the window must fit the width. With the
// window no taller than the plane, one reflection in SourceRow is enough.
template <class T>
bool WindowFits(const BoxInput<T>& input) {
  return input.windowWidth >= 1 && input.windowWidth / 2 <= input.width &&
         input.windowHeight >= 1 && input.windowHeight <= input.height;
}

void ZrqBoxFilterU8Narrow(const BoxInput<uint8_t>& input, Plane<uint8_t> means, void* buffer) {
  if (input.windowWidth > input.width || input.windowHeight > kMaxNarrowWindowHeight) return;
  const int area = input.windowWidth * input.windowHeight;
  // Kept on purpose: a processor that ends at SSE4.2 multiplies rows of exactly 8 by its own
  // approximate reciprocal, and can be 1 off.
  const bool approximate = input.width == kNarrowWidth && ZrqGetIsaLevel() == kIsaSse42;
  const float reciprocal = _mm_cvtss_f32(_mm_rcp_ps(_mm_set1_ps(static_cast<float>(area))));

  BoxRows<uint8_t> rows(input, 0, Tier::kPlain, buffer);
  for (int y = 0; y < input.height; ++y) {
    const uint16_t* sums = rows.NextSums();
    for (int x = 0; x < input.width; ++x) {
      const int sum = std::accumulate(sums + x, sums + x + input.windowWidth, 0);
      // The cast truncates, so a reciprocal slightly below 1/25 turns a sum of 2500 into 99, where
      // the division gives 100.
      const int mean =
          approximate ? static_cast<int>(static_cast<float>(sum) * reciprocal) : sum / area;
      means.Row(y)[x] = static_cast<uint8_t>(mean);
    }
  }
}

}  // namespace

template <class T>
BoxRows<T>::BoxRows(const BoxInput<T>& input, int firstRow, Tier tier, void* buffer)
    : input_(input),
      tier_(tier),
      firstRow_(firstRow),
      nextRow_(firstRow),
      sums_(AlignUp<ColumnSum<T>>(buffer) + input.windowWidth / 2) {
  // The sums start half a window into the buffer, which leaves room on the left for the mirrored
  // columns.
  std::fill_n(sums_, input.width, 0);
  for (int i = 0; i < input.windowHeight; ++i) {
    const T* row = SourceRow(firstRow - input.windowHeight / 2 + i);
    std::transform(sums_, sums_ + input.width, row, sums_, std::plus());
  }
}

template <class T>
const T* BoxRows<T>::SourceRow(int y) const {
  // With 10 rows, -1 gives row 0, -2 gives row 1, 10 gives row 9 and 11 gives row 8.
  return input_.plane.Row(y < 0 ? -1 - y : y < input_.height ? y : 2 * input_.height - 1 - y);
}

template <class T>
const ColumnSum<T>* BoxRows<T>::NextSums() {
  const int width = input_.width;
  if (const int y = nextRow_++; y != firstRow_) {
    // For row 3 and a height of 5 the window is rows 1 to 5, so row 0 leaves and row 5 enters. The
    // first row skips this, as the constructor has already summed its window.
    const int leaving = y - input_.windowHeight / 2 - 1;
    const auto slide = ZRQ_TIERED(SlideColumnSums<T>)[tier_];
    slide(SourceRow(leaving + input_.windowHeight), SourceRow(leaving), sums_, width);
  }
  const int radius = input_.windowWidth / 2;
  // Sliding updates only the real columns, so both margins must be mirrored again for each row.
  for (int i = 0; i < radius; ++i) {
    sums_[-1 - i] = sums_[i];
    sums_[width + i] = sums_[width - 1 - i];
  }
  return sums_ - radius;
}

template <class T>
void BoxRows<T>::Next(T* row) {
  const auto rowSum = ZRQ_TIERED(ZrqBoxRowSum<T>)[tier_];
  rowSum(NextSums(), input_, row);
}

template <class T>
void ZrqBoxFilter(const BoxInput<T>& input, Plane<T> means, Workers workers, void* buffer) {
  if (!WindowFits(input)) return;
  if constexpr (sizeof(T) == 1) {
    if (input.width <= kNarrowWidth) return ZrqBoxFilterU8Narrow(input, means, buffer);
  } else {
    if (input.width < kNarrowWidth || input.bits < 8 || input.bits > 16) return;
  }
  const Tier tier = CurrentTier();
  // Each band begins by summing windowHeight rows, so bands are made at least that high, except
  // perhaps the last, to keep this cost in proportion.
  const BandPlan plan{
      .rowMultiple = input.windowHeight,
      .scratchBytes = BoxFilterBufSize<T>(input.width, input.windowWidth),
      .work = {static_cast<std::byte*>(buffer),
               BoxFilterBufSize<T>(input.width, input.windowWidth, workers.threads)}};
  // Bands read source rows beyond their own ends while others write means, which is why the two
  // planes must not overlap.
  ForEachBand(workers, input.height, plan, [&](Band band) {
    BoxRows<T> rows(input, band.begin, tier, band.scratch);
    for (int y = band.begin; y < band.end; ++y) rows.Next(means.Row(y));
  });
}

template class BoxRows<uint8_t>;
template class BoxRows<uint16_t>;
template void ZrqBoxFilter(const BoxInput<uint8_t>&, Plane<uint8_t>, Workers, void*);
template void ZrqBoxFilter(const BoxInput<uint16_t>&, Plane<uint16_t>, Workers, void*);

}  // namespace zrq
