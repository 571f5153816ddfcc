#include "algo/enhance/sharpen/box_mean.h"

#include <algorithm>

#include "algo/runtime/simd-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::enhance::HWY_NAMESPACE {
namespace {

// The window as it slides down a region.
template <class T>
class Window {
 public:
  Window(int width, int radius, int spacing, Carver& carver)
      : width_(width),
        side_(2 * radius + 1),
        spacing_(spacing),
        columns_(carver.Take<uint32_t>(width)),
        totals_(carver.Take<uint32_t>(width + spacing)) {}

  void Clear() const { std::fill_n(columns_, width_, 0); }

  // A sign of 1 takes a row in, and -1 drops it.
  template <int kSign>
  void Add(const T* row) const {
    uint32_t* columns = columns_;
    for (int x = 0, width = width_; x < width; ++x) columns[x] += kSign * row[x];
  }

  // The means of the first `count` windows from the left, rounded down.
  void WriteMeans(T* means, int count) const {
    Accumulate();
    const int32_t* before = reinterpret_cast<const int32_t*>(totals_);
    const int32_t* after = before + side_ * spacing_;
    const int area = side_ * side_;
    const float reciprocal = 1.0f / static_cast<float>(area);
    simd::CoverWithVectors<int32_t>(0, count, [=](auto d, int x) HWY_ATTR {
      const hn::Rebind<float, decltype(d)> df;
      const hn::Rebind<T, decltype(d)> dt;
      const auto sum = hn::Sub(hn::LoadU(d, after + x), hn::LoadU(d, before + x));
      // The nearest whole number is the quotient or one more; a true mask is -1.
      const auto near = hn::NearestInt(hn::Mul(hn::ConvertTo(df, sum), hn::Set(df, reciprocal)));
      const auto tooHigh = hn::VecFromMask(d, hn::Gt(hn::Mul(near, hn::Set(d, area)), sum));
      hn::StoreU(hn::DemoteTo(dt, hn::Add(near, tooHigh)), dt, means + x);
    });
  }

 private:
  // totals[x] sums the columns left of x that have its colour. They may wrap: a difference of two
  // is still right.
  void Accumulate() const {
    const uint32_t* columns = columns_;
    uint32_t* totals = totals_;
    for (int first = 0, width = width_, spacing = spacing_; first < spacing; ++first) {
      uint32_t total = totals[first] = 0;
      for (int x = first; x < width; x += spacing) totals[x + spacing] = total += columns[x];
    }
  }

  int width_, side_, spacing_;
  uint32_t *columns_, *totals_;
};

}  // namespace

template <class T>
void SharpenByBoxMean(const PlanePair<T>& region, int radius, int spacing, UnsharpRule rule,
                      const Run& run) {
  const int border = radius * spacing;
  const int innerWidth = region.width - 2 * border;
  const int innerHeight = region.height - 2 * border;
  if (innerWidth <= 0 || innerHeight <= 0) return KeepRows(region, 0, region.height);
  KeepRows(region, 0, border);
  KeepRows(region, region.height - border, region.height);

  Carver measure;
  Window<T>(region.width, radius, spacing, measure);
  const BandPlan plan{.scratchBytes = measure.used(), .work = run.work};
  ForEachBand(run.workers, innerHeight, plan, [&](Band band) HWY_ATTR {
    Carver carver(band.scratch);
    const Window<T> window(region.width, radius, spacing, carver);
    // The rows of each colour in turn; `top` is the window's first row.
    for (int first = band.begin; first < std::min(band.begin + spacing, band.end); ++first) {
      window.Clear();
      for (int y = 0; y < 2 * border; y += spacing)
        window.template Add<1>(region.source.Row(first + y));
      for (int top = first; top < band.end; top += spacing) {
        const T* in = region.source.Row(top + border);
        T* out = region.destination.Row(top + border);
        window.template Add<1>(region.source.Row(top + 2 * border));
        window.WriteMeans(out + border, innerWidth);
        window.template Add<-1>(region.source.Row(top));
        UnsharpRow(in + border, out + border, innerWidth, rule);
        std::copy_n(in, border, out);
        std::copy_n(in + border + innerWidth, border, out + border + innerWidth);
      }
    }
  });
}

template void SharpenByBoxMean(const PlanePair<uint8_t>&, int, int, UnsharpRule, const Run&);
template void SharpenByBoxMean(const PlanePair<uint16_t>&, int, int, UnsharpRule, const Run&);

}  // namespace zrq::enhance::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
