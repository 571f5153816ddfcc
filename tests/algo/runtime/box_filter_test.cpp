/*
 * Compares a threaded box filter with a plain sum over the mirrored window of each pixel. Filtered
 * runs the filter on a pool of its own, and WindowSum supplies the reference. Planes at least 9
 * wide are expected to hold the sum under a fixed scale, narrower ones the quotient by the
 * window's area. Shapes outside the domain must leave the destination as it was.
 */
#include "algo/runtime/box_filter.h"

#include "src/ISPControl/Base/AlgorithmInstance.h"
#include "tests/support/tiers.h"

namespace zrisp::test {
namespace {

using namespace zrq;

struct Shape {
  int width, height, windowWidth, windowHeight;
};

int WindowSum(const Picture& picture, Shape shape, int x, int y) {
  // Repeats the border sample: -1 maps to 0, and with a size of 5, 5 maps to 4. It reflects once,
  // so half a window must not exceed the plane.
  const auto mirror = [](int i, int size) {
    return i < 0 ? -1 - i : std::min(i, 2 * size - 1 - i);
  };
  int sum = 0;
  // One counter walks the window row by row. An even window leans to the top left: a width of 4
  // covers x - 2 to x + 1.
  for (int i = 0; i < shape.windowWidth * shape.windowHeight; ++i) {
    sum += picture(mirror(x - shape.windowWidth / 2 + i % shape.windowWidth, shape.width),
                   mirror(y - shape.windowHeight / 2 + i / shape.windowWidth, shape.height));
  }
  return sum;
}

// Over a copy of the source, so that a call which writes nothing returns the source.
template <class T>
Picture Filtered(const Picture& source, Shape shape, int threads = 1) {
  ThreadPool pool;
  EXPECT_EQ(pool.CreateThreadHandle(&threads), kOk);
  // Sized after the pool exists, because creating it receives a pointer to `threads` and may
  // change the count.
  const GuardedBytes buffer(BoxFilterBufSize<T>(shape.width, shape.windowWidth, threads) + 1);
  Picture means = source;
  ZrqBoxFilter<T>({source.AsPlane<const T>(), shape.width, shape.height, shape.windowWidth,
                   shape.windowHeight, source.bits()},
                  means.AsPlane<T>(), {pool.get(), static_cast<uint32_t>(threads)}, buffer.data());
  return means;
}

template <class T>
void ExpectScaledSums(uint32_t pixelType) {
  for (const Shape shape : {Shape{9, 5, 5, 5},
                            {16, 21, 5, 5},
                            {37, 43, 5, 5},
                            {33, 9, 4, 4},
                            {10, 20, 21, 13},
                            {200, 3, 1, 1}}) {
    const Picture source = Picture::Noise(pixelType, shape.width, shape.height);
    const Picture expected =
        Picture::Of(pixelType, shape.width, shape.height, [&](int x, int y, int) {
          // 41 / 1024 is close to 1 / 25, the mean of a 5 × 5 window, whatever the real window: in
          // 8 bits a lone sample of 200 gives 8200 >> 10 = 8. The larger shift for deeper samples
          // brings them to 8 bits too.
          return std::min(WindowSum(source, shape, x, y) * 41 >> (source.bits() + 2), 255);
        });
    ForEachTier([&](Tier) {
      // With 3 or 5 rows, some shapes give four threads very little to share.
      for (const int threads : {1, 4}) {
        EXPECT_TRUE(Same(Filtered<T>(source, shape, threads), expected)) << shape.width;
      }
    });
  }
}

TEST(BoxFilter, ScalesTheSumOfAMirroredWindow) {
  ExpectScaledSums<uint8_t>(ZR_PIXEL_MONO8);
  ExpectScaledSums<uint16_t>(ZR_PIXEL_MONO10);
  ExpectScaledSums<uint16_t>(ZR_PIXEL_MONO16);
}

TEST(BoxFilter, DividesANarrowPlaneOfAnyHeightByTheArea) {
  for (const Shape shape : {Shape{8, 300, 5, 5}, {7, 9, 4, 4}, {8, 130, 6, 128}}) {
    const Picture source = Picture::Noise(ZR_PIXEL_MONO8, shape.width, shape.height);
    ForEachTier([&](Tier tier) {
      const Picture means = Filtered<uint8_t>(source, shape);
      // The SSE4.2 tier may be off by one at a width of exactly 8; elsewhere the truncated
      // quotient must match.
      const int slack = tier == Tier::kSse42 && shape.width == 8;
      for (int i = 0; i < shape.width * shape.height; ++i) {
        const int x = i % shape.width, y = i / shape.width;
        const int exact = WindowSum(source, shape, x, y) / (shape.windowWidth * shape.windowHeight);
        ASSERT_NEAR(means(x, y), exact, slack);
      }
    });
  }
}

TEST(BoxFilter, WritesNothingOutsideItsDomain) {
  // In turn: no window width, half a window wider than the plane, too few rows, no window height,
  // too few columns, and a window of 129 rows, one more than the 128 accepted above.
  for (const Shape shape : {Shape{9, 9, 0, 5},
                            {9, 9, 20, 5},
                            {9, 4, 5, 5},
                            {9, 9, 5, 0},
                            {4, 9, 5, 5},
                            {7, 130, 5, 129}}) {
    const Picture bytes = Picture::Noise(ZR_PIXEL_MONO8, shape.width, shape.height);
    EXPECT_TRUE(Same(Filtered<uint8_t>(bytes, shape), bytes));
    const Picture words = Picture::Noise(ZR_PIXEL_MONO12, shape.width, shape.height);
    EXPECT_TRUE(Same(Filtered<uint16_t>(words, shape, 4), words));
  }
}

}  // namespace
}  // namespace zrisp::test
