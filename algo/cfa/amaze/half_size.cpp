/*
 * Interpolates the mosaic at full size and halves the result on the way, without storing the full
 * picture. Each band takes two rows at a time from its interpolator, keeps the first row's pair
 * sums and adds the second's to write one output row.
 */
#include "algo/cfa/amaze/half_size.h"

#include "algo/cfa/interpolator.h"
#include "algo/cfa/nh/steps.h"

namespace zrq::cfa {
namespace {

// Calls take(i, sum) for the samples of a half-size row, with the sum of the two above each.
template <class T, class Take>
void ForPairs(ColorRows<const T> row, int pixels, const Take& take) {
  // Pixel 2, for example, sums columns 4 and 5 into entries 6 to 8.
  for (int x = 0; x < pixels; ++x) {
    take(3 * x, row.red[2 * x] + row.red[2 * x + 1]);
    take(3 * x + 1, row.green[2 * x] + row.green[2 * x + 1]);
    take(3 * x + 2, row.blue[2 * x] + row.blue[2 * x + 1]);
  }
}

}  // namespace

template <class T>
void HalfSize(const Request& request) {
  Request unsmoothed = request;
  unsmoothed.run.FilterType = 0;
  const nh::Steps<T> steps{nh::PolicyOf(Tier::kPlain, request.width, request.data.bits)};
  const int pixels = request.width / 2;
  const int shift = 2 + request.data.Shift();  // The mean of four, truncated to 8 bits.

  const uint64_t rowsBytes = Interpolator<nh::Steps<T>>::ScratchBytes(request.width);
  // The upper row's sums lie behind the interpolator's own scratch, so neither overwrites the
  // other.
  const BandPlan plan{.scratchBytes = rowsBytes + PlaneBytes(pixels, 3, sizeof(uint16_t)),
                      .work = request.work};
  // An odd last row is dropped, just as the halved width drops an odd last column.
  ForEachBand(request.run.workers, request.height & ~1, plan, [&](Band band) {
    Interpolator interpolator(unsmoothed, steps, band);
    uint16_t* upper = Carver(band.scratch + rowsBytes).Take<uint16_t>(pixels, 3);
    for (int y = band.begin; y < band.end; y += 2) {
      uint8_t* output = static_cast<uint8_t*>(request.output) + y / 2 * request.halfSizeStep;
      ForPairs(interpolator.NextRow(), pixels,
               [=](int i, int sum) { upper[i] = static_cast<uint16_t>(sum); });
      ForPairs(interpolator.NextRow(), pixels, [=](int i, int sum) {
        // With a shift of 2, sums of 21 and 22 make 43 and give 10.
        output[i] = static_cast<uint8_t>((upper[i] + sum) >> shift);
      });
    }
  });
}

template void HalfSize<uint8_t>(const Request&);
template void HalfSize<uint16_t>(const Request&);

}  // namespace zrq::cfa
