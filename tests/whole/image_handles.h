// Handles for the image requests of every ISP type, set up as the client sets them up, so that each
// module does all that it can.

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/handle.h"
#include "tests/whole/bytes.h"

namespace zrisp::test {

constexpr int kImageWidth = 72, kImageHeight = 48;  // Those of the client's tuning files.

struct ImageSetup {
  uint32_t ispType;
  bool region = false;                   // Whether "ROIRect" leaves a border, which is copied.
  std::vector<const char*> stages = {};  // Of a pipeline.
  int32_t output = -1;                   // The demosaicing's "DstPixelType", unless -1.
};

// An image request from a source into a separate buffer of exactly the result's size.
struct ResultApart {
  ZR_ISP_STATUS status;    // Of the request, or of one without room that did not ask for more.
  ImageProcParam request;  // As the handle left it.
  Bytes bytes;             // The result, if the request has succeeded.
};
ResultApart ProcessApart(const Handle& handle, const Picture& source);

// Writes the client's tuning files once.
void WriteImageTuningFiles();

// A handle of `kImageWidth` × `kImageHeight` on `threads` threads, its parameters switched on for
// images of `pixelType`. A pipeline's stages get their settings from its configuration.
std::unique_ptr<Handle> OpenImageHandle(const ImageSetup& setup, uint32_t pixelType,
                                        int32_t threads);

}  // namespace zrisp::test
