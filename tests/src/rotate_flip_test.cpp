/*
 * Checks rotation and flipping against a simple model that fetches one pixel at a time. A table
 * lists each setting together with the way it reads the source, and Moved computes the expected
 * picture from that. The same model serves twice: for handles, through Turns, and for the kernels
 * called directly on each tier. Requests spoiled in one respect each must be refused with the
 * right status and leave the destination as it was.
 */
#include <functional>
#include <utility>

#include "media/move_pixels.h"
#include "tests/support/tiers.h"

namespace zrisp::test {
namespace {

// The first three fields tell the library what to do, and the flags tell Moved how to do the same.
// Flags left out of an initializer are false, which the kernel test relies on.
struct Movement {
  uint32_t ispType;
  const char* parameter;
  int value;
  bool turns, rightToLeft, bottomUp;  // How the source is read.
};

// A half turn reads both directions backwards without exchanging them. The quarter turns exchange
// width and height and differ only in which direction runs backwards.
constexpr Movement kMovements[] = {
    {ZR_ISP_TYPE_ROTATE, "RotationAngle", 1, true, false, true},
    {ZR_ISP_TYPE_ROTATE, "RotationAngle", 2, false, true, true},
    {ZR_ISP_TYPE_ROTATE, "RotationAngle", 3, true, true, false},
    {ZR_ISP_TYPE_FLIP, "FlipType", 1, false, false, true},
    {ZR_ISP_TYPE_FLIP, "FlipType", 2, false, true, false},
};

// The coordinates passed to the function belong to the result, while width and height are those of
// the source.
Picture Moved(const Picture& source, const Movement& movement) {
  const int width = source.width();
  const int height = source.height();
  return Picture::Of(source.pixelType(), movement.turns ? height : width,
                     movement.turns ? width : height, [&](int x, int y, int c) {
                       // The exchange comes first, since the mirroring below works on source
                       // coordinates. For angle 1 and a 3 x 2 source, the result's (0, 2) becomes
                       // (2, 0) and then (2, 1), the source's last pixel.
                       if (movement.turns) std::swap(x, y);
                       return source(movement.rightToLeft ? width - 1 - x : x,
                                     movement.bottomUp ? height - 1 - y : y, c);
                     });
}

TEST(Rotate, TurnsClockwise) {
  EXPECT_TRUE(Handle(ZR_ISP_TYPE_ROTATE, 3, 2)
                  .Turns(Picture(ZR_PIXEL_MONO8, 3, 2, {1, 2, 3, 4, 5, 6}),
                         Picture(ZR_PIXEL_MONO8, 2, 3, {4, 1, 5, 2, 6, 3})));
}

TEST(RotateAndFlip, MoveEveryPixel) {
  // Single pixels, sizes below, at and just above 16, and larger uneven ones, so that a kernel
  // working in blocks also meets remainders.
  constexpr std::pair<int, int> kSizes[] = {{1, 1},   {5, 1},   {6, 17},  {15, 40},
                                            {16, 16}, {33, 19}, {70, 259}};
  for (const Movement& movement : kMovements) {
    // Made for one pixel and then used for every type and size, so the handle must follow pictures
    // that grow and shrink.
    const Handle handle(movement.ispType, 1, 1);
    handle.Set(movement.parameter, movement.value);
    for (const uint32_t type : {ZR_PIXEL_MONO8, ZR_PIXEL_RGB8, ZR_PIXEL_BGR8}) {
      for (const auto& [width, height] : kSizes) {
        const Picture source = Picture::Noise(type, width, height);
        EXPECT_TRUE(handle.Turns(source, Moved(source, movement)))
            << movement.parameter << ' ' << movement.value;
      }
    }
  }
}

TEST(RotateAndFlip, RefuseBadRequestsAndWriteNothing) {
  using Param = ImageProcParam;
  // Each case spoils one thing in a valid request. The needed size is 0 except for the short
  // destination, where 4 x 3 pixels of 3 bytes make 36.
  const struct {
    const char* what;
    ZR_ISP_STATUS status;
    std::function<void(Param&)> spoil;
    uint32_t neededSize = 0;
  } kCases[] = {
      {"Bayer", ZR_ISP_E_NOT_SUPPORTED, [](Param& p) { p.enSrcPixelType = ZR_PIXEL_BAYER_RG8; }},
      {"no source", ZR_ISP_E_PARAMETER, [](Param& p) { p.pSrcBuf = nullptr; }},
      {"no rows", ZR_ISP_E_PARAMETER, [](Param& p) { p.nHeight = 0; }},
      {"in place", ZR_ISP_E_PARAMETER, [](Param& p) { p.pSrcBuf = p.pDstBuf; }},
      {"short source", ZR_ISP_E_BUFFER_SIZE, [](Param& p) { --p.nSrcBufLen; }},
      {"4 GiB", ZR_ISP_E_BUFFER_SIZE, [](Param& p) { p.nWidth = p.nHeight = 65536; }},
      {"short destination", ZR_ISP_E_BUFFER_SIZE, [](Param& p) { --p.nDstBufSize; }, 36},
  };
  const Picture source = Picture::Noise(ZR_PIXEL_RGB8, 4, 3);
  Picture destination(ZR_PIXEL_RGB8, 4, 3);
  const Picture before = destination;
  const Handle rotate(ZR_ISP_TYPE_ROTATE, 4, 3);
  const Handle flip(ZR_ISP_TYPE_FLIP, 4, 3);
  for (const auto& [what, status, spoil, neededSize] : kCases) {
    for (const Handle* handle : {&rotate, &flip}) {
      // Built anew each time, because both the case and the library write into it.
      Param request = ImageRequest(source, destination);
      spoil(request);
      EXPECT_EQ(handle->Process(ZR_ISP_PRC_IMAGE, request), status) << what;
      EXPECT_EQ(request.nDstLen, neededSize) << what;
    }
  }
  // The unknown values show up only when a picture is processed, and the two modules refuse them
  // with different statuses.
  rotate.Set("RotationAngle", 4);
  EXPECT_EQ(rotate.Process(source, destination), ZR_ISP_E_NOT_SUPPORTED);
  flip.Set("FlipType", 3);
  EXPECT_EQ(flip.Process(source, destination), ZR_ISP_E_PARAMETER);
  // Covers all the refusals above, since they shared this one destination.
  EXPECT_TRUE(Same(destination, before));
}

// The library that is loaded at run time has its own idea of the tier, so the kernels are called.
TEST(RotateAndFlip, HaveTheSameKernelsOnEveryTier) {
  const Picture source = Picture::Noise(ZR_PIXEL_RGB8, 37, 21);
  ForEachTier([&](zrq::Tier tier) {
    const Picture mirrored(ZR_PIXEL_RGB8, 37, 21);
    const auto mirror = ZRQ_TIERED_IN(media, Mirror<3>)[tier];
    mirror(source.AsPlane<uint8_t>(), mirrored.AsPlane<uint8_t>(), 37, 21);
    // Only the direction within a row is reversed; the other flags stay false.
    EXPECT_TRUE(Same(mirrored, Moved(source, {.rightToLeft = true})));

    // The result is 21 wide and 37 high, but the kernel is given the source's width and height. No
    // mirroring is involved: it exchanges rows and columns only.
    const Picture transposed(ZR_PIXEL_RGB8, 21, 37);
    const auto transpose = ZRQ_TIERED_IN(media, Transpose<3>)[tier];
    transpose(source.AsPlane<uint8_t>(), transposed.AsPlane<uint8_t>(), 37, 21);
    EXPECT_TRUE(Same(transposed, Moved(source, {.turns = true})));
  });
}

}  // namespace
}  // namespace zrisp::test
