#include "algo/denoise/estimation/curve_fit.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numeric>

namespace zrq::denoise {
namespace {

constexpr double kSampleStep = 0.05;
constexpr int kRisingPasses = 3;
// Points that are closer than this have no slope between them.
constexpr double kSameX = 1e-6;

// A curve's value at any brightness.
class Sampler {
 public:
  explicit Sampler(const Curve& curve) : curve_(curve) {
    std::iota(byX_.begin(), byX_.end(), 0);
    std::sort(byX_.begin(), byX_.begin() + curve.count,
              [&](int a, int b) { return curve.x[a] < curve.x[b]; });
  }

  // On the line from the nearest point to its neighbour on that side. Before the first point the
  // neighbour is the origin, and after the last the curve is level.
  float At(float t) const {
    const int nearest = Nearest(t);
    const int right = curve_.x[nearest] > t ? nearest : nearest + 1;
    if (right == curve_.count) return curve_.y[nearest];
    const double leftX = right > 0 ? curve_.x[right - 1] : 0;
    const double leftY = right > 0 ? curve_.y[right - 1] : 0;
    const double run = leftX - curve_.x[right];
    const double slope = std::abs(run) < kSameX ? 0 : (leftY - curve_.y[right]) / run;
    return static_cast<float>((double{t} - curve_.x[right]) * slope + curve_.y[right]);
  }

 private:
  // The first of the points that are equally near.
  int Nearest(float t) const {
    const int* begin = byX_.data();
    const int* end = begin + curve_.count;
    const int* above = std::partition_point(begin, end, [&](int i) { return curve_.x[i] < t; });
    const auto distance = [&](int i) { return std::abs(curve_.x[i] - t); };
    const float least = std::min(above != begin ? distance(above[-1]) : FLT_MAX,
                                 above != end ? distance(*above) : FLT_MAX);
    int first = curve_.count;
    for (const int* i = above; i != end && distance(*i) == least; ++i) first = std::min(first, *i);
    for (const int* i = above; i != begin && distance(i[-1]) == least; --i) {
      first = std::min(first, i[-1]);
    }
    return first;
  }

  const Curve curve_;
  std::array<int, Curve::kCapacity> byX_;
};

// Near an end the window shrinks on both sides.
float HalfWindowAt(const Curve& curve, float x, float halfWindow) {
  const float first = curve.x[0];
  const float last = curve.x[curve.count - 1];
  if (x - halfWindow < first) return x - first;
  return x + halfWindow > last ? last - x : halfWindow;
}

float MeanBetween(const Sampler& sampler, float low, float high) {
  float sum = 0;
  float samples = 0;
  float t = low;
  do {
    sum += sampler.At(t);
    ++samples;
    t = static_cast<float>(t + kSampleStep);
  } while (t - high < FLT_EPSILON);
  return sum / samples;
}

int BinOf(float x, Binning binning) {
  const int whole = static_cast<int>(double{x} + binning.offset);
  return std::clamp(whole >> binning.shift, 0, kNoiseBins - 1);
}

void FillGap(BinValues& values, int left, int right) {
  const auto slope = static_cast<float>((double{values[right]} - values[left]) / (right - left));
  for (int bin = left + 1; bin < right; ++bin) {
    values[bin] = values[left] + static_cast<float>(bin - left) * slope;
  }
}

}  // namespace

void ZrqDenoiseSmoothNoiseCurve(Curve& curve, float halfWindow, int passes) {
  for (int pass = 0; pass < passes; ++pass) {
    const Sampler before(curve);
    for (int i = 0; i < curve.count; ++i) {
      const float half = HalfWindowAt(curve, curve.x[i], halfWindow);
      const float mean = MeanBetween(before, curve.x[i] - half, curve.x[i] + half);
      curve.y[i] = pass < kRisingPasses ? mean : std::min(curve.y[i], mean);
    }
  }
}

BinValues ZrqDenoiseResampleNoiseCurve(const Curve& curve, Binning binning) {
  BinValues values{};
  BinValues counts{};
  for (int i = 0; i < curve.count; ++i) {
    const int bin = BinOf(curve.x[i], binning);
    values[bin] += curve.y[i];
    ++counts[bin];
  }
  for (int bin = 0, previous = -1; bin < kNoiseBins; ++bin) {
    if (counts[bin] == 0) continue;
    values[bin] /= counts[bin];
    if (previous >= 0) FillGap(values, previous, bin);
    previous = bin;
  }

  // The upper end takes the last point's own noise, not its bin's mean.
  const int last = curve.count - 1;
  const int firstBin = BinOf(curve.x[0], binning);
  std::fill_n(values.begin(), firstBin, values[firstBin]);
  std::fill(values.begin() + BinOf(curve.x[last], binning) + 1, values.end(), curve.y[last]);
  return values;
}

}  // namespace zrq::denoise
