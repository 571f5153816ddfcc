// A band is cut into tiles. Each is filtered with all the blocks that bear on it, so that no sample
// depends on the cut.

#include "algo/denoise/swdct/swdct.h"

#include <algorithm>
#include <new>

#include "algo/denoise/color_space.h"
#include "algo/denoise/float_rows.h"
#include "algo/denoise/noise.h"
#include "algo/denoise/swdct/plane_filter.h"

namespace zrq::denoise {
namespace {

using swdct::kLag;
using swdct::kPitch;
using swdct::PlaneFilter;
using swdct::PlaneRule;

// The columns that a tile reads on either side of those that it writes.
constexpr int kLeftMargin = kLag;
// Each of the two stages looks up to 6 columns past a sample, which makes 12 on the left; the
// right side has one pitch more.
constexpr int kRightMargin = kLag + kPitch;
// The step has to be even. Otherwise a later tile would start its blocks in the odd columns of the
// image, and the result would depend on the cut.
constexpr int kTileStep = swdct::kTileWidth - kLeftMargin - kRightMargin;

// Lower bands would spend most of their time on the rows around them.
constexpr int kBandRows = 16;

// One row of each plane.
template <size_t kPlanes>
using FloatRows = std::array<float*, kPlanes>;

// FilterTile knows an image only by kPlanes, Read and Write. Both take x and y in the image, while
// the float rows already point at the first column to fill or to fetch.
template <class T>
struct MonoImage {
  static constexpr size_t kPlanes = 1;

  static void Read(const FilterRequest& request, int x, int y, int width, FloatRows<kPlanes> rows) {
    const auto convert = ZRQ_TIERED(SamplesToFloats<T>)[request.tier];
    convert(PlaneOf<T>(request.source).Row(y) + x, rows[0], width);
  }

  static void Write(const FilterRequest& request, int x, int y, int width,
                    FloatRows<kPlanes> rows) {
    const auto convert = ZRQ_TIERED(FloatsToSamples<T>)[request.tier];
    convert(rows[0], PlaneOf<T>(request.destination).Row(y) + x, width, request.format.Max());
  }
};

// It offers the same three members as MonoImage, but converts between RGB and the colour space of
// the settings, so that the filter sees one plane for each component.
struct RgbImage {
  static constexpr size_t kPlanes = kRgbPlanes;

  static void Read(const FilterRequest& request, int x, int y, int width, FloatRows<kPlanes> rows) {
    const auto convert = ZRQ_TIERED(ZrqDenoiseFromRgb)[request.tier];
    convert(request.settings.Space(), RgbRows::Of(request.source).At(x, y), {rows, 0}, width, 1);
  }

  static void Write(const FilterRequest& request, int x, int y, int width,
                    FloatRows<kPlanes> rows) {
    const auto convert = ZRQ_TIERED(ZrqDenoiseToRgb)[request.tier];
    convert(request.settings.Space(), {rows, 0}, RgbRows::Of(request.destination).At(x, y), width,
            1);
  }
};

float Hundredths(uint32_t value) { return static_cast<float>(value) / 100; }

// A plane for which the noise has no channel passes through unfiltered, and its other fields are
// then not used.
PlaneRule RuleOf(const FilterRequest& request, const Noise& noise, int plane) {
  if (plane >= noise.channelCount) return {.filtered = false};
  const Settings& settings = request.settings;
  const bool luma = plane == 0;
  const bool pilot = settings.ZrqDenoiseSwdctPilotEnable == 1;
  // Kept on purpose: without the pilot, an RGB image is not sharpened at all.
  const bool sharpened = request.format.channels == 1 || (luma && pilot);
  // A sharpening factor of 1 stands for none. A setting of 150 gives 1.5.
  PlaneRule rule{
      .sigmas = {.offset = luma ? 0 : kChromaOffset, .shift = request.format.bits - 8},
      .filtered = true,
      .pilot = pilot,
      .sharpen = sharpened ? Hundredths(settings.RGBStrengthSharpenSD) : 1,
      .share = Hundredths(luma ? settings.RGBStrengthLumSD : settings.RGBStrengthChromSD)};
  const float correction =
      Hundredths(luma ? settings.RGBNoiseCorrectLumSD : settings.RGBNoiseCorrectChromSD);
  const Noise::Channel& channel = noise.channels[plane];
  for (int bin = 0; bin < kNoiseBins; ++bin) {
    // Bins past the end of the table repeat its last entry, so a channel needs at least one.
    // Negative entries count as 0. The entries are in sixteenths: 40 with a correction of 150
    // gives 2.5 × 1.5 = 3.75.
    const int32_t entry = std::max(channel.table[std::min(bin, channel.length - 1)], 0);
    rule.sigmas.sigma[bin] = static_cast<float>(entry) / 16 * correction;
  }
  return rule;
}

// Writes the band's columns from `begin` on, as far as a tile goes.
template <class Image>
void FilterTile(const FilterRequest& request, const PlaneRule* rules, Band band, int begin) {
  constexpr size_t kPlanes = Image::kPlanes;
  const int height = request.source.height;
  const int width = std::min(request.source.width - begin, kTileStep);
  const int left = std::min(begin, kLeftMargin);
  // Left margin, step and right margin add up to kTileWidth, so the width read never exceeds it.
  // At the image's edges the margins shrink to the columns that exist.
  const int widthRead = left + std::min(request.source.width - begin, kTileStep + kRightMargin);
  // For a height of 40, blocks start in the rows 0 to 30. The last one ends in row 37.
  const swdct::Tile tile{swdct::BlockCount(widthRead), height - swdct::kSide, band.begin};
  // Each tile builds its filters anew in the band's scratch memory, so nothing carries over from
  // the tile before. No destructor is called, so a PlaneFilter must not come to own anything.
  PlaneFilter* planes[kPlanes];
  for (size_t c = 0; c < kPlanes; ++c) {
    planes[c] =
        new (band.scratch + c * sizeof(PlaneFilter)) PlaneFilter(rules[c], tile, request.tier);
  }

  FloatRows<kPlanes> rows;
  // The loop runs on until the lag is made up. A band of the rows 32 to 47 takes y from 20 to 58,
  // and the last turn yields the rows 46 and 47. If the image ends at row 47, the turns from 48 on
  // read nothing and only push out results.
  for (int y = tile.FirstRow(); y - kLag < band.end; y += kPitch) {
    for (int row = y; row < std::min(y + kPitch, height); ++row) {
      for (size_t c = 0; c < kPlanes; ++c) rows[c] = planes[c]->Input(row);
      Image::Read(request, begin - left, row, widthRead, rows);
    }
    for (PlaneFilter* plane : planes) plane->Advance(y);
    // The early turns yield rows above the band, for which this range is empty.
    for (int row = std::max(y - kLag, band.begin); row < std::min(y - kLag + kPitch, band.end);
         ++row) {
      // As y and kLag are even, the parity of a row tells which of the two results it is. Adding
      // `left` skips the columns that were read only as a margin.
      for (size_t c = 0; c < kPlanes; ++c) rows[c] = planes[c]->Result(row % kPitch) + left;
      Image::Write(request, begin, row, width, rows);
    }
  }
}

template <class Image>
ZRQ_STATUS Swdct(const FilterRequest& request) {
  ZrqDenoiseGainParams record = request.settings.Record();
  // The mosaic settings have no part in this method, so they are cleared in the record by which
  // the noise is found.
  record.BayerDenoiseStrength = record.BayerSharpenStrength = record.BayerNoiseCorrect = 0;
  Noise noise;
  if (const ZRQ_STATUS status = FindNoise(request, record, &noise)) return status;
  // The filters of all bands refer to these rules, which stay unchanged while the bands run.
  PlaneRule rules[Image::kPlanes];
  for (int c = 0; c < std::ssize(rules); ++c) rules[c] = RuleOf(request, noise, c);
  request.ForEachBand(Image::kPlanes * sizeof(PlaneFilter), kBandRows, [&](Band band) {
    for (int x = 0; x < request.source.width; x += kTileStep) {
      FilterTile<Image>(request, rules, band, x);
    }
  });
  return kOk;
}

}  // namespace

template <class T>
ZRQ_STATUS SwdctMono(const FilterRequest& request) {
  return Swdct<MonoImage<T>>(request);
}

// The templates are defined only here, so every sample type that the header's filters name needs a
// line.
template ZRQ_STATUS SwdctMono<uint8_t>(const FilterRequest&);
template ZRQ_STATUS SwdctMono<uint16_t>(const FilterRequest&);

ZRQ_STATUS SwdctRgb(const FilterRequest& request) { return Swdct<RgbImage>(request); }

// Room for the planes of an RGB image is also enough for the single one of a mono image.
uint64_t ZrqDenoiseSwdctScratchSize(const ZRQISP_DENOISE_CREATE_PARAM& param) {
  return ScratchBytes(param, kRgbPlanes, kRgbPlanes * sizeof(PlaneFilter));
}

}  // namespace zrq::denoise
