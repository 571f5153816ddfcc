// Requests whose samples of more than 8 bits start at an odd byte address, as frames cut out of
// packets do. Each gives exactly the bytes of the same request on aligned buffers. Under the
// undefined-behaviour checker, a sample loaded or stored where it lies fails the test.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "tests/support/handle.h"
#include "tests/support/heap.h"
#include "tests/whole/bytes.h"
#include "tests/whole/client.h"
#include "tests/whole/image_handles.h"

namespace zrisp::test {
namespace {

// Sends each image request first between aligned buffers, then with source, destination or both
// moved by an odd number of bytes, and compares the answers. The cases pair image types with deep
// pixel types without knowing which pairs are served: a refused pair is passed over, and a tally
// of the served types at the end shows whether a type was left out altogether. A second test makes
// the heap fail during a shifted request, which must report it, leak nothing and leave the
// destination alone. Both need the tuning files that the fixture writes before a handle is opened.
constexpr uint32_t kDeepTypes[] = {
    ZR_PIXEL_MONO10,     ZR_PIXEL_MONO12, ZR_PIXEL_MONO16, ZR_PIXEL_BAYER_RG10, ZR_PIXEL_BAYER_GB12,
    ZR_PIXEL_BAYER_BG16, ZR_PIXEL_RGB16,  ZR_PIXEL_BGR16,  ZR_PIXEL_RGBA16,     ZR_PIXEL_BGRA16,
};
// The demosaicing's "DstPixelType": RGB16, and RGB8 from deep samples.
constexpr int32_t kRgb16 = 2, kRgb8 = 0;

struct Offsets {
  int source, destination;  // In bytes past an aligned address.
};
// The source alone, the destination alone, then both, by equal and by different amounts. Steps of
// 2 bytes never lead from an odd address to an even one: from offset 1 the samples lie at 1, 3, 5
// and so on.
constexpr Offsets kOffsets[] = {{1, 0}, {3, 0}, {5, 0}, {0, 1}, {0, 3},
                                {0, 5}, {1, 1}, {3, 5}, {5, 3}};
// Must be at least the largest offset, 5, or a shifted picture would run past the end of its
// buffer.
constexpr int kMargin = 64;

struct Case {
  ImageSetup setup;
  uint32_t pixelType;
};

// Every image type with each deep pixel type that it serves, and the other paths of a few.
std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (const uint32_t type : ImageIspTypes()) {
    for (const uint32_t pixelType : kDeepTypes) {
      // The output type is a setting of these two, so each deep type is tried with both results.
      // With kRgb8 only the source holds deep samples.
      if (type == ZR_ISP_TYPE_CFA || type == ZR_ISP_TYPE_DDS) {
        cases.push_back({{type, false, {}, kRgb16}, pixelType});
        cases.push_back({{type, false, {}, kRgb8}, pixelType});
      } else {
        cases.push_back({{type}, pixelType});
      }
    }
  }
  for (const auto& [type, pixelType] : {std::pair{ZR_ISP_TYPE_SHARPEN, ZR_PIXEL_MONO16},
                                        {ZR_ISP_TYPE_CONTRAST, ZR_PIXEL_BAYER_GB12},
                                        {ZR_ISP_TYPE_LCE, ZR_PIXEL_MONO12},
                                        {ZR_ISP_TYPE_SUPER_BINNING, ZR_PIXEL_MONO12}}) {
    cases.push_back({{type, true}, pixelType});
  }
  cases.push_back({{ZR_ISP_TYPE_PIPELINE, false, {"SuperBinning"}}, ZR_PIXEL_MONO12});
  // Raw samples go in and RGB16 comes out, so both ends of the chain carry deep samples.
  cases.push_back({{ZR_ISP_TYPE_PIPELINE, false, {"CFA", "Gamma"}, kRgb16}, ZR_PIXEL_BAYER_GB12});
  cases.push_back(
      {{ZR_ISP_TYPE_PIPELINE, false, {"LSC", "CFA", "CCM"}, kRgb16}, ZR_PIXEL_BAYER_RG10});
  return cases;
}

class OddAddress : public testing::Test {
 protected:
  OddAddress() { WriteImageTuningFiles(); }
};

TEST_F(OddAddress, EveryImageRequestGivesTheAlignedResult) {
  // Gets one entry for each accepted case and thread count, so a type can occur many times.
  std::vector<uint32_t> served;
  for (const Case& c : Cases()) {
    for (const int32_t threads : {1, 3}) {
      SCOPED_TRACE(testing::Message()
                   << "ISP type " << std::hex << c.setup.ispType << ", pixel type " << c.pixelType
                   << std::dec << ", output " << c.setup.output
                   << (c.setup.region ? ", region" : "") << ", " << c.setup.stages.size()
                   << " stages, " << threads << " threads");
      const std::unique_ptr<Handle> opened = OpenImageHandle(c.setup, c.pixelType, threads);
      const Handle& handle = *opened;
      ASSERT_EQ(handle.status(), ZR_ISP_OK);
      const Picture source = Picture::Noise(c.pixelType, kImageWidth, kImageHeight);

      // Aligned, with a destination of exactly the result's size. A type that the module does
      // not serve, or that its tuning files do not fit, is refused.
      const ResultApart separate = ProcessApart(handle, source);
      if (separate.status != ZR_ISP_OK) continue;
      const ImageProcParam& aligned = separate.request;
      const Bytes& expected = separate.bytes;
      const uint32_t resultSize = expected.size();
      served.push_back(c.setup.ispType);

      for (const auto& [sourceOffset, destinationOffset] : kOffsets) {
        SCOPED_TRACE(testing::Message()
                     << "offsets " << sourceOffset << " and " << destinationOffset);
        const Bytes from(kMargin + source.size()), to(kMargin + resultSize);
        uint8_t* const sourceAt = from.data() + sourceOffset;
        uint8_t* const destinationAt = to.data() + destinationOffset;
        std::memcpy(sourceAt, source.data(), source.size());
        // The source is passed twice only to have the fields filled. The lines below replace both
        // addresses and the destination's size.
        ImageProcParam request = ImageRequest(source, source);
        request.pSrcBuf = sourceAt;
        request.pDstBuf = destinationAt;
        request.nDstBufSize = resultSize;
        ASSERT_EQ(handle.Process(ZR_ISP_PRC_IMAGE, request), ZR_ISP_OK);
        // Process updates the request in place. Even if the work goes through aligned copies, the
        // request must still name the caller's own buffers afterwards.
        EXPECT_EQ(request.pSrcBuf, sourceAt);
        EXPECT_EQ(request.pDstBuf, destinationAt);
        EXPECT_EQ(request.nDstBufSize, resultSize);
        EXPECT_EQ(request.nDstLen, aligned.nDstLen);
        EXPECT_EQ(request.nDstWidth, aligned.nDstWidth);
        EXPECT_EQ(request.enDstPixelType, aligned.enDstPixelType);
        EXPECT_EQ(std::memcmp(sourceAt, source.data(), source.size()), 0) << "source written";
        const std::span<const uint8_t> result = expected.span().first(aligned.nDstLen);
        // Both ranges have the same length, so reaching the end of the second means that every
        // byte agreed. Otherwise the distance from its start is the index of the first wrong byte.
        const auto differs = std::ranges::mismatch(std::span(destinationAt, result.size()), result);
        EXPECT_TRUE(differs.in2 == result.end())
            << "first differs at byte " << differs.in2 - result.begin();
      }
    }
  }
  // Only these take no samples of more than 8 bits.
  constexpr uint32_t kShallow[] = {ZR_ISP_TYPE_SIX_AXIS,      ZR_ISP_TYPE_PURPLE_FRINGING,
                                   ZR_ISP_TYPE_WHITE_BALANCE, ZR_ISP_TYPE_COLOR_PIPELINE,
                                   ZR_ISP_TYPE_ROTATE,        ZR_ISP_TYPE_FLIP};
  for (const uint32_t type : ImageIspTypes()) {
    // Compares two answers: served at least once, and absent from the list. It fails for an
    // unlisted type that was refused in every case, and equally for a listed type that was served.
    EXPECT_EQ(std::ranges::count(served, type) > 0, std::ranges::count(kShallow, type) == 0)
        << std::hex << type;
  }
  // Three pipeline cases on two thread counts. A refused one is passed over by the continue above,
  // so only the full count shows that all of them ran.
  EXPECT_EQ(std::ranges::count(served, ZR_ISP_TYPE_PIPELINE), 2 * 3);
}

TEST_F(OddAddress, WithoutMemoryForTheCopiesARequestFailsAndChangesNothing) {
  if (!heap::CanFail()) GTEST_SKIP() << "The heap cannot be made to fail.";
  const Handle handle(ZR_ISP_TYPE_GAMMA, kImageWidth, kImageHeight);
  ASSERT_EQ(handle.Set("GammaType", 3), ZR_ISP_OK);
  const Picture source = Picture::Noise(ZR_PIXEL_MONO12, kImageWidth, kImageHeight);
  const Bytes from(1 + source.size()), to(1 + source.size());
  std::memcpy(from.data() + 1, source.data(), source.size());
  std::memset(to.data(), 0, to.size());
  // One side at a time, so that each is shown to need memory and to cope with its lack by itself.
  for (const auto& [sourceOffset, destinationOffset] : {Offsets{1, 0}, Offsets{0, 1}}) {
    ImageProcParam request = ImageRequest(source, source);
    // At offset 0 the picture starts a byte early and reads as other pixels, which does not
    // matter, as no pixel values are compared here.
    request.pSrcBuf = from.data() + sourceOffset;
    request.pDstBuf = to.data() + destinationOffset;
    ASSERT_EQ(handle.Process(ZR_ISP_PRC_IMAGE, request), ZR_ISP_OK);  // What it keeps is there.
    // Wipes the result of the successful run, whose bytes would otherwise count as written by the
    // failing one.
    std::memset(to.data(), 0, to.size());

    const size_t before = heap::LiveBytes();
    {
      // No allocation succeeds first, so the very first one that Process makes fails.
      const heap::Failure failure(0);
      EXPECT_EQ(handle.Process(ZR_ISP_PRC_IMAGE, request), ZR_ISP_E_RESOURCE);
    }
    EXPECT_EQ(heap::LiveBytes(), before);
    EXPECT_EQ(std::ranges::count(to.span(), 0), to.size()) << "destination written";
  }
}

}  // namespace
}  // namespace zrisp::test
