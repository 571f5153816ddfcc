// BF for RGB images: row by row into the colour space, through the rays and back.

#include <algorithm>

#include "algo/denoise/bf/bf.h"
#include "algo/denoise/bf/float_rays.h"
#include "algo/denoise/color_space.h"
#include "algo/denoise/float_rows.h"
#include "algo/denoise/noise.h"

namespace zrq::denoise {
namespace {

// The strength keys run from 0 to 128, so the share runs from 0 to 1; a strength of 64 gives 0.5.
constexpr double kFullStrength = 128;

struct PlaneRule {
  FloatLevels levels;
  double share;
};

PlaneRule RuleOf(const Settings& settings, const Noise& noise, int plane) {
  const bool luma = plane == 0;
  const uint32_t factor = luma ? settings.RGBNoiseCorrectLumBF : settings.RGBNoiseCorrectChromBF;
  const uint32_t strength = luma ? settings.RGBStrengthLumBF : settings.RGBStrengthChromBF;
  // Brightness indexes its noise table directly, while a colour sample is centred on 0 and has to
  // be moved up first: -27.5 becomes 100.
  PlaneRule rule{.levels = {.offset = luma ? 0 : kChromaOffset}, .share = strength / kFullStrength};
  const NoiseLevels levels = LimitedLevels(noise.channels[plane].table, factor, Correction::kFine);
  std::copy(levels.begin(), levels.end(), rule.levels.level.begin());
  return rule;
}

// One band's working rows, carved from its scratch. BandBytes<BandRows> sizes that scratch, so a
// new buffer belongs in this constructor.
struct BandRows {
  BandRows(Carver& carver, int width)
      : input{{carver, width}, {carver, width}, {carver, width}},
        estimates{carver.Take<float>(width), carver.Take<float>(width), carver.Take<float>(width)} {
  }

  Planes<float> Input(int y) const {
    return {{input[0].Row(y), input[1].Row(y), input[2].Row(y)}, 0};
  }

  // Five rows, y - 2 to y + 2, are all that the filter needs around row y.
  RowRing<float, 2 * kFloatReach + 1> input[kRgbPlanes];
  float* estimates[kRgbPlanes];
};

void FilterBand(const FilterRequest& request, std::span<const PlaneRule> rules, Band band) {
  const auto fromRgb = ZRQ_TIERED(ZrqDenoiseFromRgb)[request.tier];
  const auto estimate = ZRQ_TIERED(FloatRaysRow)[request.tier];
  const auto blend = ZRQ_TIERED(BlendWithInput)[request.tier];
  const auto toRgb = ZRQ_TIERED(ZrqDenoiseToRgb)[request.tier];
  const RgbSpace space = request.settings.Space();
  const int width = request.source.width;
  Carver carver(band.scratch);
  const BandRows rows(carver, width);

  // The first four passes only fill the ring: they load rows begin - 2 to begin + 1, and the pass
  // for begin adds begin + 2 before the first row is filtered.
  for (int y = band.begin - 2 * kFloatReach; y < band.end; ++y) {
    const int last = y + kFloatReach;
    // Beyond the top or bottom the row index is reflected into the image, so the ring is filled in
    // the same way at the edges.
    fromRgb(space, RgbRows::Of(request.source).From(Reflect(last, request.source.height)),
            rows.Input(last), width, 1);
    for (float* row : rows.Input(last).data) MirrorColumns(row, width, kFloatReach);
    if (y < band.begin) continue;

    // A plane without a rule keeps its input row, so with fewer channels of noise than planes the
    // rest pass through unfiltered.
    Planes<float> result = rows.Input(y);
    for (size_t c = 0; c < rules.size(); ++c) {
      estimate(rules[c].levels, WindowAround<float, kFloatReach>(rows.input[c], y),
               rows.estimates[c], width);
      // Blends into the estimate's own row, which then stands in for the input in the result.
      blend(rows.input[c].Row(y), rows.estimates[c], width, rules[c].share);
      result.data[c] = rows.estimates[c];
    }
    toRgb(space, result, RgbRows::Of(request.destination).From(y), width, 1);
  }
}

}  // namespace

ZRQ_STATUS BfRgb(const FilterRequest& request) {
  Noise noise;
  // A status other than 0 ends the call before any row of the destination is written.
  if (const ZRQ_STATUS status = FindNoise(request, BfRecord(request.settings), &noise)) {
    return status;
  }
  PlaneRule rules[kRgbPlanes];
  for (int c = 0; c < noise.channelCount; ++c) rules[c] = RuleOf(request.settings, noise, c);
  // The bands read the rules and the request through references to this frame, and each has
  // scratch and a ring of its own.
  request.ForEachBand(BandBytes<BandRows>(request.source.width), 1, [&](Band band) {
    FilterBand(request, std::span(rules).first(noise.channelCount), band);
  });
  return kOk;
}

uint64_t ZrqDenoiseBfRgbScratchSize(const ZRQISP_DENOISE_CREATE_PARAM& param) {
  // Has to use the same BandBytes as the ForEachBand call in BfRgb, or the bands would carve more
  // than was reserved.
  return ScratchBytes(param, kRgbPlanes, BandBytes<BandRows>(param.nWidth));
}

}  // namespace zrq::denoise
