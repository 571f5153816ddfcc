/*
 * Filters a mosaic in bands, each with rows of sums in its own scratch memory. The noise is first
 * turned into one threshold for each brightness bin. Then every row of blocks adds its weighted
 * estimates to the sums of four rows, 2 apart. Once the blocks that start in a row are added, no
 * later one reaches that row, so it is averaged, blended with the input and written.
 */
#include "algo/denoise/swwalsh/swwalsh.h"

#include <algorithm>

#include "algo/denoise/noise.h"
#include "algo/denoise/swwalsh/steps.h"
#include "algo/runtime/rows.h"

namespace zrq::denoise {
namespace swwalsh {
namespace {

// Kept on purpose: no block starts in this many last rows and columns, though two more would fit.
constexpr int kMargin = 8;

// A noise given as a single value fills the whole table, so that later steps need not tell the two
// kinds apart.
Rule RuleOf(const FilterRequest& request, const Noise& noise) {
  const Settings& settings = request.settings;
  NoiseTable table = noise.channels[0].table;
  const bool constant = noise.kind == kKindValues;
  if (constant) table.fill(noise.channels[0].value);
  const NoiseLevels levels = LimitedLevels(table, settings.BayerNoiseCorrect,
                                           constant ? Correction::kWhole : Correction::kFine);
  Rule rule{.bits = request.format.bits,
            .sharpen = static_cast<int>(settings.BayerSharpenStrength),
            .strength = static_cast<int>(settings.BayerDenoiseStrength)};
  std::copy(levels.begin(), levels.end(), rule.thresholds.begin());
  return rule;
}

struct BandRows {
  BandRows(Carver& carver, int width)
      : estimates(carver, width),
        weights(carver, width),
        box(carver.Take<std::byte>(BoxFilterBufSize<uint16_t>(width, kBoxSide))) {}

  SumRow Sums(int y) const { return {estimates.Row(y), weights.Row(y)}; }

  // The slack is cleared too, because whole vectors are added there.
  void Clear(int y, int width) const {
    for (int32_t* row : {estimates.Row(y), weights.Row(y)}) std::fill_n(row, width + kRowSlack, 0);
  }

  // Blocks at y reach down to y + 6, so seven rows are enough. A row must be written before its
  // place is cleared for the one 7 rows below.
  RowRing<int32_t, kReach + 1> estimates, weights;
  std::byte* box;
};

// Blocks start in the rows [0, blockRows). Those above the band that reach into it are done again.
template <class T>
void FilterBand(const FilterRequest& request, const Rule& rule, int blockRows, Band band) {
  const auto accumulate = ZRQ_TIERED(ZrqDenoiseSwwalshAccum<T>)[request.tier];
  const auto average = ZRQ_TIERED(Average<T>)[request.tier];
  const int width = request.source.width;
  const Plane<const T> source = PlaneOf<const T>(request.source);
  Carver carver(band.scratch);
  const BandRows rows(carver, width);

  // A band that begins at row 16 starts with the blocks of row 10, the first whose last samples
  // lie in it.
  const int first = std::max(band.begin - kReach, 0);
  // A block's box covers the rows y to y + 4, so its centre lies 2 rows below the block's origin.
  BoxRows<T> box({source, width, request.source.height}, first + kBoxSide / 2, request.tier,
                 rows.box);
  for (int y = first; y < first + kReach; ++y) rows.Clear(y, width);
  for (int y = first; y < band.end; ++y) {
    rows.Clear(y + kReach, width);
    // Rows from blockRows on start no blocks, but are still averaged from the sums of those above.
    if (y < blockRows) {
      std::array<SumRow, kSide> sums;
      for (int i = 0; i < kSide; ++i) sums[i] = rows.Sums(y + kPitch * i);
      // With a width of 100, blocks start in the columns 0 to 91 and reach column 97. The last two
      // columns keep a weight of 0.
      accumulate(rule, source.At(0, y), box.NextSums() + kBoxSide / 2, width - kMargin, sums);
    }
    if (y < band.begin) continue;
    average(rule, rows.Sums(y), source.Row(y), PlaneOf<T>(request.destination).Row(y), width);
  }
}

}  // namespace
}  // namespace swwalsh

template <class T>
ZRQ_STATUS Swwalsh(const FilterRequest& request) {
  using namespace swwalsh;
  const Settings& settings = request.settings;
  const Settings recorded{.BayerDenoiseStrength = settings.BayerDenoiseStrength,
                          .BayerSharpenStrength = settings.BayerSharpenStrength,
                          .BayerNoiseCorrect = settings.BayerNoiseCorrect};
  Noise noise;
  if (const ZRQ_STATUS status = FindNoise(request, recorded.Record(), &noise)) return status;
  const Rule rule = RuleOf(request, noise);
  // Without noise no block starts at all, so every weight stays 0 and each sample is its own mean.
  const int blockRows = noise.kind == kKindEmpty ? 0 : request.source.height - kMargin;
  request.ForEachBand(BandBytes<BandRows>(request.source.width), kMargin,
                      [&](Band band) { FilterBand<T>(request, rule, blockRows, band); });
  return kOk;
}

template ZRQ_STATUS Swwalsh<uint8_t>(const FilterRequest&);
template ZRQ_STATUS Swwalsh<uint16_t>(const FilterRequest&);

uint64_t ZrqDenoiseSwwalshScratchSize(const ZRQISP_DENOISE_CREATE_PARAM& param) {
  return ScratchBytes(param, sizeof(uint16_t), BandBytes<swwalsh::BandRows>(param.nWidth));
}

}  // namespace zrq::denoise
