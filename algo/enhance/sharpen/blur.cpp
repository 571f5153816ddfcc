#include "algo/enhance/sharpen/blur.h"

#include <algorithm>
#include <cmath>

#include "algo/enhance/sharpen/triple_box.h"

namespace zrq::enhance {

// Where the window is cut, the sum is divided by the weight that remains of a Gaussian with the
// same variance and total. That is only close to the box's own, so a flat edge moves a little.
TripleBox::TripleBox(int extent) : m(extent), n(extent + 1), half(Half(extent)) {
  constexpr float kTwoPi = 6.2831855f;
  const auto total = static_cast<float>(n * n * n);
  const float variance = static_cast<float>(m * (m + 2)) / 4;
  const float falloff = 0.5f / variance;
  const float peak = total / std::sqrt(variance * kTwoPi);
  const int odd = m % 2;
  const auto weight = [&](int k) {
    const double offset = k - 0.5 * odd;
    const double exponent = static_cast<float>(-offset * offset * falloff);
    return static_cast<float>(std::exp(exponent)) * peak;
  };

  interior = 1 / total;
  float inside = 0;
  for (int k = half; k >= odd; --k) inside += weight(k);
  for (int k = 0; k < half + odd; ++k) {
    if (k > 0) inside += weight(k);
    border_[k] = 1 / inside;
  }
}

namespace {

constexpr int kStripUnit = 128;
// The vector forms start no group of rounded products in the last 15 columns.
constexpr int kGroupMargin = 15;

int ExtentOf(int length) {
  return length <= 2 ? 1 : static_cast<int>(std::lround((length - 1) * double{0.333333f}));
}

// As many columns as keep a ring and three sums within 16 KiB.
int StripWidth(int width, int extent) {
  const int columnBytes = ColumnScratch::RingRows(extent) + 3 * sizeof(int32_t);
  return std::min(std::max(16384 / (kStripUnit * columnBytes), 1) * kStripUnit, width);
}

uint64_t ColumnScratchBytes(int columns, int extent) {
  Carver measure;
  ColumnScratch(extent, columns, measure);
  return measure.used();
}

// Columns in the groups of four that start below `limit`.
int InGroupsOfFour(int limit) { return (std::max(limit, 0) + 3) & ~3; }

int RoundedEndOfRow(BlurForm form, int width, int half) {
  const int interior = std::max(width - 2 * half, 0);
  switch (form) {
    case BlurForm::kSse:
      return half + std::min(InGroupsOfFour(width - kGroupMargin - half), interior & ~3);
    case BlurForm::kAvx2: return half + (interior & ~7);
    default: return half;
  }
}

int RoundedEndOfStrip(BlurForm form, int columns) {
  switch (form) {
    case BlurForm::kSse: return InGroupsOfFour(columns - kGroupMargin);
    case BlurForm::kAvx2: return columns & ~15;
    default: return 0;
  }
}

void PassAlongRows(BlurForm form, const PlanePair<uint8_t>& region, const TripleBox& box,
                   const Run& run) {
  const auto blurRows = ZRQ_TIERED(BlurRows)[run.tier];
  const int roundedEnd = RoundedEndOfRow(form, region.width, box.half);
  const BandPlan plan{.scratchBytes = PaddedRowBytes(region.width, box.m), .work = run.work};
  ForEachBand(run.workers, region.height, plan, [&](Band band) {
    blurRows(region.Part(0, band.begin, region.width, band.Rows()), box, roundedEnd,
             reinterpret_cast<uint8_t*>(band.scratch));
  });
}

// The bands are columns here. The strips, which decide the rounding, do not depend on them.
void PassDownColumns(BlurForm form, const PlanePair<uint8_t>& region, const TripleBox& box,
                     const Run& run) {
  const auto blurColumns = ZRQ_TIERED(BlurColumns)[run.tier];
  const int tileWidth = StripWidth(region.width, box.m);
  const int stripWidth = form == BlurForm::kSse ? tileWidth : region.width;
  const BandPlan plan{.rowMultiple = kStripUnit,
                      .scratchBytes = ColumnScratchBytes(tileWidth, box.m),
                      .work = run.work};
  ForEachBand(run.workers, region.width, plan, [&](Band band) {
    Carver carver(band.scratch);
    const ColumnScratch scratch(box.m, tileWidth, carver);
    for (int x = band.begin, columns; x < band.end; x += columns) {
      const int strip = x - x % stripWidth;
      const int roundedEnd = RoundedEndOfStrip(form, std::min(stripWidth, region.width - strip));
      columns = std::min(tileWidth - x % tileWidth, band.end - x);
      blurColumns(region.Part(x, 0, columns, region.height), box, strip + roundedEnd - x, scratch);
    }
  });
}

BlurForm ProcessorForm() {
  const uint32_t level = ZrqGetIsaLevel();
  if (level == kIsaAvx2) return BlurForm::kAvx2;
  return level >= kIsaSse42 ? BlurForm::kSse : BlurForm::kPlain;
}

}  // namespace

// The stated sizes include room for the factors, although these lie on the stack.

uint64_t ZrqSharpenSseBufSize(int width, int length) {
  const int m = ExtentOf(length);
  // The padded row is the larger only from about 11000 columns on.
  return Round128(sizeof(float) * ColumnScratch::RingRows(m)) +
         std::max(ColumnScratchBytes(StripWidth(width, m), m), PaddedRowBytes(width, m));
}

uint64_t ZrqSharpenAvx2BufSize(int width, int height, int length) {
  const int m = ExtentOf(length);
  const int factors = std::max({width, height, ColumnScratch::RingRows(m)});
  return PaddedRowBytes(width, m) + PlaneBytes(factors, 1, sizeof(float)) +
         ColumnScratchBytes(width, m);
}

uint64_t ZrqSharpenDriverBufSize(int width, int height, int length) {
  const BlurForm form = ProcessorForm();
  if (form == BlurForm::kAvx2) return ZrqSharpenAvx2BufSize(width, height, length);
  if (form == BlurForm::kSse) return ZrqSharpenSseBufSize(width, length);
  const int m = ExtentOf(length);
  return Round128(int64_t{width} + 2 * ColumnScratch::RingRows(m)) + ColumnScratchBytes(width, m) +
         PlaneBytes(width, 1, sizeof(float)) + PlaneBytes(width, 2, sizeof(float));
}

void Blur(BlurForm form, const PlanePair<uint8_t>& region, int length, const Run& run) {
  int extent = length == 1 ? 0 : ExtentOf(length);
  while (extent > 0 && 2 * TripleBox::Half(extent) > region.height) --extent;
  if (extent == 0) return KeepRows(region, 0, region.height);

  const TripleBox box(extent);
  const PlanePair<uint8_t> again{region.destination, region.destination, region.width,
                                 region.height};
  if (form == BlurForm::kAvx2) {
    PassDownColumns(form, region, box, run);
    PassAlongRows(form, again, box, run);
  } else {
    PassAlongRows(form, region, box, run);
    PassDownColumns(form, again, box, run);
  }
}

void ZrqSharpenPlane8Generic(const PlanePair<uint8_t>& region, int length, const Run& run) {
  Blur(ProcessorForm(), region, length, run);
}

}  // namespace zrq::enhance
