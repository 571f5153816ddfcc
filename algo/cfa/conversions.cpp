// The entries of the requests that change the layout of a colour image. The caller gives the
// destination's planes; the library describes what it has put there.

#include <algorithm>
#include <optional>

#include "algo/cfa/handle.h"
#include "algo/cfa/luma.h"
#include "algo/runtime/interleave.h"

namespace zrq::cfa {
namespace {

using Kind = FormatInfo::Kind;

// What the format says, if it has three colours in that layout and at most that depth.
std::optional<FormatInfo> ColorFormat(uint32_t format, Kind kind, int maxBits) {
  const std::optional<FormatInfo> info = DescribeFormat(format);
  const bool fits = info && info->kind == kind && info->channels == 3 && info->bits <= maxBits;
  return fits ? info : std::nullopt;
}

bool HasThreePlanes(const ZRQ_IMAGE& image) {
  return image.plane[0] && image.plane[1] && image.plane[2];
}

// Reversing exchanges the pointers to the first and the third plane, so a change of colour order
// needs no other kernel. All three planes share step[0].
template <class T>
Planes<T> PlanesOf(const ZRQ_IMAGE& image, bool reversed) {
  Planes<T> planes{{}, image.step[0]};
  for (int k = 0; k < 3; ++k) planes.data[k] = static_cast<T*>(image.plane[reversed ? 2 - k : k]);
  return planes;
}

// Overwrites whatever size and steps the caller had put into the destination.
void SetGeometry(ZRQ_IMAGE& destination, const ZRQ_IMAGE& source, int planes, int32_t step) {
  destination.width = source.width;
  destination.height = source.height;
  std::fill_n(destination.step, planes, step);
}

template <class T>
void Split(Workers workers, const ZRQ_IMAGE& source, Planes<T> planes) {
  const Tier tier = CurrentTier();
  ForEachBand(workers, source.height, [&](Band band) {
    // Source and destination start at the same row, so the bands write separate rows and need no
    // order among themselves.
    ZrqPackedToPlanar(tier, PlaneOf<const T>(source).At(0, band.begin), planes.From(band.begin),
                      source.width, band.Rows());
  });
}

}  // namespace

// The checks all come before the first write, so a refused request leaves the destination's
// description alone. The destination's format is not read but set.
ZRQ_STATUS ZrqCfaRunRgbToMono(ZRQCFA_HANDLE& handle, ImageBlock& source, ImageBlock& destination) {
  if (const ZRQ_STATUS status = ZrqCheckImage(source)) return status;
  if (!destination || !destination->plane[0]) return kErrNullPointer;
  const std::optional<FormatInfo> from = ColorFormat(source->format, Kind::kPacked, 8);
  if (!from) return kErrImageFormat;
  if (!handle.Takes(*source)) return kErrImageSize;

  const Plane<const uint8_t> pixels = PlaneOf<const uint8_t>(*source);
  destination->format = kFormatMono8;
  // Three samples become one, so a step of 5760 becomes 1920. Padding in the source's rows shrinks
  // by the same factor.
  SetGeometry(*destination, *source, 1, source->step[0] / 3);
  const auto convert = ZRQ_TIERED(ZrqRgbToMonoU8)[CurrentTier()];
  ForEachBand(handle.workers, source->height, [&](Band band) {
    for (int y = band.begin; y < band.end; ++y) {
      convert(pixels.Row(y), PlaneOf<uint8_t>(*destination).Row(y), source->width, from->blueFirst);
    }
  });
  return kOk;
}

// Unlike the conversion to mono, this one reads the destination's format, which the caller must
// have set: it selects the order of the planes.
ZRQ_STATUS ZrqCfaRunPackedToPlanar(ZRQCFA_HANDLE& handle, ImageBlock& source,
                                   ImageBlock& destination) {
  if (const ZRQ_STATUS status = ZrqCheckImage(source)) return status;
  if (!destination || !HasThreePlanes(*destination)) return kErrNullPointer;
  const std::optional<FormatInfo> from = ColorFormat(source->format, Kind::kPacked, 16);
  const std::optional<FormatInfo> to = ColorFormat(destination->format, Kind::kPlanar, 16);
  // The samples are moved without scaling, so both sides need the same depth.
  if (!from || !to || from->bits != to->bits) return kErrImageFormat;
  if (!handle.Takes(*source)) return kErrImageSize;

  // This has to come before PlanesOf, which takes the step of the planes from the destination.
  SetGeometry(*destination, *source, 3, source->step[0] / 3);
  // It is the difference that counts: if both sides put blue first, the samples go to the planes
  // in the order in which they lie.
  const bool reversed = from->blueFirst != to->blueFirst;
  if (from->bits == 8) {
    Split(handle.workers, *source, PlanesOf<uint8_t>(*destination, reversed));
  } else {
    // Depths above 8 and up to 16 bits take a word for each sample.
    Split(handle.workers, *source, PlanesOf<uint16_t>(*destination, reversed));
  }
  return kOk;
}

// The order of the checks decides which status a caller sees when several things are wrong. A
// source without its planes, for example, is reported before an unsuitable format.
ZRQ_STATUS ZrqCfaRunPlanarToPacked(ZRQCFA_HANDLE& handle, ImageBlock& source,
                                   ImageBlock& destination) {
  if (const ZRQ_STATUS status = ZrqCheckImage(source)) return status;
  if (!HasThreePlanes(*source)) return kErrNullPointer;
  const std::optional<FormatInfo> from = ColorFormat(source->format, Kind::kPlanar, 8);
  if (!from) return kErrImageFormat;
  if (!destination) return kErrNullPointer;
  const std::optional<FormatInfo> to = ColorFormat(destination->format, Kind::kPacked, 8);
  if (!to) return kErrImageFormat;
  if (!handle.Takes(*source)) return kErrImageSize;

  // Even without a plane, so that a caller can ask for the geometry.
  SetGeometry(*destination, *source, 1, static_cast<int32_t>(int64_t{3} * source->width));
  // A caller who asks for the geometry gets this status too, with width, height and step already
  // filled in.
  if (!destination->plane[0]) return kErrNullPointer;
  // One call converts the whole image; the handle's workers are not used here.
  ZrqRgb8PlanesToPacked(CurrentTier(),
                        PlanesOf<const uint8_t>(*source, from->blueFirst != to->blueFirst),
                        PlaneOf<uint8_t>(*destination), source->width, source->height);
  return kOk;
}

}  // namespace zrq::cfa
