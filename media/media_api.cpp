// The entries of the rotate and flip library. Every turn and flip is a copy, a mirror or a
// transposition, with the rows of one of the images taken bottom-up.

#include "media/media_api.h"

#include <algorithm>
#include <climits>
#include <new>

#include "algo/runtime/plane.h"
#include "media/move_pixels.h"

namespace media {
namespace {

using zrq::Plane;

constexpr uint32_t kVersion = 0x01000000;

struct Handle {};

// A bottom-up source reverses the rows before the transposition, a bottom-up destination after it;
// that is all that separates a quarter turn right from one left.
struct Movement {
  enum { kCopy, kMirror, kTranspose } kind;
  bool sourceBottomUp;
  bool destinationBottomUp;
};

// Without the gap after the last row. Nothing wraps: a row that exceeds its pitch saturates.
uint64_t ImageBytes(uint64_t rowBytes, uint32_t pitch, uint32_t rows) {
  // Needs at least one row. A pitch of 8 with 3 rows of 5 bytes gives 8 * 2 + 5 = 21.
  return rowBytes > UINT32_MAX ? UINT64_MAX : uint64_t{pitch} * (rows - 1) + rowBytes;
}

template <class T>
Plane<T> View(T* pixels, uint32_t pitch, uint32_t rows, bool bottomUp) {
  const Plane<T> plane{pixels, pitch};
  // Starts at the last row and steps backwards: with 4 rows and a pitch of 16, row 0 lies at byte
  // 48 and row 1 at byte 32.
  return bottomUp ? Plane<T>{plane.Row(rows - 1), -plane.step} : plane;
}

template <int kChannels>
void MovePixels(Movement movement, Plane<const uint8_t> source, Plane<uint8_t> destination,
                int width, int height) {
  if (movement.kind == Movement::kCopy) {
    return zrq::ZrqCopyRowsU8(source, destination, width * kChannels, height);
  }
  // The kernels take the source's width and height; the transposition writes rows of `height`
  // pixels itself.
  const auto kernels = movement.kind == Movement::kMirror ? ZRQ_TIERED(Mirror<kChannels>)
                                                          : ZRQ_TIERED(Transpose<kChannels>);
  kernels[zrq::CurrentTier()](source, destination, width, height);
}

// Checks everything before the first pixel is touched. Success replaces width and height with the
// result's, so a caller that reuses the request after a quarter turn must set them again.
uint32_t Move(MediaImages& images, Movement movement) {
  const bool mono = images.pixelFormat == kMediaMono8;
  const bool colour = images.pixelFormat == kMediaRgb8 || images.pixelFormat == kMediaBgr8;
  if (!(mono || colour) || !images.source || !images.destination) return kMediaErrParameter;
  if (images.width == 0 || images.height == 0) return kMediaErrParameter;

  const bool turns = movement.kind == Movement::kTranspose;
  const uint32_t resultWidth = turns ? images.height : images.width;
  const uint32_t resultHeight = turns ? images.width : images.height;
  const uint64_t sourceRow = uint64_t{images.width} * (mono ? 1 : 3);
  const uint64_t resultRow = uint64_t{resultWidth} * (mono ? 1 : 3);
  const uint64_t sourceBytes = ImageBytes(sourceRow, images.sourcePitch, images.height);
  const uint64_t resultBytes = ImageBytes(resultRow, images.destinationPitch, resultHeight);
  if (images.sourceLength < sourceBytes) return kMediaErrBufferSize;
  // Only this failure reports a size. A mono image of 4 x 3 that is turned into a pitch of 8 needs
  // 4 rows of 3 pixels: 8 * 3 + 3 = 27 bytes.
  if (images.destinationSize < resultBytes) {
    images.outputLength = static_cast<uint32_t>(std::min<uint64_t>(resultBytes, UINT32_MAX));
    return kMediaErrBufferSize;
  }
  // The kernels count in int, so row bytes and heights must fit one; a turned image's height is
  // its source's width, which the row size covers.
  if (images.sourcePitch < sourceRow || images.destinationPitch < resultRow ||
      std::max<uint64_t>({sourceRow, resultRow, images.height}) > INT_MAX ||
      zrq::Overlap(images.source, sourceBytes, images.destination, resultBytes)) {
    return kMediaErrParameter;
  }

  const auto source = View(static_cast<const uint8_t*>(images.source), images.sourcePitch,
                           images.height, movement.sourceBottomUp);
  const auto destination = View(static_cast<uint8_t*>(images.destination), images.destinationPitch,
                                resultHeight, movement.destinationBottomUp);
  (mono ? MovePixels<1> : MovePixels<3>)(movement, source, destination,
                                         static_cast<int>(images.width),
                                         static_cast<int>(images.height));
  images.width = resultWidth;
  images.height = resultHeight;
  // Fits 32 bits, since it is no larger than destinationSize.
  images.outputLength = static_cast<uint32_t>(resultBytes);
  return kMediaOk;
}

}  // namespace
}  // namespace media

using namespace media;

// Returns null when memory runs out instead of throwing through the C interface. The handle holds
// no state; rotating and flipping only test it for null.
void* ZR_MP_CreateHandle() { return new (std::nothrow) Handle; }

void ZR_MP_DestroyHandle(void* handle) { delete static_cast<Handle*>(handle); }

uint32_t ZR_MP_GetVersion() { return kVersion; }

uint32_t ZR_MP_Rotate(void* handle, MediaRotateParam* request) {
  if (!handle || !request) return kMediaErrParameter;
  switch (request->angle) {
    // Rows ab, cd are read as cd, ab and transposed to ca, db.
    case kMediaRotate90: return Move(request->images, {Movement::kTranspose, true, false});
    case kMediaRotate180: return Move(request->images, {Movement::kMirror, true, false});
    // Rows ab, cd are transposed to ac, bd and stored from the bottom up, which gives bd, ac.
    case kMediaRotate270: return Move(request->images, {Movement::kTranspose, false, true});
    default: return kMediaErrParameter;
  }
}

uint32_t ZR_MP_Flip(void* handle, MediaFlipParam* request) {
  if (!handle || !request) return kMediaErrParameter;
  switch (request->flipType) {
    case kMediaFlipVertical: return Move(request->images, {Movement::kCopy, true, false});
    case kMediaFlipHorizontal: return Move(request->images, {Movement::kMirror, false, false});
    default: return kMediaErrParameter;
  }
}
