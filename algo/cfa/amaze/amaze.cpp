/*
 * Finds green for the whole image in tiles, then has red and blue interpolated from it. FillGreen
 * spreads the tiles over the workers, and each writes its part of one shared green plane, carved
 * from the start of the work memory. Interpolate has to come last, because its steps read that
 * plane, border included.
 */
#include "algo/cfa/amaze/amaze.h"

#include <algorithm>
#include <new>

#include "algo/cfa/amaze/steps.h"
#include "algo/cfa/amaze/tile.h"
#include "algo/cfa/interpolator.h"
#include "algo/cfa/padding.h"
#include "algo/cfa/work_layout.h"
#include "algo/runtime/mem_tab.h"

namespace zrq::cfa {
namespace amaze {
namespace {

static_assert(sizeof(ZRQCFA_AMAZE_LAYOUT) <= kAmazeTileBytes);

// Tiles are counted row by row.
Tile TileOf(const Request& request, const Frame& frame, int number, ZRQCFA_AMAZE_LAYOUT* planes) {
  const int left = number % frame.columns.Tiles() * kTileStep;
  const int top = number / frame.columns.Tiles() * kTileStep;
  // The last tile of a row covers only what is left of the frame. An image 1920 wide with an inner
  // border of 2 makes 1940 columns and 14 tiles, so the last begins at 1872 and covers 68.
  return {.planes = planes,
          .left = left,
          .top = top,
          .coverage = CoverageOf(request.tier, std::min(frame.columns.Size() - left, kTileSize),
                                 std::min(frame.rows.Size() - top, kTileSize)),
          .sites = request.sites(),
          .max = request.data.Max()};
}

// No tile depends on another, so each thread takes its own, with planes of its own.
template <class T>
void FillGreen(const Request& request, const Frame& frame, Plane<T> green) {
  const auto greenOfTile = ZRQ_TIERED(GreenOfTile<T>)[request.tier];
  const BandPlan plan{
      .rowMultiple = 1, .scratchBytes = sizeof(ZRQCFA_AMAZE_LAYOUT), .work = request.work};
  ForEachBand(
      request.run.workers, frame.columns.Tiles() * frame.rows.Tiles(), plan, [&](Band band) {
        // One set of planes serves the band's tiles in turn, so values of the previous tile remain
        // until overwritten.
        auto* planes = new (band.scratch) ZRQCFA_AMAZE_LAYOUT;
        for (int number = band.begin; number < band.end; ++number) {
          greenOfTile(TileOf(request, frame, number, planes), frame, request.Source<T>(), green);
        }
      });
}

}  // namespace
}  // namespace amaze

template <class T>
void Amaze(const Request& request) {
  const amaze::Frame frame = amaze::FrameOf(request);
  Carver carver(request.work.data());
  const int step = frame.columns.KeptSize();
  const Plane<T> kept{carver.Take<T>(step, frame.rows.KeptSize()), step};
  // Bands get only the memory behind the green plane, or their scratch would overwrite it.
  Request rest = request;
  rest.work = request.work.subspan(carver.used());

  amaze::FillGreen(rest, frame, kept);
  const Plane<T> green = kept.At(frame.columns.inner, frame.rows.inner);
  // The vector tiers keep the green that the tiles found for the border.
  if (request.tier == Tier::kPlain) {
    ZrqCfaMirrorFrame(green, {request.width, request.height, amaze::kGreenBorder});
  }
  Interpolate(rest, amaze::Steps<T>{green, amaze::ChromaPolicyOf(request)});
}

template void Amaze<uint8_t>(const Request&);
template void Amaze<uint16_t>(const Request&);

}  // namespace zrq::cfa
