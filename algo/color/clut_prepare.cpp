// From a lattice to the forms in which the kernels read it. For the polynomial of a cell each axis
// in turn makes a line of two values; every line is formed in double precision and rounded to
// single.

#include <algorithm>
#include <array>

#include "algo/color/clut.h"

namespace zrq::color {
namespace {

struct Line {
  float constant, slope;
};

// The levels at which a cell begins and ends on one axis.
struct Span {
  Span(int cell, float spacing)
      : begin(static_cast<float>(cell) * spacing), end(static_cast<float>(cell + 1) * spacing) {}

  // The line through two values at the ends, times the span's length and `weight`.
  Line Through(double first, double second, double weight = 1) const {
    return {static_cast<float>((end * first - begin * second) * weight),
            static_cast<float>((second - first) * weight)};
  }

  float begin, end;
};

// The coefficients of 1, G, R and RG on the face of a cell whose first node is `corner`.
std::array<float, 4> Face(const int32_t* corner, int size, Span red, Span green) {
  const auto node = [=](int r, int g) { return static_cast<float>(corner[(r * size + g) * size]); };
  const Line low = red.Through(node(0, 0), node(1, 0));
  const Line high = red.Through(node(0, 1), node(1, 1));
  const Line withoutRed = green.Through(low.constant, high.constant);
  const Line withRed = green.Through(low.slope, high.slope);
  return {withoutRed.constant, withoutRed.slope, withRed.constant, withRed.slope};
}

}  // namespace

void ZrqColorClutCellCoeffs(const ZRQ_COLOR_CLUT& clut, ZRQ_COLOR_CLUT_CELL* cells) {
  const int size = clut.size;
  const int side = size - 1;
  const float spacing = 255.0f / static_cast<float>(side);
  const double density = 1.0 / spacing;
  const auto perVolume = static_cast<float>(density * density * density);

  for (int index = 0; index < side * side * side; ++index) {
    const int r = index / (side * side), g = index / side % side, b = index % side;
    ZRQ_COLOR_CLUT_CELL& cell = cells[index] = {};
    for (int c = 0; c < 3; ++c) {
      const int32_t* corner = clut.lattice + c * clut.PlaneNodes() + (r * size + g) * size + b;
      const std::array<float, 4> front = Face(corner, size, {r, spacing}, {g, spacing});
      const std::array<float, 4> back = Face(corner + 1, size, {r, spacing}, {g, spacing});
      for (int term = 0; term < 4; ++term) {
        const Line line = Span(b, spacing).Through(front[term], back[term], perVolume);
        cell.terms[term][c] = line.constant;
        cell.terms[term + 4][c] = line.slope;
      }
    }
  }
}

void InterleaveNodes(const ZRQ_COLOR_CLUT& clut, ClutNode* nodes) {
  const int count = clut.PlaneNodes();
  for (int i = 0; i < count; ++i) {
    const auto value = [&](int c) { return static_cast<float>(clut.lattice[c * count + i]); };
    nodes[i] = {{value(0), value(1), value(2)}};
  }
  std::fill_n(nodes + count, (clut.size + 1) * clut.size + 1, ClutNode{});
}

}  // namespace zrq::color
