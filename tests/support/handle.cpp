/*
 * Connects the test pictures with the library's C functions. Creation only records its status, so
 * a test can expect a failure, and destruction checks that the handle is given back properly.
 * Turns is the full check of one request: status, reported format, then pixels.
 */
#include "tests/support/handle.h"

namespace zrisp::test {

// The request borrows the memory of both pictures, so they must outlive it. Fields not named here
// start at zero.
ImageProcParam ImageRequest(const Picture& source, const Picture& destination) {
  return {.nWidth = static_cast<uint32_t>(source.width()),
          .nHeight = static_cast<uint32_t>(source.height()),
          .enSrcPixelType = source.pixelType(),
          .pSrcBuf = source.data(),
          .nSrcBufLen = source.size(),
          .pDstBuf = destination.data(),
          .nDstBufSize = destination.size()};
}

Handle::Handle(uint32_t ispType, int width, int height, const char* cameraId) {
  const InitInfo info{static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
  status_ = ZR_ISP_CreateHandle(&handle_, cameraId, ispType, &info);
}

Handle::~Handle() {
  // After a creation that yielded no handle there is nothing to destroy.
  if (!handle_) return;
  EXPECT_EQ(ZR_ISP_DestroyHandle(handle_), ZR_ISP_OK);
}

ZR_ISP_STATUS Handle::Process(const Picture& source, Picture& destination) const {
  ImageProcParam request = ImageRequest(source, destination);
  return Process(ZR_ISP_PRC_IMAGE, request);
}

testing::AssertionResult Handle::Turns(const Picture& source, const Picture& expected) const {
  const Picture result(expected.pixelType(), expected.width(), expected.height());
  ImageProcParam request = ImageRequest(source, result);
  // Any status other than zero is a failure and is shown in hexadecimal.
  if (const ZR_ISP_STATUS status = Process(ZR_ISP_PRC_IMAGE, request)) {
    return testing::AssertionFailure() << (testing::Message() << "status " << std::hex << status);
  }
  // The result was made in the expected shape, so comparing pixels could not reveal a wrong report
  // by the library.
  if (static_cast<int>(request.nDstWidth) != expected.width() ||
      static_cast<int>(request.nDstHeight) != expected.height() ||
      request.enDstPixelType != expected.pixelType() || request.nDstLen != expected.size()) {
    return testing::AssertionFailure()
           << "reports " << request.nDstWidth << " x " << request.nDstHeight << ", pixel type "
           << request.enDstPixelType << ", " << request.nDstLen << " bytes";
  }
  return Same(result, expected);
}

}  // namespace zrisp::test
