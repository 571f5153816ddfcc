// A black patch lies inside the first cell of the lattice, where a small error shows as a cast.
// In each channel, the face of that cell which lies away from black is moved until a line between
// the means of the two faces meets the reference.

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "algo/color/calib/clut_fit.h"
#include "algo/color/numbers.h"

namespace zrq::color {
namespace {

constexpr int kSize = 17;  // Only a lattice of this size is nudged.
constexpr int kStrides[] = {kSize * kSize, kSize, 1};
constexpr float kHalfLevel = 0.00196078f;  // Of 8 bits.

using Face = std::array<int64_t, 4>;

// From 6 to 15 of 255 in each channel.
bool IsBlack(const Color& color) {
  return std::ranges::all_of(color,
                             [](float level) { return level > 0.01961f && level < 0.062745f; });
}

// As if the smallest value, the first of equals, grew by 1 for each unit, while it is below the
// ceiling. A large scale makes billions of units, so equal values rise together.
void FillUp(Face& values, int64_t units, int64_t ceiling) {
  while (units > 0) {
    const int64_t lowest = std::ranges::min(values);
    if (lowest >= ceiling) return;
    int64_t next = ceiling;
    for (const int64_t value : values) {
      if (value > lowest) next = std::min(next, value);
    }
    const int64_t rise =
        std::clamp<int64_t>(units / std::ranges::count(values, lowest), 1, next - lowest);
    for (int64_t& value : values) {
      if (value != lowest || units == 0) continue;
      value += rise;
      units -= rise;
    }
  }
}

double MeanOf(const Face& face) {
  return static_cast<double>(std::reduce(face.begin(), face.end())) / 4;
}

void ZrqColorClutAdjustQuad(const ZRQ_COLOR_CLUT& clut, int channel, float reference,
                            float fraction) {
  const int slow = kStrides[channel == 0 ? 1 : 0], fast = kStrides[channel == 2 ? 1 : 2];
  const int offsets[] = {0, fast, slow, slow + fast};
  const int32_t* lowNodes = clut.lattice + channel * clut.PlaneNodes();
  int32_t* highNodes = clut.lattice + channel * clut.PlaneNodes() + kStrides[channel];
  Face low, high;
  for (int i = 0; i < 4; ++i) {
    low[i] = lowNodes[offsets[i]];
    high[i] = highNodes[offsets[i]];
  }

  const double start = Single(MeanOf(low));
  const double target = Single((double{reference} * clut.scale - start) / fraction + start);
  const int64_t units = TruncateToInt32(std::round((target - MeanOf(high)) * 4));

  // To lower the nodes, as far as 0, is to raise their negatives.
  const int sign = units > 0 ? 1 : -1;
  for (int64_t& value : high) value *= sign;
  FillUp(high, sign * units, units > 0 ? INT32_MAX : 0);
  for (int i = 0; i < 4; ++i) highNodes[offsets[i]] = static_cast<int32_t>(sign * high[i]);
}

void Nudge(const Color& measured, const Color& reference, const ZRQ_COLOR_CLUT& clut) {
  const Color fitted = ZrqColorClutEvalF32(clut, measured);
  for (int c = 0; c < 3; ++c) {
    // At 10 and 12 bits a black patch can lie just beyond the first cell.
    const float fraction = measured[c] * (kSize - 1);
    if (fraction < 1 && std::abs(fitted[c] - reference[c]) > kHalfLevel) {
      ZrqColorClutAdjustQuad(clut, c, reference[c], fraction);
    }
  }
}

}  // namespace

void NudgeBlack(const Chart<Color>& chart, const ZRQ_COLOR_CLUT& clut) {
  if (clut.size != kSize) return;
  for (int i = 0; i < chart.count; ++i) {
    if (IsBlack(chart.measured[i]) && IsBlack(chart.reference[i])) {
      return Nudge(chart.measured[i], chart.reference[i], clut);
    }
  }
}

}  // namespace zrq::color
