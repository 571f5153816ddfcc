// The CLUT correction through the six functions.

#include <cmath>
#include <random>

#include "tests/algo/color/colors.h"

namespace zrisp::test {
namespace {

// Random nodes that reach beyond black and beyond full scale.
struct Lattice {
  Lattice(int nodesPerAxis, int fullScale, uint32_t seed) : size(nodesPerAxis), scale(fullScale) {
    std::mt19937 random(seed);
    for (int i = 0; i < 3 * size * size * size; ++i) {
      // For a scale of 1024 the nodes run from -256 to 1279, so interpolated colours leave the
      // valid range at both ends and the clamp is put to work.
      nodes.push_back(static_cast<int>(random() % (3 * scale / 2)) - scale / 4);
    }
  }

  void SetOn(const Handle& handle) const {
    WriteFile("Temp/Tunebay/CLUT.bin", nodes);
    handle.Set("CLUTSize", size);
    handle.Set("CLUTScale", scale);
  }

  // The eight nodes around a colour, weighted by their nearness.
  Rgb operator()(const Rgb& in, int max) const {
    double sums[3] = {};
    // Each bit of corner picks the lower or upper node on one axis.
    for (int corner = 0; corner < 8; ++corner) {
      int index = 0;
      double weight = 1;
      for (int axis = 0; axis < 3; ++axis) {
        const double at = 1.0 * in[axis] * (size - 1) / max;
        // Full scale falls on the last node, which has no cell above it. The limit of size - 2
        // keeps it in the last cell, where the upper node gets weight 1 and the lower one 0.
        const int node = std::min(static_cast<int>(at), size - 2) + (corner >> axis & 1);
        // Red is the slowest axis and blue the fastest, the same order as in the file.
        index = index * size + node;
        // With 5 nodes and 8 bits, level 100 lies at 1.57, so node 1 gets 0.43 and node 2 gets
        // 0.57.
        weight *= 1 - std::abs(at - node);
      }
      for (int c = 0; c < 3; ++c) sums[c] += weight * nodes[c * size * size * size + index];
    }
    // The conversion cuts off the fraction, and the clamp comes last because the nodes reach
    // outside the range.
    const auto level = [&](int c) { return std::clamp(int(sums[c] / scale * max), 0, max); };
    return {level(0), level(1), level(2)};
  }

  int size, scale;
  std::vector<int32_t> nodes;
};

// Single precision may put a few samples on the other side of a whole number.
testing::AssertionResult Follows(const Handle& handle, const Picture& source,
                                 const Picture& ideal) {
  Picture result = source;
  if (handle.Process(source, result) != ZR_ISP_OK) return testing::AssertionFailure() << "refused";
  int off = 0;
  for (int i = 0; i < 3 * source.width() * source.height(); ++i) {
    const int x = i / 3 % source.width(), y = i / 3 / source.width();
    const int error = std::abs(result(x, y, i % 3) - ideal(x, y, i % 3));
    if (error > 1) return testing::AssertionFailure() << error << " off at " << x << ", " << y;
    off += error;
  }
  // No error exceeds 1 here, so the sum counts the samples that are off. One in twenty may be.
  if (off > 3 * source.width() * source.height() / 20) return testing::AssertionFailure() << off;
  // Compares with the handle's own result, not the ideal, so the tolerance above does not carry
  // over.
  return TurnsEitherWay(handle, source, result);
}

Picture NoiseWithCorners(uint32_t pixelType) {
  Picture picture = Picture::Noise(pixelType, 67, 19);
  // The first eight pixels become the corners of the colour cube: pixel 5, binary 101, is full in
  // channels 0 and 2. Noise alone would seldom hit them.
  for (int i = 0; i < 24; ++i) picture.Set(i / 3, 0, i % 3, (i / 3 >> i % 3 & 1) * picture.max());
  return picture;
}

TEST(Clut, InterpolatesAndClampsBetweenMatrixAndTone) {
  ForEachTier([](Tier) {
    const Handle handle(ZR_ISP_TYPE_CLUT, 4, 4);  // A handle keeps the tier of its creation.
    handle.Set("Method", 0);
    kMatrix.SetOn(handle);
    // The last two lattices differ only in their nodes, so a handle that kept the old ones would
    // fail.
    for (const Lattice& lattice : {Lattice(2, 77, 1), Lattice(5, 1024, 2), Lattice(5, 1024, 3)}) {
      lattice.SetOn(handle);
      for (const uint32_t type : {ZR_PIXEL_RGB8, ZR_PIXEL_RGB16, ZR_PIXEL_BGR16, ZR_PIXEL_BGR8}) {
        const Picture source = NoiseWithCorners(type);
        const int max = source.max();
        // Set again for each type, since the curve depends on the full scale of the samples.
        const auto negative = SetNegative(handle, max);
        // Fixes the order of the steps: matrix, then lattice, then tone.
        const auto all = [&](Rgb in) { return negative(lattice(kMatrix(in, max), max)); };
        EXPECT_TRUE(Follows(handle, source, Recolored(source, all))) << lattice.size << ' ' << type;
      }
    }
  });
}

TEST(Clut, ServesTheLargestLatticeAndAnyNodeValue) {
  Lattice lattice(33, 1024, 1);
  for (size_t i = 0; i < lattice.nodes.size(); ++i) {
    // The middle plane, green, holds the lowest value and the other two the highest.
    lattice.nodes[i] = i / (33 * 33 * 33) == 1 ? INT32_MIN : INT32_MAX;
  }
  const Handle handle(ZR_ISP_TYPE_CLUT, 4, 4);
  lattice.SetOn(handle);
  handle.Set("Method", 0);
  // Replaces the scale of 1024 that SetOn wrote. Nothing shrinks the nodes now, so red and blue
  // must clamp to full and green to 0 without overflow.
  handle.Set("CLUTScale", 1);
  for (const uint32_t type : {ZR_PIXEL_RGB8, ZR_PIXEL_RGB16}) {
    const Picture source = NoiseWithCorners(type);
    const auto magenta = [&](Rgb) { return Rgb{source.max(), 0, source.max()}; };
    EXPECT_TRUE(handle.Turns(source, Recolored(source, magenta)));
  }
}

TEST(Clut, LookupEqualsEvaluationAfterEveryChange) {
  const Handle handle(ZR_ISP_TYPE_CLUT, 4, 4);
  const Picture source = NoiseWithCorners(ZR_PIXEL_BGR8);
  // Runs the same picture with Method 0 and then with Method 1 on one handle, so a lookup built
  // for earlier settings would show as a difference.
  const auto expectAlike = [&] {
    Picture evaluated = source;
    handle.Set("Method", 0);
    ASSERT_EQ(handle.Process(source, evaluated), ZR_ISP_OK);
    handle.Set("Method", 1);
    EXPECT_TRUE(TurnsEitherWay(handle, source, evaluated));
  };
  Lattice(17, 1024, 1).SetOn(handle);
  expectAlike();
  // Size and scale stay the same, and only the nodes change.
  Lattice(17, 1024, 2).SetOn(handle);
  expectAlike();
  // Now the scale changes alone, with the nodes left as they are.
  handle.Set("CLUTScale", 1500);
  expectAlike();
}

}  // namespace
}  // namespace zrisp::test
