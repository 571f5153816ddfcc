// Between packed pixels, planes and luma.

#include "tests/algo/cfa/mosaics.h"

namespace zrisp::test {
namespace {

using namespace zrq;
using namespace zrq::cfa;

// Odd, so that vector blocks of any even length leave columns over.
constexpr int kWidth = 45;
constexpr int kHeight = 7;

// Three planes that lie one below the other in a picture.
ZRQ_IMAGE DescribePlanes(const Picture& stack, uint32_t format) {
  // Width, height and steps stay zero. A split fills them in, and a merge that takes the same
  // image as its source depends on that.
  ZRQ_IMAGE image{format};
  for (int k = 0; k < 3; ++k)
    image.plane[k] = image.planeAlt[k] = stack.data() + k * stack.size() / 3;
  return image;
}

class Conversions : public testing::Test {
 protected:
  CfaLibrary library{kWidth, kHeight, kModuleConversions, 2};
};

TEST_F(Conversions, GiveLuma) {
  const Rgb kColors[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {100, 150, 200}};
  // The weights are 0.299, 0.587 and 0.114, and the sum is rounded: (100, 150, 200) gives 29.9 +
  // 88.05 + 22.8 = 140.75, so 141.
  const int kLuma[] = {76, 150, 29, 255, 141};
  const Picture expected = Picture::Of(ZR_PIXEL_MONO8, kWidth, kHeight,
                                       [&](int x, int y, int) { return kLuma[(x + y) % 5]; });
  ForEachTier([&](Tier) {
    for (const Conversion to : {Conversion{ZR_PIXEL_MONO8, 0}, {ZR_PIXEL_MONO8, 4}}) {
      const Picture pixels =
          to.Output(kWidth, kHeight, [&](int x, int y) { return kColors[(x + y) % 5]; });
      const Picture luma(ZR_PIXEL_MONO8, kWidth, kHeight);
      ZRQ_IMAGE source = pixels.Describe();
      // The format and step are left out on purpose, since the call has to supply them.
      ZRQ_IMAGE destination{.plane = {luma.data()}};
      ASSERT_EQ(library.Process(kProcessRgbToMono, &source, &destination), kOk);
      EXPECT_TRUE(Same(luma, expected));
      EXPECT_EQ(destination.format, kFormatMono8);
      EXPECT_EQ(destination.step[0], kWidth);
    }
  });
}

TEST_F(Conversions, SplitAndMergeByColour) {
  const struct {
    uint32_t packed, plane, planarFormat;
    bool reversed;
  } kCases[] = {{ZR_PIXEL_RGB8, ZR_PIXEL_MONO8, kFormatRgb8Planar, false},
                {ZR_PIXEL_RGB8, ZR_PIXEL_MONO8, kFormatBgr8Planar, true},
                {ZR_PIXEL_BGR16, ZR_PIXEL_MONO16, kFormatRgb16Planar, true}};
  ForEachTier([&](Tier) {
    for (const auto& c : kCases) {
      const Picture pixels = Picture::Noise(c.packed, kWidth, kHeight);
      const Picture stack(c.plane, kWidth, 3 * kHeight);
      ZRQ_IMAGE packed = pixels.Describe();
      ZRQ_IMAGE planes = DescribePlanes(stack, c.planarFormat);
      ASSERT_EQ(library.Process(kProcessPackedToPlanar, &packed, &planes), kOk);
      // In the stack y / kHeight is the plane and y % kHeight the row within it. Channels count by
      // position in the pixel, so a plane order opposite to the packed order reads channel 2 -
      // plane.
      EXPECT_TRUE(Same(stack, Picture::Of(c.plane, kWidth, 3 * kHeight, [&](int x, int y, int) {
                         return pixels(x, y % kHeight, c.reversed ? 2 - y / kHeight : y / kHeight);
                       })));
      // Only 8-bit planes are merged again, and that must give back the very pixels that were
      // split.
      if (pixels.bits() > 8) continue;

      const Picture merged(c.packed, kWidth, kHeight);
      packed = merged.Describe();
      ASSERT_EQ(library.Process(kProcessPlanarToPacked, &planes, &packed), kOk);
      EXPECT_TRUE(Same(merged, pixels));
    }
  });
}

TEST_F(Conversions, RefuseWhatDoesNotFit) {
  const Picture pixels(ZR_PIXEL_RGB16, kWidth, kHeight);
  const Picture stack(ZR_PIXEL_MONO8, kWidth, 3 * kHeight);
  ZRQ_IMAGE packed = pixels.Describe();
  ZRQ_IMAGE planes = DescribePlanes(stack, kFormatRgb8Planar);
  EXPECT_EQ(library.Process(kProcessPackedToPlanar, &packed, &planes), kErrImageFormat);
  EXPECT_EQ(library.Process(kProcessRgbToMono, &packed, &planes), kErrImageFormat);

  // The refused calls above are no source for the sizes, so they are set by hand for the merge.
  planes.width = planes.step[0] = planes.step[1] = planes.step[2] = kWidth;
  // Neither call has an output plane, yet the first reports the size: a height of 3 is refused
  // before the missing plane is noticed. With a good height the null plane is what remains.
  planes.height = 3;
  ZRQ_IMAGE noPlane{kFormatBgr8};
  EXPECT_EQ(library.Process(kProcessPlanarToPacked, &planes, &noPlane), kErrImageSize);
  planes.height = kHeight;
  EXPECT_EQ(library.Process(kProcessPlanarToPacked, &planes, &noPlane), kErrNullPointer);
  // The step is filled in, 3 * 45 = 135, even though the call fails for want of a plane.
  EXPECT_EQ(noPlane.step[0], 3 * kWidth);
}

}  // namespace
}  // namespace zrisp::test
