// The CLUT stage for words. A pixel has four lanes, one for each channel and a spare one.

#include <algorithm>

#include "algo/color/clut.h"
#include "algo/color/trilinear.h"
#include "algo/runtime/simd-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::color::HWY_NAMESPACE {
namespace {

constexpr int kCapacity = Pixels<uint16_t>::kCapacity;
constexpr hn::ScalableTag<double> kDoubles;
constexpr int kLanes = simd::kLanes<double>;

// The lanes of kLanes pixels. A step waits long for the one before it, so they go side by side.
using Batch = std::array<hn::Vec<hn::ScalableTag<double>>, 4>;

// The pixel, and its lane, with which vector i of a batch begins.
constexpr int PixelOf(int i) { return i * kLanes / 4; }
// A batch is four vectors whatever their width. With two lanes they begin at pixels 0, 0, 1, 1 and
// lanes 0, 2, 0, 2; with four lanes each vector is one whole pixel.
constexpr int LaneOf(int i) { return i * kLanes % 4; }

struct Positions {
  alignas(64) int32_t corners[kCapacity];  // The index of each cell's first node.
  alignas(64) double fractions[3][kCapacity];
};

// Turns each pixel into the index of a node and three fractions. Red runs slowest: with 17 nodes
// on an axis, node (1, 2, 3) has the index (1 * 17 + 2) * 17 + 3 = 326. Limiting samples to max
// keeps even leftovers behind the last pixel within the lattice.
HWY_INLINE void Locate(const uint16_t* const (&rgb)[3], int count, int size, int max,
                       Positions& positions) {
  const auto unit = static_cast<float>(1.0 / max);
  for (int x = 0; x < count; ++x) {
    int corner = 0;
    for (int axis = 0; axis < 3; ++axis) {
      const AxisPosition at(static_cast<float>(std::min<int>(rgb[axis][x], max)) * unit, size);
      corner = corner * size + at.node;
      positions.fractions[axis][x] = at.fraction;
    }
    positions.corners[x] = corner;
  }
}

HWY_INLINE Batch Interpolate(const NodeClut& clut, const Positions& positions, int x) {
  const ptrdiff_t size = clut.size;
  const ClutNode* first[4];
  for (int i = 0; i < 4; ++i) first[i] = clut.nodes + positions.corners[x + PixelOf(i)];

  const auto corner = [&](int r, int g, int b) HWY_ATTR {
    Batch values;
    for (int i = 0; i < 4; ++i) {
      // A cell that begins at the last node of an axis reads beyond it, and at the very last node
      // beyond the lattice. InterleaveNodes writes zeros there, (size + 1) * size + 1 nodes of
      // them, which is just as far as this index reaches.
      values[i] = hn::Load(kDoubles, first[i][(r * size + g) * size + b].lanes + LaneOf(i));
    }
    return values;
  };
  const auto lerp = [&](const Batch& from, const Batch& to, int axis) HWY_ATTR {
    const hn::Rebind<float, hn::ScalableTag<double>> df;
    Batch values;
    for (int i = 0; i < 4; ++i) {
      const auto fraction = hn::Set(kDoubles, positions.fractions[axis][x + PixelOf(i)]);
      // Every step is rounded to single precision and widened again. Leaving the rounding out
      // would change results, and with them the agreement between tiers.
      values[i] = hn::PromoteTo(kDoubles, hn::DemoteTo(df, from[i] + (to[i] - from[i]) * fraction));
    }
    return values;
  };
  return Trilinear(corner, lerp);
}

}  // namespace

HWY_FLATTEN void ZrqColorClutEval16(const NodeClut& clut, int max, Pixels<uint16_t>& pixels) {
  uint16_t* const rgb[3] = {pixels.Red(), pixels.Green(), pixels.Blue()};
  // Batches take kLanes pixels at a time, so the last may include some beyond pixels.count. These
  // are located, interpolated and written back like the others.
  const int count = static_cast<int>(hwy::RoundUpTo(pixels.count, kLanes));
  Positions positions;
  Locate({rgb[0], rgb[1], rgb[2]}, count, clut.size, max, positions);

  alignas(64) double values[4 * kCapacity];
  for (int x = 0; x < count; x += kLanes) {
    const Batch batch = Interpolate(clut, positions, x);
    // Pixel x starts at value 4 * x, and the four vectors of a batch fill the places of its kLanes
    // pixels without a gap.
    for (int i = 0; i < 4; ++i) hn::Store(batch[i], kDoubles, values + 4 * x + i * kLanes);
  }

  const hn::Rebind<int32_t, hn::ScalableTag<double>> di;
  const auto inverseScale = hn::Set(kDoubles, clut.inverseScale);
  const auto full = hn::Set(kDoubles, max);
  alignas(64) int32_t levels[4 * kCapacity];
  for (int i = 0; i < 4 * count; i += kLanes) {
    const auto level = hn::Load(kDoubles, values + i) * inverseScale * full;
    // The clamp comes before the conversion, which drops the fraction: 1022.9 becomes 1022. It
    // also keeps each level between 0 and max, so the later cast to 16 bits loses nothing.
    hn::Store(hn::DemoteTo(di, hn::Clamp(level, hn::Zero(kDoubles), full)), di, levels + i);
  }
  for (int x = 0; x < count; ++x) {
    for (int c = 0; c < 3; ++c) rgb[c][x] = static_cast<uint16_t>(levels[4 * x + c]);
  }
}

}  // namespace zrq::color::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
