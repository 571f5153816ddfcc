/*
 * Checks an image in two steps that belong in this order: HasPlanes turns away null pointers, and
 * CheckImage, which takes a reference, then judges format, size and step.
 */
#include "algo/denoise/image_checks.h"

#include "algo/denoise/profile.h"

namespace zrq::denoise {

bool HasPlanes(const ZRQ_IMAGE* image, const ZRQ_IMAGE* source, Family family) {
  if (!image || !source || !image->plane[0]) return false;
  // The source's format decides, even when `image` is another one whose own format may not match.
  const bool planar = family == Family::kMono && source->format == kFormatRgb8Planar;
  return !planar || (image->plane[1] && image->plane[2]);
}

ZRQ_STATUS CheckImage(const ZrqDenoiseHandle& handle, const ZRQ_IMAGE& image, Family family) {
  if (!ZrqNoiseProfileLayout(image.format)) return kErrImageFormat;
  const FormatInfo info = *DescribeFormat(image.format);
  if ((info.kind == FormatInfo::Kind::kBayer) != (family == Family::kBayer)) return kErrImageFormat;
  if (image.width < kMinSide || image.width > handle.nWidth || image.height < kMinSide ||
      image.height > handle.nHeight) {
    return kErrImageSize;
  }
  // Steps count samples, not bytes, so packed RGB 100 pixels wide needs a step of at least 300.
  const int64_t samplesPerPixel = info.kind == FormatInfo::Kind::kPacked ? info.channels : 1;
  return image.step[0] >= samplesPerPixel * image.width ? kOk : kErrImageStep;
}

}  // namespace zrq::denoise
