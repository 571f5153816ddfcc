// The CFA and DDS module through the six functions: refusals, parameters, files and pipelines.

#include <functional>
#include <string>
#include <vector>

#include "tests/algo/cfa/mosaics.h"
#include "tests/support/files.h"

namespace zrisp::test {
namespace {

using namespace zrq;

// Tests the CFA and DDS types through the public handle, above the library's own interface. The
// fixture gives each test a fresh 8 × 6 noise mosaic and an RGB8 output; a test sets parameters by
// name, sends a request, and examines the status, the fields written back into the request, or the
// pixels. A handle keeps its state between calls, so a refused thread count or a loaded noise
// curve still affects later requests.
class CfaModule : public testing::Test {
 protected:
  const Picture mosaic = Picture::Noise(ZR_PIXEL_BAYER_RG8, 8, 6);
  Picture output{ZR_PIXEL_RGB8, 8, 6};
};

TEST_F(CfaModule, RefusesBadRequestsAndWritesNothing) {
  using Param = ImageProcParam;
  // Sizes are picked to reach one particular check. 12 × 4 has the same 48 samples as 8 × 6, so
  // the buffers still suffice and just the width is at fault; 65536 × 65536 is 2^32, one more than
  // 32 bits can hold.
  const struct {
    const char* what;
    ZR_ISP_STATUS status;
    std::function<void(const Handle&, Param&)> spoil;
  } kCases[] = {
      {"no source", ZR_ISP_E_PARAMETER, [](auto&, Param& p) { p.pSrcBuf = nullptr; }},
      {"no destination", ZR_ISP_E_PARAMETER, [](auto&, Param& p) { p.pDstBuf = nullptr; }},
      {"mono", ZR_ISP_E_NOT_SUPPORTED, [](auto&, Param& p) { p.enSrcPixelType = ZR_PIXEL_MONO8; }},
      {"8 to 16 bits", ZR_ISP_E_NOT_SUPPORTED, [](auto& h, Param&) { h.Set("DstPixelType", 2); }},
      {"output 8", ZR_ISP_E_NOT_SUPPORTED, [](auto& h, Param&) { h.Set("DstPixelType", 8); }},
      {"short source", ZR_ISP_E_BUFFER_SIZE, [](auto&, Param& p) { --p.nSrcBufLen; }},
      {"4 GiB", ZR_ISP_E_BUFFER_SIZE, [](auto&, Param& p) { p.nWidth = p.nHeight = 65536; }},
      {"too narrow", kErrImageSize, [](auto&, Param& p) { p.nWidth = 3; }},
      {"too wide", kErrImageSize, [](auto&, Param& p) { p.nWidth = 12, p.nHeight = 4; }},
      {"method 7", kErrRange, [](auto& h, Param&) { EXPECT_EQ(h.Set("Method", 7), ZR_ISP_OK); }},
      {"filter 2", kErrRange, [](auto& h, Param&) { h.Set("FilterType", 2); }},
  };
  const Picture before = output;
  for (const auto& [what, status, spoil] : kCases) {
    // Each row needs its own handle, since a spoiled parameter would otherwise stay set for the
    // next row.
    const Handle handle(ZR_ISP_TYPE_CFA, 8, 6);
    handle.Set("Method", cfa::kMethodBilinear);
    Param request = ImageRequest(mosaic, output);
    spoil(handle, request);
    // Set accepts method 7; its range error appears here.
    EXPECT_EQ(handle.Process(ZR_ISP_PRC_IMAGE, request), status) << what;
    EXPECT_EQ(request.nDstLen, 0u) << what;
    EXPECT_TRUE(Same(output, before)) << what;
  }

  const Handle handle(ZR_ISP_TYPE_CFA, 8, 6);
  Param request = ImageRequest(mosaic, output);
  EXPECT_EQ(handle.Process(ZR_ISP_PRC_LUT_GEN, request), ZR_ISP_E_NOT_SUPPORTED);
  EXPECT_EQ(ZR_ISP_Process(handle.get(), ZR_ISP_PRC_IMAGE, &request, sizeof request - 1),
            ZR_ISP_E_PARAMETER);
  EXPECT_EQ(Handle(ZR_ISP_TYPE_CFA, 3, 4).status(), kErrCreateParam);
  EXPECT_EQ(Handle(ZR_ISP_TYPE_CFA, 40000, 40000).status(), kErrMemLimit);
}

TEST_F(CfaModule, SaysWhatAShortDestinationNeeds) {
  const Handle handle(ZR_ISP_TYPE_CFA, 8, 6);
  handle.Set("DstPixelType", 5);
  ImageProcParam request = ImageRequest(mosaic, output);
  EXPECT_EQ(handle.Process(ZR_ISP_PRC_IMAGE, request), ZR_ISP_E_BUFFER_SIZE);
  // The failed call still reports its needs: BGRA8 takes 8 × 6 × 4 = 192 bytes, while the RGB8
  // output has 144.
  EXPECT_EQ(request.nDstLen, 8u * 6 * 4);
  EXPECT_EQ(request.enDstPixelType, ZR_PIXEL_BGRA8);
}

TEST_F(CfaModule, CannotRunAfterARefusedThreadCountUntilItGetsAValidOne) {
  const Handle handle(ZR_ISP_TYPE_CFA, 8, 6);
  handle.Set("Method", cfa::kMethodNearest);
  EXPECT_EQ(handle.Set("ThreadNum", 65), kErrInvalidValue);
  // The repetition shows that a refused value is not taken for one already in force.
  EXPECT_EQ(handle.Set("ThreadNum", 65), kErrInvalidValue);
  EXPECT_EQ(handle.Process(mosaic, output), kErrNullPointer);
  EXPECT_EQ(handle.Set("ThreadNum", 2), ZR_ISP_OK);
  EXPECT_EQ(handle.Process(mosaic, output), ZR_ISP_OK);
}

TEST_F(CfaModule, IsAPipelineStageWhoseFileCannotChangeTheDataType) {
  // Sent, this would ask for four samples of 16 bits.
  const Handle pipeline(
      WriteConfiguration({"CFA", "Flip"}, {{"CFA", "Method", "0"},
                                           {"CFA", "DstPixelType", "4"},
                                           {"CFA", "FilterType", "0x03010003", "AlgorithmIndex"},
                                           {"CFA", "FilterType", "0xD"}}),
      8, 6);
  const Conversion to{ZR_PIXEL_BAYER_RG8, 4};
  // Flip runs after demosaicing, so output row y has the colours of row 5 - y, worked out with the
  // unflipped cell.
  const auto flipped = [&](int x, int y) { return CellColors(mosaic, to.cell(), x, 5 - y); };
  EXPECT_TRUE(pipeline.Turns(mosaic, to.Output(8, 6, flipped)));
}

TEST_F(CfaModule, LoadsTheFirstWholeNoiseCurveAndKeepsIt) {
  TakeLog();
  {
    // A point count of 0 shows that the request has come as far as the library.
    const Handle handle(ZR_ISP_TYPE_DDS, 8, 6);
    handle.Set("PointNum", 0);
    EXPECT_EQ(handle.Process(mosaic, output), ZR_ISP_E_FILE_NOT_FOUND);
    // A whole curve is 256 values of 4 bytes, 1024 in all, so 1023 is one byte short. Until a
    // curve has loaded, each request tries the file again.
    for (const size_t size : {0, 1023}) {
      WriteFile("Temp/Tunebay/NoiseCurve.bin", std::string(size, '\0'));
      EXPECT_EQ(handle.Process(mosaic, output), ZR_ISP_E_PARAMETER);
    }
    WriteFile("Temp/Tunebay/Whole.bin", std::vector<int32_t>(256));
    handle.SetText("NoiseCurve", "Whole.bin");
    EXPECT_EQ(handle.Process(mosaic, output), cfa::kErrPointCount);
    handle.SetText("NoiseCurve", "Missing.bin");
    // The curve loaded before is still in use, so the missing file causes no error.
    EXPECT_EQ(handle.Process(mosaic, output), cfa::kErrPointCount);
  }
  EXPECT_NE(TakeLog().find("[CFA]Load Noise Curve file failed, pNoiseCurvePath[C:/Windows/Temp/"
                           "Tunebay/NoiseCurve.bin], nRet[0x80000004]"),
            std::string::npos);
}

}  // namespace
}  // namespace zrisp::test
