/*
 * Turns a format code into a layout of planes, samples and parity rules, then holds the
 * descriptor's size, steps and pointers against it. The first failing test gives the status, and
 * later tests rely on earlier ones. Samples are never read, so the extent of the buffers stays the
 * caller's matter.
 */
#include "algo/runtime/image.h"

namespace zrq {
namespace {

struct Layout {
  int planes = 1;
  int samplesPerPixel = 1;       // In plane 0.
  bool halfWidthChroma = false;  // In the planes after it.
  bool evenWidth = false;
  bool evenHeight = false;
};

std::optional<Layout> LayoutOf(uint32_t format) {
  if (const std::optional<FormatInfo> info = DescribeFormat(format)) {
    if (info->kind == FormatInfo::Kind::kPlanar) return Layout{.planes = info->channels};
    return Layout{.samplesPerPixel = info->channels};
  }
  // Formats that a descriptor may hold although no algorithm takes them.
  // clang-format off
  switch (format) {
    case 4: case 5: case 6: return Layout{};
    case 205: return Layout{.samplesPerPixel = 4};
    case 202: case 204: case 208: case 212: case 218: return Layout{.planes = 4};
    // Luma and chroma.
    case 100: case 101:
      return Layout{.planes = 3, .halfWidthChroma = true, .evenWidth = true, .evenHeight = true};
    case 102: case 109: return Layout{.planes = 2, .evenWidth = true, .evenHeight = true};
    case 103: return Layout{.planes = 3, .halfWidthChroma = true, .evenWidth = true};
    case 104: case 106: case 107: return Layout{.samplesPerPixel = 2};
    case 105: return Layout{.planes = 3};
    default: return std::nullopt;
  }
  // clang-format on
}

}  // namespace

ZRQ_STATUS ZrqCheckImage(const ZRQ_IMAGE* image) {
  if (!image) return kErrNullPointer;
  const std::optional<Layout> layout = LayoutOf(image->format);
  if (!layout) return kErrImageFormat;
  if (image->width < 1 || (layout->evenWidth && image->width % 2 != 0)) return kErrImageSize;
  if (image->height < 1 || (layout->evenHeight && image->height % 2 != 0)) return kErrImageSize;

  // In 64 bits, because a width of 2^30 with four samples gives 2^32, too much for an int32_t.
  const int64_t rowSamples = int64_t{image->width} * layout->samplesPerPixel;
  for (int i = 0; i < layout->planes; ++i) {
    const bool half = i > 0 && layout->halfWidthChroma;
    // Format 103 at width 640 needs steps of 640, 320 and 320. The even width makes the halving
    // exact.
    if (image->step[i] < (half ? rowSamples / 2 : rowSamples)) return kErrImageStep;
  }
  // A loop of its own, so that a short step in any plane is reported before a null pointer in
  // plane 0. Entries past the layout's planes may be null.
  for (int i = 0; i < layout->planes; ++i) {
    if (!image->plane[i] || !image->planeAlt[i]) return kErrImagePlane;
  }
  return kOk;
}

}  // namespace zrq
