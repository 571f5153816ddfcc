// Trilinear interpolation between the nodes of a lattice.

#pragma once

namespace zrq::color {

// Where a level from 0 to 1 lies on an axis of `size` nodes. At the last node the fraction is 0, so
// any number can stand in for the node after it.
struct AxisPosition {
  AxisPosition(float level, int size) {
    const float position = level * static_cast<float>(size - 1);
    node = static_cast<int>(position);
    fraction = position - static_cast<float>(node);
  }

  int node;
  float fraction;
};

// Along red, then green, then blue, which are axes 0, 1 and 2. corner(r, g, b) gives the values at
// a corner of the cell, and lerp(x, y, axis) is x + (y - x) × fraction, formed in double precision
// and rounded to single.
template <class Corner, class Lerp>
[[gnu::always_inline]] inline auto Trilinear(const Corner& corner, const Lerp& lerp) {
  decltype(corner(0, 0, 0)) faces[2];
  for (int b = 0; b < 2; ++b) {
    faces[b] = lerp(lerp(corner(0, 0, b), corner(1, 0, b), 0),
                    lerp(corner(0, 1, b), corner(1, 1, b), 0), 1);
  }
  return lerp(faces[0], faces[1], 2);
}

}  // namespace zrq::color
