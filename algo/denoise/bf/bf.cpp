// BF for mono and Bayer images, in integers.

#include "algo/denoise/bf/bf.h"

#include "algo/denoise/bf/mosaic_rays.h"
#include "algo/denoise/noise.h"
#include "algo/runtime/plane.h"
#include "algo/runtime/rows.h"

namespace zrq::denoise {
namespace {

using enum Correction;
using enum RayFilter::Fallback;

constexpr int kMonoReach = 2;

// As many rows as a window spans, 5 for mono, so a new row may replace only one that no later
// window needs.
template <class T, int kReach>
using PaddedRows = RowRing<T, 2 * kReach + 1>;

// What depends on the depth and the tier.
struct Rule {
  // Callers fill these by position, so the order of the fields matters.
  Correction correction;
  RayFilter::Fallback fallback;
  int64_t maxLevel = kMaxNoiseLevel;
  int maxSample = kNoLimit;
  bool dividesInFloat = false;
};

// Only the noise table of channel 0 is used. The factor shapes the levels, while the strength goes
// to the filter as it is.
RayFilter MakeFilter(const FilterRequest& request, const Noise& noise, Rule rule, uint32_t factor,
                     uint32_t strength) {
  return {LimitedLevels(noise.channels[0].table, factor, rule.correction, rule.maxLevel),
          {.bits = request.format.bits,
           .strength = static_cast<int>(strength),
           .fallback = rule.fallback,
           .floatColumns = rule.dividesInFloat ? request.source.width : 0}};
}

// Calls filterRow(window, out, y) for each row, with a mirrored border around the image.
template <class T, int kReach, class FilterRow>
void ForEachWindow(const FilterRequest& request, int maxSample, const FilterRow& filterRow) {
  const int width = request.source.width;
  const Plane<const T> source = PlaneOf<const T>(request.source);
  const Plane<T> destination = PlaneOf<T>(request.destination);
  const auto pad = ZRQ_TIERED_IN(zrq, PadRow<T>)[request.tier];
  request.ForEachBand(BandBytes<PaddedRows<T, kReach>>(width), 1, [&](Band band) {
    Carver carver(band.scratch);
    const PaddedRows<T, kReach> rows(carver, width);
    // The first 2 × kReach rounds only fill the ring. With a reach of 2 and a band from row 0,
    // they pad rows -2 to 1; round 0 then adds row 2 and the window is complete. Each band fills
    // its own ring, so it needs nothing from its neighbours.
    for (int y = band.begin - 2 * kReach; y < band.end; ++y) {
      const int last = y + kReach;
      // The source row is mirrored into the image, but the ring keeps it under its unmirrored
      // number, so a window's rows stay consecutive at the borders.
      pad(source.Row(Reflect(last, request.source.height)), rows.Row(last), width, kReach,
          maxSample);
      if (y >= band.begin) filterRow(WindowAround<T, kReach>(rows, y), destination.Row(y), y);
    }
  });
}

template <class T>
ZRQ_STATUS FilterMono(const FilterRequest& request, Rule rule) {
  const Settings& settings = request.settings;
  Noise noise;
  if (const ZRQ_STATUS status = FindNoise(request, BfRecord(settings), &noise)) return status;
  const RayFilter filter =
      MakeFilter(request, noise, rule, settings.RGBNoiseCorrectLumBF, settings.RGBStrengthLumBF);
  const auto filterRow = ZRQ_TIERED_IN(zrq, RayFilterRow<T>)[request.tier];
  ForEachWindow<T, kMonoReach>(request, rule.maxSample, [&](const auto& window, T* out, int) {
    filterRow(filter, window.rows, out, request.source.width);
  });
  return kOk;
}

}  // namespace

template <class T>
ZRQ_STATUS BfMono(const FilterRequest& request) {
  return FilterMono<T>(request, {kFine, kFlattestRay});
}

template <class T>
ZRQ_STATUS BfMonoSse42(const FilterRequest& request) {
  // The depths of 8 and 12 bits have rules of their own, and only 12 bits passes a sample limit to
  // the padding. Other depths share the result of BfMono.
  switch (request.format.bits) {
    case 8: return FilterMono<T>(request, {kWhole, kCentre, UINT16_MAX});
    case 12: return FilterMono<T>(request, {kWhole, kCentre, kMaxNoiseLevel, request.format.Max()});
    default: return BfMono<T>(request);
  }
}

template <class T>
ZRQ_STATUS BfBayer(const FilterRequest& request) {
  const Settings& settings = request.settings;
  // Only the two Bayer settings enter the record. The rest keep their defaults, so a change to an
  // RGB setting does not alter what FindNoise receives.
  const Settings recorded{.BayerDenoiseStrength = settings.BayerDenoiseStrength,
                          .BayerNoiseCorrect = settings.BayerNoiseCorrect};
  Noise noise;
  if (const ZRQ_STATUS status = FindNoise(request, recorded.Record(), &noise)) return status;

  const FormatInfo& format = request.format;
  // At 16 bits the default limits stay. Lower depths also cap the samples at the format's maximum
  // and set floatColumns to the full width.
  const Rule rule = format.bits == 16 ? Rule{kFine, kCentre}
                                      : Rule{kWhole, kCentre, UINT16_MAX, format.Max(), true};
  const RayFilter filter =
      MakeFilter(request, noise, rule, settings.BayerNoiseCorrect, settings.BayerDenoiseStrength);
  // The column of the first green in even rows.
  const int firstGreen = format.phase == BayerPhase::kGr || format.phase == BayerPhase::kGb ? 0 : 1;
  const auto filterRow = ZRQ_TIERED(ZrqDenoiseBfKernel<T>)[request.tier];
  ForEachWindow<T, kMosaicReach>(request, rule.maxSample, [&](const auto& window, T* out, int y) {
    // Green shifts by one column from row to row: for phase kGr it starts at 0 in row 2 and at 1
    // in row 3. Here y counts from the top of the image, not of the band, so the pattern holds
    // across bands.
    filterRow(filter, window, out, request.source.width, firstGreen ^ (y & 1));
  });
  return kOk;
}

// The header only declares these templates yet takes their addresses, so each type it names must
// be instantiated here.
template ZRQ_STATUS BfMono<uint8_t>(const FilterRequest&);
template ZRQ_STATUS BfMono<uint16_t>(const FilterRequest&);
template ZRQ_STATUS BfMonoSse42<uint8_t>(const FilterRequest&);
template ZRQ_STATUS BfMonoSse42<uint16_t>(const FilterRequest&);
template ZRQ_STATUS BfBayer<uint8_t>(const FilterRequest&);
template ZRQ_STATUS BfBayer<uint16_t>(const FilterRequest&);

// Sized for samples of 16 bits, which also covers 8. The row type must match the one ForEachWindow
// carves from its scratch, so a change of reach has to go through the shared constant.
uint64_t ZrqDenoiseBfMonoScratchSize(const ZRQISP_DENOISE_CREATE_PARAM& param) {
  return ScratchBytes(param, sizeof(uint16_t),
                      BandBytes<PaddedRows<uint16_t, kMonoReach>>(param.nWidth));
}

uint64_t ZrqDenoiseBfBayerScratchSize(const ZRQISP_DENOISE_CREATE_PARAM& param) {
  return ScratchBytes(param, sizeof(uint16_t),
                      BandBytes<PaddedRows<uint16_t, kMosaicReach>>(param.nWidth));
}

}  // namespace zrq::denoise
