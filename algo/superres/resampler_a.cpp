// Resampler A's tables of weights. Its run is in float_run.cpp.

#include "algo/superres/resamplers.h"

namespace zrq::superres {
namespace {

void BuildTable(int side, int count, Settings settings, Workers workers, Weights* records) {
  ForEachBand(workers, count, [&](Band band) {
    for (int i = band.begin; i < band.end; ++i) {
      const float position = SourcePosition(i, settings.Scale);
      const int index = static_cast<int>(position);
      // For a scale of 1500, result sample 2 lies at 3.25 and its taps begin at -1.25. For a scale
      // of 500, sample 0 lies at -0.25; its index 0 is held at 1, and its taps begin at -1.
      const bool held = HoldInside(index, side) != index;
      const float fraction = held ? 0 : position - static_cast<float>(index);
      records[i] = BinningWeights(-fraction - 1, settings.InterMethod, settings.Scale);
    }
  });
}

}  // namespace

// A new state has a region of 0 x 0, which no checked request matches, so the first call builds
// the tables.
void ZrqResamplerAInit(Size region, Settings settings, Workers workers, Weights* tables,
                       ZRQ_RESAMPLER_A_STATE& state) {
  // Callers initialise for every frame.
  if (state.region == region && state.settings == settings) return;
  const Size result = Scaled(region, settings.Scale);
  // The row records follow directly on the columns that this result needs.
  state = {region, settings, tables, tables + result.width};
  BuildTable(region.width, result.width, settings, workers, state.columns);
  BuildTable(region.height, result.height, settings, workers, state.rows);
}

}  // namespace zrq::superres
