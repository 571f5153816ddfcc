// The first step: a tile's samples as floats, and how much they change along each axis.

#include <algorithm>

#include "algo/cfa/amaze/sites-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::cfa::amaze::HWY_NAMESPACE {
namespace {

// The widest region's gradients reach four columns further. The rest makes whole vectors.
constexpr int kFetchedColumns = kTileSize + 16;

// Unscaled. A sample above its depth counts as the largest, or it would wrap to black.
template <class T>
void Fetch(const Tile& tile, const Frame& frame, Plane<const T> source, SitePlane& samples) {
  // The columns from `begin` to `end` lie within the image.
  const int first = tile.left - frame.columns.Offset();
  const int begin = std::max(-first, 0);
  const int end = std::clamp(frame.columns.imageSize - first, begin, kFetchedColumns);
  int columns[kFetchedColumns];
  for (int x = 0; x < kFetchedColumns; ++x) columns[x] = frame.columns.ImageIndex(tile.left + x);

  const auto max = static_cast<T>(tile.max);
  for (int y = 0; y < tile.coverage.mosaic.bottom; ++y) {
    const T* from = source.Row(frame.rows.ImageIndex(tile.top + y));
    T row[kFetchedColumns];
    for (int x = 0; x < begin; ++x) row[x] = from[columns[x]];
    std::copy_n(from + columns[begin], end - begin, row + begin);
    for (int x = end; x < kFetchedColumns; ++x) row[x] = from[columns[x]];

    const bool greenFirst = tile.sites.GreenColumn(y) == 0;
    float* HWY_RESTRICT even = (greenFirst ? samples.green : samples.color).entries + y * kPitch;
    float* HWY_RESTRICT odd = (greenFirst ? samples.color : samples.green).entries + y * kPitch;
    for (int i = 0; i < kFetchedColumns / 2; ++i) {
      even[i] = std::min(row[2 * i], max);
      odd[i] = std::min(row[2 * i + 1], max);
    }
  }
}

// Stores the gradient and returns the central difference. AVX2 takes both from the unscaled
// samples, where they are exact, and scales them afterwards.
template <class AnyLine, class Real>
HWY_INLINE Real Differentiate(AnyLine line, Real scale) {
  const SitePlane& samples = kIsAvx2 ? line.all.spare : line.all.mosaic;
  const Real central = Abs(Single(line(samples, 1) - line(samples, -1)));
  const Real after = Abs(Single(line(samples, 2) - line(samples)));
  const Real before = Abs(Single(line(samples) - line(samples, -2)));
  const Real epsilon = Constant<Real>(kEpsilon);
  line.at.Store(line.own().gradient, kIsAvx2    ? (after + before + central) * scale + epsilon
                                     : kIsSse42 ? after + before + central + epsilon
                                                : after + epsilon + before + central);
  return kIsAvx2 ? central * scale : central;
}

HWY_FLATTEN void ScaleAndDifferentiate(const Tile& tile) {
  ZRQCFA_AMAZE_LAYOUT& planes = *tile.planes;
  const Coverage& coverage = tile.coverage;
  const auto max = Constant<TierReal>(static_cast<float>(tile.max));
  const auto scale = Constant<TierReal>(1) / max;
  ForAllSites(tile.sites, coverage.mosaic, [=, &planes](auto at) HWY_ATTR {
    at.Store(planes.mosaic, kIsAvx2 ? at(planes.spare) * scale : at(planes.spare) / max);
  });
  ClearFringe(tile, coverage.mosaic, planes.mosaic);

  ForAllSites(tile.sites, coverage.gradients, [=, &planes](auto at) HWY_ATTR {
    const auto across = Differentiate(Along<Axis::kAcross>(planes, at), scale);
    const auto down = Differentiate(Along<Axis::kDown>(planes, at), scale);
    // Only the texture test of SSE4.2 looks at green sites.
    if (kIsSse42 || !at.kGreen) at.Store(planes.gradientSquares, Square(across) + Square(down));
  });
  // No block of the estimates across reaches beyond the gradients.
  ClearFringe(tile, coverage.gradients, planes.down.gradient);
  ClearFringe(tile, coverage.gradients, planes.gradientSquares.color);
}

}  // namespace

template <class T>
void LoadTile(const Tile& tile, const Frame& frame, Plane<const T> source) {
  Fetch(tile, frame, source, tile.planes->spare);
  ScaleAndDifferentiate(tile);
}

template void LoadTile(const Tile&, const Frame&, Plane<const uint8_t>);
template void LoadTile(const Tile&, const Frame&, Plane<const uint16_t>);

}  // namespace zrq::cfa::amaze::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
