/*
 * Estimates noise against brightness for one plane of grey samples, or for three planes converted
 * from RGB. A mask first marks the centres whose surroundings vary. Each marked 3 × 3 window then
 * gives a mean and a sigma, and these are grouped, smoothed and resampled into a noise table. The
 * scratch areas are shared: the mask must be complete before measuring starts, and each plane's
 * pass overwrites the measurements of the one before.
 */
#include "algo/denoise/estimation/plane_noise.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "algo/denoise/color_space.h"
#include "algo/denoise/estimation/curve_fit.h"
#include "algo/denoise/estimation/groups.h"

namespace zrq::denoise {
namespace {

// Neighbours that differ by no more than this are equal.
constexpr float kFlatThreshold = 0.255f;
// √(π/2) / 6 turns the mean response to Gaussian noise into its standard deviation.
constexpr double kResponseToSigma = 0.20888568460941315;
// Short of 1/9 by one part in 10⁸, which is lost in rounding to float: nine samples of 100 still
// give exactly 100.
constexpr double kNinth = 0.11111111;

// In sample units at every depth. For 12-bit data a bin is 16 wide, so the whole window of 14 is
// narrower than one bin.
constexpr int kSmoothingHalfWindow = 7;
constexpr int kSmoothingPasses = 5;

struct Areas {
  Areas(std::byte* scratch, const ZRQ_IMAGE& image) {
    Carver carver(scratch);
    const auto take = [&]<class T>(T*& area) { area = carver.Take<T>(image.width, image.height); };
    take(measurements);
    take(spare);
    take(selected.data);
    for (float*& plane : channels.data) take(plane);
    selected.step = channels.step = image.width;
  }

  Measurement* measurements;
  Measurement* spare;
  Plane<uint8_t> selected;
  Planes<float> channels;
};

// Calls visit(y, begin, end) for the centres of the 3 × 3 windows in these rows, in scan order.
template <class Visit>
void ForEachCentreRow(const Scene& scene, int firstRow, int endRow, const Visit& visit) {
  // A centre keeps one sample away from the rectangle's edge, so its window stays inside. With y =
  // 10 and a height of 5, the centres are rows 11 to 13, and a band that starts at 12 visits 12
  // and 13.
  for (const Region& roi : scene.rois) {
    const int end = std::min(roi.y + roi.height - 1, endRow);
    for (int y = std::max(roi.y + 1, firstRow); y < end; ++y) {
      visit(y, roi.x + 1, roi.x + roi.width - 1);
    }
  }
}

// Selects the centres whose 2 × 2 block, up and to the right, is flat in none of the planes. A
// clipped or constant area would pass for one without noise.
template <class T>
void ZrqDenoiseBlockStats(const Scene& scene, std::initializer_list<Plane<const T>> planes,
                          Plane<uint8_t> selected) {
  const auto differ = [](float a, float b) -> uint8_t { return std::abs(a - b) > kFlatThreshold; };
  ForEachBand(scene.workers, scene.image.height, [&](Band band) {
    ForEachCentreRow(scene, band.begin, band.end, [&](int y, int begin, int end) {
      uint8_t* mask = selected.Row(y);
      std::fill(mask + begin, mask + end, 1);
      for (const Plane<const T>& plane : planes) {
        const T* up = plane.Row(y - 1);
        const T* row = plane.Row(y);
        for (int x = begin; x < end; ++x) {
          // One differing pair is enough within a plane, but each plane must have one. For integer
          // samples a difference of 1 already counts.
          mask[x] &=
              differ(up[x], up[x + 1]) | differ(up[x + 1], row[x]) | differ(row[x], row[x + 1]);
        }
      }
    });
  });
}

// The response is the second difference across of the second difference down, so an even slope
// gives 0. Nine samples of 10 with the centre raised to 16 give a response of 24, a sigma of about
// 5.01 and a mean of 10.67.
template <class T>
Measurement MeasureWindow(Plane<const T> centre) {
  const auto at = [&](int dx, int dy) -> double { return centre.Row(dy)[dx]; };
  const auto curve = [&](int dy) { return at(-1, dy) - 2 * at(0, dy) + at(1, dy); };
  const auto sum = [&](int dy) { return at(-1, dy) + at(0, dy) + at(1, dy); };
  const auto response = static_cast<float>(curve(-1) - 2 * curve(0) + curve(1));
  return {static_cast<float>((sum(-1) + sum(0) + sum(1)) * kNinth),
          static_cast<float>(std::abs(response) * kResponseToSigma)};
}

template <class T>
size_t Measure(const Scene& scene, Plane<const T> plane, const Areas& areas) {
  size_t count = 0;
  ForEachCentreRow(scene, 0, scene.image.height, [&](int y, int begin, int end) {
    for (int x = begin; x < end; ++x) {
      // Written whether selected or not. The mask's 0 or 1 then moves the count, so the next
      // window overwrites a rejected one. The index never exceeds the number of windows visited
      // before.
      areas.measurements[count] = MeasureWindow(plane.At(x, y));
      count += areas.selected.Row(y)[x];
    }
  });
  return count;
}

// Rounding can put two points of a curve in the wrong order, and the line through them anywhere.
int32_t ToSixteenths(double noise) {
  return noise > 0 ? static_cast<int32_t>(std::min<double>(noise * 16 + 0.5, INT32_MAX)) : 0;
}

template <class T>
ChannelNoise ZrqDenoiseMonoNoiseEstPass(const Scene& scene, Plane<const T> plane, Binning binning,
                                        const Areas& areas) {
  const size_t count = Measure(scene, plane, areas);
  Curve curve = ZrqDenoiseSortGroups({areas.measurements, count}, areas.spare);
  ZrqDenoiseSmoothNoiseCurve(curve, kSmoothingHalfWindow, kSmoothingPasses);
  const BinValues bins = ZrqDenoiseResampleNoiseCurve(curve, binning);

  // The mean over bins, not over windows, so sparse and interpolated bins weigh as much as full
  // ones. If nothing was selected, the curve is the single point 0.5, and the value and each table
  // entry become 8.
  ChannelNoise noise{ToSixteenths(std::accumulate(bins.begin(), bins.end(), 0.0f) / kNoiseBins)};
  std::transform(bins.begin(), bins.end(), noise.table.begin(), ToSixteenths);
  noise.filled.fill(true);
  return noise;
}

template <class T>
ChannelNoise EstimateMono(const Scene& scene, int bits, const Areas& areas) {
  const Plane<const T> plane = PlaneOf<const T>(scene.image);
  ZrqDenoiseBlockStats<T>(scene, {plane}, areas.selected);
  // The shift brings deeper samples to the 8-bit scale: a 12-bit mean of 1000 falls in bin 1000 >>
  // 4 = 62.
  return ZrqDenoiseMonoNoiseEstPass(scene, plane, {.shift = bits - 8}, areas);
}

}  // namespace

// Areas gets no size and can't check its room, so an area added there needs its bytes here too.
uint64_t ZrqDenoiseMonoNoiseEstStateSize(int64_t width, int64_t height) {
  // Areas takes seven planes of floats and the one of bytes.
  return 8 * PlaneBytes(width, height, sizeof(float)) + PlaneBytes(width, height, 1) +
         8 * ZrqNoiseTableBytes;
}

// Overlapping rectangles measure their windows again, and Measure has no bound of its own. In an 8
// × 8 image there is room for 64 windows: one full rectangle takes 36, but two take 72 and don't
// fit.
bool MeasurementsFit(const Scene& scene) {
  int64_t room = int64_t{scene.image.width} * scene.image.height;
  for (const Region& roi : scene.rois) room -= int64_t{roi.width - 2} * (roi.height - 2);
  return room >= 0;
}

ChannelNoise ZrqDenoiseMonoNoiseEst(const Scene& scene, std::byte* scratch) {
  const Areas areas(scratch, scene.image);
  const int bits = DescribeFormat(scene.image.format)->bits;
  return bits == 8 ? EstimateMono<uint8_t>(scene, bits, areas)
                   : EstimateMono<uint16_t>(scene, bits, areas);
}

std::array<ChannelNoise, 3> ZrqDenoiseRgbNoiseEst(const Scene& scene, RgbSpace space,
                                                  std::byte* scratch) {
  const Areas areas(scratch, scene.image);
  const auto fromRgb = ZRQ_TIERED(ZrqDenoiseFromRgb)[CurrentTier()];
  // A separate run over the bands, because the selection reads the row above each centre, which
  // another band may have converted.
  ForEachBand(scene.workers, scene.image.height, [&](Band band) {
    fromRgb(space, RgbRows::Of(scene.image).From(band.begin), areas.channels.From(band.begin),
            scene.image.width, band.Rows());
  });

  const auto plane = [&](int c) {
    return Plane<const float>{areas.channels.data[c], areas.channels.step};
  };
  ZrqDenoiseBlockStats<float>(scene, {plane(0), plane(1), plane(2)}, areas.selected);
  // The braces evaluate in order, which the shared measurement areas need. The mask and the
  // channels are only read, so the three passes measure the same centres.
  return {ZrqDenoiseMonoNoiseEstPass(scene, plane(0), {}, areas),
          ZrqDenoiseMonoNoiseEstPass(scene, plane(1), {.offset = kChromaOffset}, areas),
          ZrqDenoiseMonoNoiseEstPass(scene, plane(2), {.offset = kChromaOffset}, areas)};
}

}  // namespace zrq::denoise
