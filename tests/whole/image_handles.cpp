/*
 * Opens handles for image requests with their modules' features switched on to suit the pixel
 * type, and runs such a request into a buffer of its own. A single module gets its parameters one
 * by one on the open handle, while a pipeline gets them through a configuration written before its
 * handle is opened. The tuning files have to be written before the modules that read them run.
 */
#include "tests/whole/image_handles.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/Tools/PixelFormat.h"
#include "tests/whole/client.h"

namespace zrisp::test {
namespace {

// A tone table of `bits`, stored as the tone-table module reads it.
std::string ToneTableFile(int bits) {
  const int levels = 1 << bits;
  const int stored = bits == 10 ? 4 : 1;  // Entries of 10 bits are stored times 4.
  std::vector<uint16_t> table(levels);
  // The curve falls from the top level to half of the range: at 10 bits from 1023 * 4 = 4092 down
  // to 512 * 4 = 2048.
  for (int i = 0; i < levels; ++i) table[i] = static_cast<uint16_t>((levels - 1 - i / 2) * stored);
  return WriteFile("ToneTable" + std::to_string(bits) + ".bin", table);
}

void SwitchOn(const Handle& handle, const ImageSetup& setup, uint32_t pixelType, int32_t threads) {
  const uint32_t ispType = setup.ispType;
  // The client's curve, tone table and noise profile are for 8 bits.
  const int bits = static_cast<int>(GetBitDepth(pixelType));
  const bool deep = bits > 8;
  // The answers of these calls are not checked, so one list can serve modules that take different
  // parameters. Only the region's is asserted, and a failure there leaves this function but not
  // its caller.
  handle.Set("GammaType", deep ? 3 : 2);
  handle.Set("CCMType", 2);
  handle.Set("WB_CCMType", 2);
  handle.Set("SixAxisEnable", 1);
  handle.Set("SpatialDenoiseType", deep ? 2 : 1);
  handle.Set("DenoiseMethod", 3);
  handle.Set("Gain", 7.0f);
  handle.Set("Scale", 1500);
  if (ispType == ZR_ISP_TYPE_CLUT || ispType == ZR_ISP_TYPE_SIX_AXIS) handle.Set("Method", 0);
  if (ispType == ZR_ISP_TYPE_LUT && deep) handle.SetText("LUT", ToneTableFile(bits));
  if (setup.output >= 0) handle.Set("DstPixelType", setup.output);
  handle.Set("ThreadNum", threads);
  if (setup.region) {
    const ParamValueIntArray region{.Length = 4, .Values = {8, 8, 40, 24}};
    ASSERT_EQ(handle.Set("ROIRect", region), ZR_ISP_OK);
  }
}

}  // namespace

ResultApart ProcessApart(const Handle& handle, const Picture& source) {
  ImageProcParam request = ImageRequest(source, source);
  request.nDstBufSize = 0;
  const Bytes none(0);
  request.pDstBuf = none.data();
  const ZR_ISP_STATUS probe = handle.Process(ZR_ISP_PRC_IMAGE, request);
  if (probe != ZR_ISP_E_BUFFER_SIZE) return {probe, request, Bytes(0)};
  Bytes bytes(request.nDstLen);
  request.pDstBuf = bytes.data();
  request.nDstBufSize = bytes.size();
  const ZR_ISP_STATUS status = handle.Process(ZR_ISP_PRC_IMAGE, request);
  return {status, request, std::move(bytes)};
}

void WriteImageTuningFiles() {
  Choices none;
  Client(ZR_ISP_TYPE_PIPELINE, none).WriteTuningFiles();
}

std::unique_ptr<Handle> OpenImageHandle(const ImageSetup& setup, uint32_t pixelType,
                                        int32_t threads) {
  if (setup.stages.empty()) {
    auto handle = std::make_unique<Handle>(setup.ispType, kImageWidth, kImageHeight);
    // A handle that failed to open gets no parameters and is returned with its status for the
    // caller to check.
    if (handle->status() == ZR_ISP_OK) SwitchOn(*handle, setup, pixelType, threads);
    return handle;
  }
  std::vector<Override> settings = {{"Gamma", "GammaType", "3"}, {"SuperBinning", "Scale", "1500"}};
  if (setup.output >= 0) settings.push_back({"CFA", "DstPixelType", std::to_string(setup.output)});
  for (const char* stage : setup.stages) {
    // Lens shading runs on the calling thread.
    if (std::string_view(stage) != "LSC") {
      settings.push_back({stage, "ThreadNum", std::to_string(threads)});
    }
  }
  return std::make_unique<Handle>(WriteConfiguration(setup.stages, settings), kImageWidth,
                                  kImageHeight);
}

}  // namespace zrisp::test
