// A tile's planes and the steps that fill them. Samples are scaled to run from 0 to 1.
//
// Where a later step reads beyond what a step writes, that step clears the fringe. So no tile
// depends on the one before it.

#pragma once

#include <array>
#include <optional>

#include "algo/cfa/amaze/coverage.h"
#include "algo/cfa/amaze/frame.h"
#include "algo/cfa/request.h"

namespace zrq::cfa::amaze {

// With room for the blocks and windows that reach beyond a tile.
inline constexpr int kPitch = 96;
inline constexpr int kPlaneRows = kTileSize + 2;

// One value for every red or blue site, or for every green one. That of column x and row y is entry
// y × kPitch + x / 2, so a vector holds sites of one kind.
struct alignas(64) HalfPlane {
  float entries[kPlaneRows * kPitch];
};

struct SitePlane {
  HalfPlane color, green;
};

// What is known along the rows, or along the columns.
struct AxisPlanes {
  SitePlane gradient;
  SitePlane difference;       // Green minus the other colour.
  SitePlane plainDifference;  // The same without the colour ratios.
  SitePlane spread;           // The squared distance between the estimates from both sides.
  HalfPlane afterWeight;      // The share of the estimate from the right or from below.
  HalfPlane curvature;        // Of green, squared, where the texture is fine.
};

// What a site adds to the statistics of the windows that hold it, padded to a vector.
struct alignas(32) WindowTerms {
  enum { kCentre, kSumAcross, kSumDown, kSquaresAcross, kSquaresDown, kCount };

  std::array<float, 8> inSingle;
  std::array<double, kCount> inDouble;
};

// More than a window's height.
inline constexpr int kTermRows = 16;

struct ZRQCFA_AMAZE_LAYOUT {
  SitePlane mosaic;
  SitePlane spare;  // For use within a step.
  SitePlane gradientSquares;
  AxisPlanes across, down;
  HalfPlane gap;         // The squared distance between the differences of both axes.
  HalfPlane downWeight;  // The share of the difference along the column.
  HalfPlane flag, fine;  // 1 at fine texture, before and after the vote, and else 0.
  HalfPlane green;       // Of the red and blue sites.
  WindowTerms terms[kTermRows][kPitch];
};

struct Tile {
  ZRQCFA_AMAZE_LAYOUT* planes;
  int left, top;  // In the frame.
  Coverage coverage;
  Sites sites;
  int max;  // The largest sample.
};

ZRQ_DECLARE_TIERED(
    // Runs the steps below. `green` begins at the first site that the frame's first tile keeps.
    template <class T>
    void GreenOfTile(const Tile& tile, const Frame& frame, Plane<const T> source, Plane<T> green);

    // Fills the mosaic and its gradients.
    template <class T> void LoadTile(const Tile& tile, const Frame& frame, Plane<const T> source);

    // Fills the differences, spreads and after-weights of both axes, and the gap between them.
    void EstimateDifferences(const Tile& tile);

    // Fills downWeight.
    void WeighDirections(const Tile& tile);

    // Gives the region in which `fine` is set, if there is one.
    std::optional<Region> FindFineTexture(const Tile& tile);

    // Replaces downWeight at the fine sites.
    void WeighFineTexture(const Tile& tile, Region area);

    // Sharpens downWeight, and fills green.
    void InterpolateGreen(const Tile& tile);

    // Replaces green at the fine sites.
    void RefineFineTexture(const Tile& tile);

    template <class T> void StoreGreen(const Tile& tile, Plane<T> green);)

}  // namespace zrq::cfa::amaze
