#include "algo/color/rgb_table.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "algo/color/six_axis.h"

namespace zrq::color {
namespace {

constexpr int kLevels = 256;
static_assert(Pixels<uint8_t>::kCapacity >= kLevels);

constexpr uint32_t EntryOf(uint32_t r, uint32_t g, uint32_t b) {
  return 3 * (r << 16 | g << 8 | b);
}

// Sends every colour through a stage, all the blues of one red and green at a time.
template <class Stage>
void Fill(Workers workers, uint8_t* table, const Stage& stage) {
  const Tier tier = CurrentTier();
  ForEachBand(workers, kLevels, [&](Band band) {
    Pixels<uint8_t> pixels{.count = kLevels};
    for (int r = band.begin; r < band.end; ++r) {
      for (int g = 0; g < kLevels; ++g) {
        std::fill_n(pixels.Red(), kLevels, r);
        std::fill_n(pixels.Green(), kLevels, g);
        std::iota(pixels.Blue(), pixels.Blue() + kLevels, uint8_t{0});
        stage(pixels);
        ZrqRgb8PlanesToPacked(tier, pixels.AsPlanes<const uint8_t>(), {table + EntryOf(r, g, 0), 0},
                              kLevels, 1);
      }
    }
  });
}

// The secondary's term is rounded to single precision, and so is each of the two sums.
int FloatChange(const Axes& axes, const Sector<int>& sector, int c) {
  const Axis& p = axes[sector.primary];
  const Axis& q = axes[sector.secondary];
  const AxisEffect ofP = kAxisEffects[sector.primary][c];
  const AxisEffect ofQ = kAxisEffects[sector.secondary][c];
  const double perLevel = ofQ.pale * (1.0 - q.saturation) + ofQ.turn * double{q.tonal};
  auto change = static_cast<float>(perLevel * sector.secondaryAmount);
  change = static_cast<float>(change + (1.0 - p.saturation) * (ofP.pale * sector.primaryAmount));
  change = static_cast<float>(change + double{p.tonal} * (ofP.turn * sector.primaryAmount));
  return static_cast<int>(change);
}

}  // namespace

void ZrqColorClutFillTable(const CellClut& clut, Workers workers, uint8_t* table) {
  const auto evaluate = ZRQ_TIERED(ZrqColorClutEval)[clut.tier];
  Fill(workers, table, [&](Pixels<uint8_t>& pixels) { evaluate(clut, pixels); });
}

void ZrqColorSixAxisFillTable(const Axes& axes, Workers workers, uint8_t* table) {
  const auto change = [axes](const Sector<int>& sector, int c) {
    return FloatChange(axes, sector, c);
  };
  Fill(workers, table, [&](Pixels<uint8_t>& pixels) { AdjustBySector(pixels, change); });
}

// Most entries miss the cache. The loop that reads them does nothing else, so that many wait at
// once.
void ZrqColorRgbTableApply(const uint8_t* table, Pixels<uint8_t>& pixels) {
  uint8_t* const rgb[3] = {pixels.Red(), pixels.Green(), pixels.Blue()};
  const int count = pixels.count;
  uint32_t entries[Pixels<uint8_t>::kCapacity];
  for (int x = 0; x < count; ++x) entries[x] = EntryOf(rgb[0][x], rgb[1][x], rgb[2][x]);
  for (int x = 0; x < count; ++x) std::memcpy(&entries[x], table + entries[x], sizeof entries[x]);
  for (int c = 0; c < 3; ++c) {
    for (int x = 0; x < count; ++x) rgb[c][x] = static_cast<uint8_t>(entries[x] >> 8 * c);
  }
}

}  // namespace zrq::color
