// What the tests of the enhance library share.

#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "algo/enhance/enhance.h"
#include "tests/support/library.h"
#include "tests/support/tiers.h"

namespace zrisp::test {

using EnhanceLibrary =
    Library<zrq::enhance::ZRQISP_ENHANCE_CREATE_PARAM, zrq::enhance::ZRQISP_ENHANCE_GetMemSize,
            zrq::enhance::ZRQISP_ENHANCE_Create, zrq::enhance::ZRQISP_ENHANCE_SetConfig,
            zrq::enhance::ZRQISP_ENHANCE_Process>;
using EnhanceIn = zrq::enhance::ZRQISP_ENHANCE_PROC_PARAM;
using EnhanceOut = zrq::enhance::ZRQISP_ENHANCE_PROC_OUT;

// Setting succeeds even for a region that no image can hold, such as a negative offset; the
// refusal comes from Process.
inline void SetRegion(const Handle& handle, zrq::Region roi) {
  const ParamValueIntArray values{4, {roi.x, roi.y, roi.width, roi.height}};
  EXPECT_EQ(handle.Set("ROIRect", values), ZR_ISP_OK);
}

inline Picture Flat(uint32_t pixelType, int width, int height, int value) {
  return Picture::Of(pixelType, width, height, [=](int, int, int) { return value; });
}

// The result is an 8-bit picture, so this suits sources with 8-bit channels.
inline Picture Channel(const Picture& picture, int channel) {
  return Picture::Of(ZR_PIXEL_MONO8, picture.width(), picture.height(),
                     [&](int x, int y, int) { return picture(x, y, channel); });
}

// The picture with its region replaced by what `model` makes of that region alone.
inline Picture WithRegion(const Picture& picture, zrq::Region roi,
                          const std::function<Picture(const Picture&)>& model) {
  // The model sees a picture of the region's size, so its borders, first row and mean are those of
  // the region and not of the whole image.
  const Picture inner =
      model(Picture::Of(picture.pixelType(), roi.width, roi.height,
                        [&](int x, int y, int c) { return picture(roi.x + x, roi.y + y, c); }));
  return Picture::Of(
      picture.pixelType(), picture.width(), picture.height(), [&](int x, int y, int c) {
        // Half-open ranges: the column roi.x + roi.width is already outside and keeps the source's
        // value.
        const bool inside =
            x >= roi.x && x < roi.x + roi.width && y >= roi.y && y < roi.y + roi.height;
        return inside ? inner(x - roi.x, y - roi.y, c) : picture(x, y, c);
      });
}

// Into another buffer, and into the source's own.
inline void ExpectTurns(const Handle& handle, const Picture& source, const Picture& expected) {
  EXPECT_TRUE(handle.Turns(source, expected));
  // Works on a copy, because callers pass the same source again for other tiers and thread counts.
  Picture both = source;
  EXPECT_EQ(handle.Process(both, both), ZR_ISP_OK);
  EXPECT_TRUE(Same(both, expected)) << "in place";
}

// The three planes of an RGB8 picture.
struct PlanarPicture {
  explicit PlanarPicture(const Picture& packed)
      : planes{Channel(packed, 0), Channel(packed, 1), Channel(packed, 2)} {}

  // The image points into this object's planes, so it must not outlive them. The pointers are
  // writable even though the method is const, which is how the library fills a const result.
  zrq::ZRQ_IMAGE Describe() const {
    zrq::ZRQ_IMAGE image{zrq::kFormatRgb8Planar, planes[0].width(), planes[0].height()};
    for (int i = 0; i < 3; ++i) {
      // The planes have no padding between rows.
      image.step[i] = image.width;
      image.plane[i] = image.planeAlt[i] = planes[i].data();
    }
    return image;
  }

  // Reads the planes at the time of the call, so it shows what the library wrote through
  // Describe().
  Picture Packed() const {
    return Picture::Of(ZR_PIXEL_RGB8, planes[0].width(), planes[0].height(),
                       [&](int x, int y, int c) { return planes[c](x, y); });
  }

  Picture planes[3];
};

}  // namespace zrisp::test
