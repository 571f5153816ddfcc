/*
 * Takes one plane through the hard threshold and the Wiener filter in rings that hold just the
 * rows still needed. Each call of Advance transforms the two newest rows, finishes two rows of the
 * pilot 6 rows higher, and two rows of the result 12 rows higher. Both stages share estimates_ and
 * means_, so the pilot's rows must be transformed before the result overwrites them. The calls
 * must follow each other in steps of two rows, or the rings would mix rows.
 */
#include "algo/denoise/swdct/plane_filter.h"

#include <algorithm>

#include "algo/denoise/float_rows.h"

namespace zrq::denoise::swdct {
namespace {

// The pointers lead into the ring itself, so they hold only until its rows are overwritten.
template <size_t kRows>
BlockSpectra RowsFrom(const std::array<Spectra, kRows>& ring, int y) {
  BlockSpectra rows;
  for (int i = 0; i < kSide; ++i) rows[i] = &ring[(y + i) % kRows];
  return rows;
}

// Of the pair of rows, or the row of blocks, that starts at y.
int Slot(int y) { return y / kPitch % kOverlap; }

}  // namespace

// Each stage begins as far above the first wanted row as it and the later ones look.
void PlaneFilter::Advance(int y) {
  const int pilotRow = y - kReach;
  const int resultRow = y - kLag;
  const bool wanted = resultRow >= tile_.begin;
  if (!rule_.filtered) {
    for (int i = 0; wanted && i < kPitch; ++i) means_[i] = input_[(resultRow + i) % kInputRows];
    return;
  }
  // With a tile that begins at row 32, input starts at row 20, pilot blocks at 20, result blocks
  // at 26 and blending at 32.
  const int lastStageBegin = std::max(tile_.begin - kReach, 0);
  Transform(y);
  if (rule_.pilot && pilotRow >= tile_.FirstRow()) MakePilot(pilotRow);
  // The result's blocks reach down to the two pilot rows just made, so the pilot has to come
  // first.
  if (resultRow >= lastStageBegin) MakeResult(resultRow);
  if (wanted) Blend(resultRow);
}

void PlaneFilter::Transform(int y) {
  const auto transform = ZRQ_TIERED(ZrqDct8Rows)[tier_];
  for (int row = y; row < y + kPitch; ++row) {
    transform(input_[row % kInputRows], tile_.blocks, noisy_[row % kInputRows]);
  }
}

void PlaneFilter::MakePilot(int y) {
  const auto threshold = ZRQ_TIERED(ZrqDenoiseSwdctHardThreshold)[tier_];
  const auto transform = ZRQ_TIERED(ZrqDct8Rows)[tier_];
  if (y < tile_.blockRows) {
    threshold(RowsFrom(noisy_, y), rule_.sigmas, 1, tile_.blocks, sigmas_[Slot(y)], estimates_);
  }
  // This also runs where no block starts any more, since earlier blocks still cover these rows.
  FinishRows(pilotSums_, y);
  for (int i = 0; i < kPitch; ++i) transform(means_[i], tile_.blocks, pilot_[(y + i) % kSide]);
}

void PlaneFilter::MakeResult(int y) {
  const auto threshold = ZRQ_TIERED(ZrqDenoiseSwdctHardThreshold)[tier_];
  const auto wiener = ZRQ_TIERED(ZrqDenoiseSwdctWiener)[tier_];
  if (y < tile_.blockRows) {
    const BlockSpectra noisy = RowsFrom(noisy_, y);
    BlockRow& sigmas = sigmas_[Slot(y)];
    if (rule_.pilot) {
      wiener(noisy, RowsFrom(pilot_, y), sigmas, rule_.sharpen, tile_.blocks, estimates_);
    } else {
      threshold(noisy, rule_.sigmas, rule_.sharpen, tile_.blocks, sigmas, estimates_);
    }
  }
  FinishRows(resultSums_, y);
}

// The blocks that start at y are the last to cover that pair of rows.
void PlaneFilter::FinishRows(SumRing& ring, int y) {
  const auto accumulate = ZRQ_TIERED(Accumulate)[tier_];
  const auto average = ZRQ_TIERED(Average)[tier_];
  BlockSums sums;
  // The first entry is the pair at y, which is cleared at the end because its slot next serves the
  // pair below all the others.
  for (int i = 0; i < kOverlap; ++i) sums[i] = &ring[Slot(y + kPitch * i)];
  if (y < tile_.blockRows) accumulate(estimates_, tile_.blocks, sums);
  for (int i = 0; i < kPitch; ++i) {
    average(*sums[0], i, input_[(y + i) % kInputRows], tile_.blocks, means_[i]);
  }
  *sums[0] = {};
}

void PlaneFilter::Blend(int y) {
  const auto blend = ZRQ_TIERED_IN(denoise, BlendWithInput)[tier_];
  for (int i = 0; i < kPitch; ++i) blend(Input(y + i), means_[i].at, kTileWidth, rule_.share);
}

}  // namespace zrq::denoise::swdct
