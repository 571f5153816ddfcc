// The steps of the CLUT calibration, which samples a smoothing thin-plate spline through the
// patches. None of them fails: a singular system is not detected.

#pragma once

#include <span>

#include "algo/color/calib/colors.h"
#include "algo/color/color.h"

namespace zrq::color {

struct SplinePatch {
  // All but the first are made up, to hold the spline where the chart says nothing. A list has them
  // in this order.
  enum class Kind { kReal, kBlockCentre, kValueCopy, kCorner };

  Color measured;
  Color reference;
  Kind kind;
  float weight;  // With 0 the spline passes through the patch, with more at a distance.
};

// The level from 0 to 1 at a node of an axis.
constexpr float NodeLevel(int node, int size) {
  return static_cast<float>(node) * (1 / static_cast<float>(size - 1));
}

// The colour at a node, by its index in a plane.
constexpr Color NodeColor(int index, int size) {
  return {NodeLevel(index / (size * size), size), NodeLevel(index / size % size, size),
          NodeLevel(index % size, size)};
}

// Lists the chart's patches and the made-up ones, without duplicates, in a room of size³.
std::span<SplinePatch> ZrqColorClutFitNodes(const Chart<Color>& chart, float smoothFactor, int size,
                                            SplinePatch* room);

void ZrqColorClutFitWeights(std::span<SplinePatch> patches, float smoothFactor);

// The floats that the spline through so many patches works in.
size_t SplineWorkSize(size_t patches);

// Writes the whole lattice.
void SampleSpline(std::span<const SplinePatch> patches, float* work, const ZRQ_COLOR_CLUT& clut);

// What the lattice makes of a colour.
Color ZrqColorClutEvalF32(const ZRQ_COLOR_CLUT& clut, const Color& color);

// Moves the nodes next to black so that the chart's black patch, if it has one, meets its
// reference.
void NudgeBlack(const Chart<Color>& chart, const ZRQ_COLOR_CLUT& clut);

}  // namespace zrq::color
