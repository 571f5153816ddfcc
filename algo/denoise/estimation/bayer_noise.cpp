#include "algo/denoise/estimation/bayer_noise.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <numeric>

#include "algo/runtime/plane.h"

namespace zrq::denoise {
namespace {

constexpr int kWindow = 5;
// Windows lie this far to the right of their rectangle. Stored profiles were measured that way.
constexpr int kWindowOffset = 2;

// 13/64 is about 1/5: the standard deviation for a mean response of 1, and a mean of five.
constexpr int kFifth = 13;
constexpr int kFifthShift = 6;

struct Responses {
  uint64_t sum = 0;
  uint64_t count = 0;
};

using Histogram = std::array<Responses, kNoiseBins>;

// Counts the windows whose top left corners are the first `count` samples of `corner`.
template <class T>
void MeasureRow(Plane<const T> corner, int count, int binShift, int threshold,
                Histogram& histogram) {
  // In pieces, so that the two loops before the counting can be vectorised.
  constexpr int kPiece = 256;
  int32_t columnSums[kPiece + kWindow - 1], columnCurves[kPiece + kWindow - 1];
  int32_t responses[kPiece], bins[kPiece];
  for (int begin = 0; begin < count; begin += kPiece) {
    const int size = std::min(kPiece, count - begin);
    const Plane<const T> piece = corner.At(begin, 0);
    for (int x = 0; x < size + kWindow - 1; ++x) {
      const auto at = [&](int y) -> int32_t { return piece.Row(y)[x]; };
      columnSums[x] = at(0) + at(1) + at(2) + at(3) + at(4);
      columnCurves[x] = at(0) - 2 * at(2) + at(4);
    }
    for (int x = 0; x < size; ++x) {
      responses[x] = std::abs(columnCurves[x] - 2 * columnCurves[x + 2] + columnCurves[x + 4]);
      const uint32_t sum = std::accumulate(columnSums + x, columnSums + x + kWindow, 0);
      bins[x] = std::min<int32_t>(sum / (kWindow * kWindow) >> binShift, kNoiseBins - 1);
    }
    for (int x = 0; x < size; ++x) {
      const uint64_t kept = (responses[x] > 0) & (responses[x] < threshold);
      histogram[bins[x]].sum += kept * responses[x];
      histogram[bins[x]].count += kept;
    }
  }
}

template <class T>
Histogram MeasureScene(const Scene& scene, int bits, int threshold) {
  const Plane<const T> mosaic = PlaneOf<const T>(scene.image);
  Histogram total;
  ForEachBand(scene.workers, scene.image.height, [&](Band band) {
    Histogram own;
    for (const Region& roi : scene.rois) {
      const int left = roi.x + kWindowOffset;
      const int columns = std::min(roi.width, scene.image.width - left) - kWindow + 1;
      const int end = std::min(band.end, roi.y + roi.height - kWindow + 1);
      for (int y = std::max(band.begin, roi.y); y < end; ++y) {
        MeasureRow(mosaic.At(left, y), columns, bits - 8, threshold, own);
      }
    }
    for (int bin = 0; bin < kNoiseBins; ++bin) {
      std::atomic_ref(total[bin].sum) += own[bin].sum;
      std::atomic_ref(total[bin].count) += own[bin].count;
    }
  });
  return total;
}

// 8-bit data gets 16 times the scale of deeper data. Stored profiles depend on it.
int32_t NoiseOf(Responses responses, int bits) {
  if (responses.count == 0) return 0;
  const int shift = bits == 8 ? kFifthShift - 4 : kFifthShift;
  return static_cast<int32_t>((kFifth * responses.sum >> shift) / responses.count) * 16;
}

// The mean of five neighbours, except at both ends.
NoiseTable Smooth(const NoiseTable& raw) {
  NoiseTable smooth = raw;
  for (int bin = 2; bin < kNoiseBins - 2; ++bin) {
    smooth[bin] = std::accumulate(&raw[bin - 2], &raw[bin + 2] + 1, 0) * kFifth >> kFifthShift;
  }
  return smooth;
}

}  // namespace

ChannelNoise ZrqDenoiseBayerNoiseEst(const Scene& scene, int threshold) {
  const int bits = DescribeFormat(scene.image.format)->bits;
  const Histogram histogram = bits == 8 ? MeasureScene<uint8_t>(scene, bits, threshold)
                                        : MeasureScene<uint16_t>(scene, bits, threshold);
  Responses all;
  for (const Responses& bin : histogram) all = {all.sum + bin.sum, all.count + bin.count};

  ChannelNoise noise{.value = NoiseOf(all, bits)};
  for (int bin = 0; bin < kNoiseBins; ++bin) {
    noise.filled[bin] = histogram[bin].count > 0;
    noise.table[bin] = noise.filled[bin] ? NoiseOf(histogram[bin], bits) : noise.value;
  }
  noise.table = Smooth(noise.table);
  return noise;
}

}  // namespace zrq::denoise
