// Requests whose destination shares memory with their source. Each either gives the bytes of the
// same request between two separate buffers, or is refused; none may succeed with other bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "src/Tools/PixelFormat.h"
#include "tests/support/files.h"
#include "tests/support/handle.h"
#include "tests/support/heap.h"
#include "tests/whole/client.h"
#include "tests/whole/image_handles.h"

namespace zrisp::test {
namespace {

// Runs each image request between separate buffers, then with source and destination overlapping
// in one block of memory, and compares the results byte for byte. Rotating and flipping must
// instead be refused. A second test makes the heap fail during an overlapping request and expects
// an error, no leak and an intact source. The last test makes the same comparison for three
// analyses, whose small results are laid over their own pixels, regions or tables. A request may
// overwrite its input, so the input is written afresh before each run.
constexpr int kWidth = kImageWidth, kHeight = kImageHeight;
// Where the destination starts, in bytes after the source.
constexpr int kShifts[] = {-64, -1, 0, 1, 64};
// Must be no smaller than the largest shift in either direction, so a wider shift needs a wider
// margin.
constexpr int kMargin = 64;

struct Case {
  uint32_t ispType;
  uint32_t pixelType;
  ZR_ISP_STATUS refusal = ZR_ISP_OK;     // For any overlap, or success.
  bool region = false;                   // Whether "ROIRect" leaves a border, which is copied.
  std::vector<const char*> stages = {};  // Of a pipeline.
};

// Every image type with the pixel type that the client sends, and the other paths of a few.
std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (const uint32_t type : ImageIspTypes()) {
    // These two must refuse an overlap at every shift, 0 included, where source and destination
    // are the same buffer.
    const bool turns = type == ZR_ISP_TYPE_ROTATE || type == ZR_ISP_TYPE_FLIP;
    cases.push_back({type, UsualPixelType(type), turns ? ZR_ISP_E_PARAMETER : ZR_ISP_OK});
  }
  for (const uint32_t type : {ZR_ISP_TYPE_LCE, ZR_ISP_TYPE_SHARPEN, ZR_ISP_TYPE_CONTRAST,
                              ZR_ISP_TYPE_LUT, ZR_ISP_TYPE_SUPER_BINNING, ZR_ISP_TYPE_GAMMA}) {
    cases.push_back({type, ZR_PIXEL_MONO8});
  }
  cases.push_back({ZR_ISP_TYPE_LSC, ZR_PIXEL_MONO12});
  for (const uint32_t type : {ZR_ISP_TYPE_SHARPEN, ZR_ISP_TYPE_CONTRAST, ZR_ISP_TYPE_LCE,
                              ZR_ISP_TYPE_PURPLE_FRINGING, ZR_ISP_TYPE_SUPER_BINNING}) {
    cases.push_back({type, ZR_PIXEL_RGB8, ZR_ISP_OK, true});
  }
  cases.push_back({ZR_ISP_TYPE_PIPELINE, ZR_PIXEL_RGB8, ZR_ISP_OK, false, {"SuperBinning"}});
  cases.push_back({ZR_ISP_TYPE_PIPELINE, ZR_PIXEL_BAYER_RG8, ZR_ISP_OK, false, {"CFA", "Gamma"}});
  return cases;
}

class Overlap : public testing::Test {
 protected:
  // A fixture is built anew for each test, so the files are in place before the test opens its
  // handles.
  Overlap() { WriteImageTuningFiles(); }
};

TEST_F(Overlap, EveryImageRequestGivesTheSeparateResultOrIsRefused) {
  for (const Case& c : Cases()) {
    for (const int32_t threads : {1, 3}) {
      SCOPED_TRACE(testing::Message()
                   << "ISP type " << std::hex << c.ispType << ", pixel type " << c.pixelType
                   << std::dec << (c.region ? ", region" : "") << ", " << c.stages.size()
                   << " stages, " << threads << " threads");
      const std::unique_ptr<Handle> opened =
          OpenImageHandle({c.ispType, c.region, c.stages}, c.pixelType, threads);
      const Handle& handle = *opened;
      ASSERT_EQ(handle.status(), ZR_ISP_OK);
      const Picture source = Picture::Noise(c.pixelType, kWidth, kHeight);

      // Apart, with a destination of exactly the result's size.
      const ResultApart separate = ProcessApart(handle, source);
      // This holds for the refusing types too. It shows that a refusal below comes from the
      // overlap and not from the type, its settings or the picture.
      ASSERT_EQ(separate.status, ZR_ISP_OK);
      const ImageProcParam& apart = separate.request;
      const Bytes& expected = separate.bytes;
      const uint32_t resultSize = expected.size();

      for (const int shift : kShifts) {
        SCOPED_TRACE(testing::Message() << "shift " << shift);
        // The source starts at byte 64. At shift -64 the destination starts at byte 0; at 64 it
        // starts at byte 128 and still has room for the longer of source and result.
        const Bytes memory(2 * kMargin + std::max(source.size(), resultSize));
        uint8_t* const from = memory.data() + kMargin;
        std::memcpy(from, source.data(), source.size());
        ImageProcParam request = ImageRequest(source, source);
        request.pSrcBuf = from;
        request.pDstBuf = from + shift;
        request.nDstBufSize = resultSize;
        const ZR_ISP_STATUS status = handle.Process(ZR_ISP_PRC_IMAGE, request);
        // A refused request has no result to compare, so only its status counts.
        if (c.refusal != ZR_ISP_OK) {
          EXPECT_EQ(status, c.refusal);
          continue;
        }
        ASSERT_EQ(status, ZR_ISP_OK);
        EXPECT_EQ(request.nDstLen, apart.nDstLen);
        EXPECT_EQ(request.nDstWidth, apart.nDstWidth);
        EXPECT_EQ(request.enDstPixelType, apart.enDstPixelType);
        // The source is not compared afterwards, since the destination lies over it and a correct
        // result changes it.
        const std::span<const uint8_t> result = expected.span().first(apart.nDstLen);
        // Input that was overwritten before it was read shows up here. At shift 1, result byte 0
        // lands on source byte 1, so plain work from front to back would soon read its own output.
        const auto differs = std::ranges::mismatch(std::span(from + shift, result.size()), result);
        EXPECT_TRUE(differs.in2 == result.end())
            << "first differs at byte " << differs.in2 - result.begin();
      }
    }
  }
}

TEST_F(Overlap, WithoutMemoryForTheCopyARequestFailsAndChangesNothing) {
  if (!heap::CanFail()) GTEST_SKIP() << "The heap cannot be made to fail.";
  const Handle handle(ZR_ISP_TYPE_GAMMA, kWidth, kHeight);
  const Picture source = Picture::Noise(ZR_PIXEL_RGB8, kWidth, kHeight);
  // One byte more than the picture, for a destination of the same size that starts at byte 1.
  const Bytes memory(source.size() + 1);
  ImageProcParam request = ImageRequest(source, source);
  request.pSrcBuf = memory.data();
  request.pDstBuf = memory.data() + 1;
  // A successful request overwrites the picture from its second byte on, so it is copied in again
  // before each one.
  const auto send = [&] {
    std::memcpy(memory.data(), source.data(), source.size());
    return handle.Process(ZR_ISP_PRC_IMAGE, request);
  };
  ASSERT_EQ(send(), ZR_ISP_OK);  // Whatever the handle keeps for good is there now.

  const size_t before = heap::LiveBytes();
  {
    // Fails the first allocation of the request. The handle already has what it keeps, so what
    // fails is memory needed for this request alone.
    const heap::Failure failure(0);
    EXPECT_EQ(send(), ZR_ISP_E_RESOURCE);
  }
  EXPECT_EQ(heap::LiveBytes(), before);
  // The destination covers the source from its second byte on, so an intact source shows that no
  // partial result was written over it.
  EXPECT_EQ(std::memcmp(memory.data(), source.data(), source.size()), 0);
}

// Sends a request with its results at `at`, which may lie over its inputs, and returns them.
using Analysis = std::function<std::vector<uint8_t>(uint8_t* at)>;

// The analyses write each result while they still read; their results may lie over their inputs.
TEST_F(Overlap, AnalysesGiveTheSameResultsOverTheirInputs) {
  constexpr int kPatches = 8;
  // Measured colours, reference colours and weights share one block: 24 + 24 + 32 = 80 bytes for 8
  // patches. The matrix fit returns the most, 3 bytes of colour and a 4-byte error for each patch,
  // which makes 56.
  const Bytes inputs(3 * kPatches + 3 * kPatches + sizeof(float) * kPatches), results(7 * kPatches);
  uint8_t* const measured = inputs.data();
  uint8_t* const reference = measured + 3 * kPatches;
  // The weights start at byte 48, a multiple of 4, so they are aligned for float whenever the
  // block is.
  auto* const weights = reinterpret_cast<float*>(reference + 3 * kPatches);
  // Writes the same numbers at each call, because a run that puts its results over the inputs
  // destroys them.
  const auto chart = [&] {
    for (int i = 0; i < 3 * kPatches; ++i) {
      // The remainder is taken before 30 is added, so references stay within 30 to 219 and
      // measured values within 42 to 184, and neither cast cuts anything off. For i = 3, 333 % 190
      // = 143 gives 173, and 20 + 519 / 4 gives 149.
      reference[i] = static_cast<uint8_t>(30 + i * i * 37 % 190);
      measured[i] = static_cast<uint8_t>(20 + reference[i] * 3 / 4);
    }
    std::fill_n(weights, kPatches, 1.0f);
  };

  const Handle statistics(ZR_ISP_TYPE_RGB_STATISTICS, kWidth, kHeight);
  const Picture image = Picture::Noise(ZR_PIXEL_RGB8, kWidth, kHeight);
  const Bytes pixels(image.size());
  const ColorRegion regions[] = {{0, 0, 16, 12}, {8, 4, 16, 12}, {40, 20, 16, 12}};
  constexpr int kRegions = std::size(regions);
  // Restores both the pixels and the regions, since the results may be sent over either. Each
  // region gives 3 bytes, 9 in all.
  const Analysis measureRegions = [&](uint8_t* at) {
    std::memcpy(pixels.data(), image.data(), image.size());
    std::memcpy(inputs.data(), regions, sizeof regions);
    RgbStatisticsParam param{.nWidth = kWidth,
                             .nHeight = kHeight,
                             .enPixelType = ZR_PIXEL_RGB8,
                             .pImageBuf = pixels.data(),
                             .pRegions = inputs.As<ColorRegion>(),
                             .nRegionNum = kRegions,
                             .enMethod = 1,
                             .pColors = at};
    EXPECT_EQ(statistics.Process(ZR_ISP_PRC_RGB_STATISTICS, param), ZR_ISP_OK);
    return std::vector<uint8_t>(at, at + 3 * kRegions);
  };

  const Handle matrix(ZR_ISP_TYPE_CCM_CALIB, kWidth, kHeight);
  // The corrected colours take the first 24 bytes at `at` and the errors the 32 after them. For
  // `at` = measured + 3 the errors start at byte 27 of the block, where a float is not aligned.
  const Analysis fitMatrix = [&](uint8_t* at) {
    chart();
    CcmCalibParam param{.pMeasured = measured,
                        .pReference = reference,
                        .pWeights = weights,
                        .bKeepWhiteBalance = 1,
                        .nPatchesNum = kPatches,
                        .nScale = 1024,
                        .pCorrected = at,
                        .pErrors = reinterpret_cast<float*>(at + 3 * kPatches)};
    EXPECT_EQ(matrix.Process(ZR_ISP_PRC_CCM_CALIB, param), ZR_ISP_OK);
    // Returns a copy, so the next run may overwrite the memory.
    return std::vector<uint8_t>(at, at + 7 * kPatches);
  };

  const Handle errors(ZR_ISP_TYPE_COLOR_ERROR, kWidth, kHeight);
  const Analysis measureErrors = [&](uint8_t* at) {
    chart();
    ColorErrorParam param{measured, reference, kPatches, 1, reinterpret_cast<float*>(at)};
    EXPECT_EQ(errors.Process(ZR_ISP_PRC_COLOR_ERROR, param), ZR_ISP_OK);
    return std::vector<uint8_t>(at, at + sizeof(float) * kPatches);
  };

  const ColorRegion& last = regions[kRegions - 1];
  const struct {
    const char* name;
    const Analysis& analysis;
    // Each place must leave room for the whole result inside its buffer. The fit's 56 bytes from
    // `reference`, at byte 24, end exactly at byte 80, with the errors lying on the weights. The
    // last place for the statistics is the first pixel of the last region, at 3 bytes a pixel.
    std::vector<uint8_t*> places;
  } kCases[] = {
      {"statistics",
       measureRegions,
       {inputs.data(), inputs.data() + sizeof(ColorRegion),
        pixels.data() + 3 * (last.nY * kWidth + last.nX)}},
      {"matrix fit", fitMatrix, {measured + 3, reference, reference - 3}},
      {"colour error", measureErrors, {measured, reference + 3}},
  };
  for (const auto& [name, analysis, places] : kCases) {
    // `results` lies apart from all inputs, so this run gives the answer to match. Errors are
    // compared as bytes too, so they must agree to the last bit.
    const std::vector<uint8_t> expected = analysis(results.data());
    for (size_t i = 0; i < places.size(); ++i) {
      EXPECT_EQ(analysis(places[i]), expected) << name << ", place " << i;
    }
  }
}

}  // namespace
}  // namespace zrisp::test
