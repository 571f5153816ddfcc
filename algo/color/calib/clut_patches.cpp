// A chart covers only some of the colour cube, and a spline swings wildly where it has no patches.
// So the list is filled up with patches that keep distant colours as they are, and with patches
// that carry the correction of a strong colour to other brightnesses.

#include <algorithm>
#include <bitset>
#include <cmath>

#include "algo/color/calib/clut_fit.h"
#include "algo/color/calib/hsv.h"
#include "algo/color/numbers.h"

namespace zrq::color {
namespace {

using Kind = SplinePatch::Kind;
using NodeSet = std::bitset<kMaxCalibClutSize * kMaxCalibClutSize * kMaxCalibClutSize>;

constexpr Color kCorners[] = {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0},
                              {1, 1, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};

class PatchList {
 public:
  PatchList(SplinePatch* room, int capacity)
      : patches_(room), limit_(capacity - static_cast<int>(std::size(kCorners))) {}

  bool HasRoomForCorners() const { return count_ <= limit_; }

  void Add(const SplinePatch& patch) { patches_[count_++] = patch; }

  // The list grows this way only until it fills a third of its room.
  void Offer(const SplinePatch& patch) {
    if (3 * count_ < limit_) Add(patch);
  }

  // Of equal patches the first stays.
  std::span<SplinePatch> WithoutDuplicates() {
    SplinePatch* end = patches_;
    for (const SplinePatch& patch : std::span(patches_, count_)) {
      const auto same = [&](const SplinePatch& other) {
        return other.measured == patch.measured && other.reference == patch.reference;
      };
      if (std::none_of(patches_, end, same)) *end++ = patch;
    }
    return {patches_, end};
  }

 private:
  SplinePatch* patches_;
  int limit_;
  int count_ = 0;
};

// Whether a node is like a patch in hue and saturation. A bright patch reaches farther.
bool Covers(const Hsv& patch, const Hsv& node, double reach) {
  constexpr float kLongWayRound = 0.6f;
  const float turn = std::abs(patch.hue - node.hue);
  const double hue = turn > kLongWayRound ? 1 - turn : turn;
  const double saturation = patch.saturation - node.saturation;
  return patch.value * reach > Single(1.5 * hue * hue + 1.5 * saturation * saturation);
}

NodeSet CoveredNodes(const Chart<Color>& chart, float smoothFactor, int size) {
  NodeSet covered;
  if (smoothFactor == 1) return covered;
  const double spacing = NodeLevel(1, size);
  const float reach = Single(3 * spacing * spacing * smoothFactor);
  Hsv patches[kMaxPatches];
  std::transform(chart.measured, chart.measured + chart.count, patches, Hsv::Of);
  for (int index = 0; index < size * size * size; ++index) {
    const Hsv node = Hsv::Of(NodeColor(index, size));
    covered[index] = std::any_of(patches, patches + chart.count,
                                 [&](const Hsv& patch) { return Covers(patch, node, reach); });
  }
  return covered;
}

// Whether any of the 3 × 3 × 3 nodes from index `first` on is covered.
bool TouchesBlock(const NodeSet& covered, int first, int size) {
  for (int i = 0; i < 27; ++i) {
    if (covered[first + (i / 9 * size + i / 3 % 3) * size + i % 3]) return true;
  }
  return false;
}

// The centre of each block that no patch covers maps to itself. Blocks overlap by one node.
void AddBlockCentres(const NodeSet& covered, int size, PatchList& list) {
  const auto middle = [size](int first) {
    const auto level = [=](int i) { return double{NodeLevel(first + i, size)}; };
    return Single((level(0) + level(1) + level(2)) / 3);
  };
  for (int r = 0; r + 2 < size; r += 2) {
    for (int g = 0; g + 2 < size; g += 2) {
      for (int b = 0; b + 2 < size; b += 2) {
        if (TouchesBlock(covered, (r * size + g) * size + b, size)) continue;
        const Color centre = {middle(r), middle(g), middle(b)};
        list.Offer({centre, centre, Kind::kBlockCentre});
      }
    }
  }
}

// A patch of at least half saturation gets a darker, paler copy and a brighter, stronger one. Both
// colours of a copy have the same value.
void AddValueCopies(const Color& measured, const Color& reference, PatchList& list) {
  constexpr float kPaler = 0.98f, kStronger = 1.01f;
  constexpr float kDarkest = 0.15f;
  const auto [low, high] = std::ranges::minmax(measured);
  if (low > high - low) return;

  Hsv from = Hsv::Of(measured), to = Hsv::Of(reference);
  for (Hsv* copy : {&from, &to}) *copy = {copy->hue, copy->saturation * kPaler, high * 0.5f};
  if (from.value > kDarkest) list.Offer({from.ToRgb(), to.ToRgb(), Kind::kValueCopy});

  for (Hsv* copy : {&from, &to}) {
    *copy = {copy->hue, copy->saturation / kPaler * kStronger, high * 1.5f};
  }
  if (from.value <= 1 && from.saturation <= 1) {
    list.Offer({from.ToRgb(), to.ToRgb(), Kind::kValueCopy});
  }
}

}  // namespace

std::span<SplinePatch> ZrqColorClutFitNodes(const Chart<Color>& chart, float smoothFactor, int size,
                                            SplinePatch* room) {
  PatchList list(room, size * size * size);
  for (int i = 0; i < chart.count; ++i)
    list.Add({chart.measured[i], chart.reference[i], Kind::kReal});
  if (list.HasRoomForCorners()) {
    AddBlockCentres(CoveredNodes(chart, smoothFactor, size), size, list);
    for (int i = 0; i < chart.count; ++i)
      AddValueCopies(chart.measured[i], chart.reference[i], list);
    for (const Color& corner : kCorners) list.Add({corner, corner, Kind::kCorner});
  }
  return list.WithoutDuplicates();
}

}  // namespace zrq::color
