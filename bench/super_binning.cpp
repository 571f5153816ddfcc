/*
 * Sets up the benchmark rows for shrinking a frame, with OpenCV's Lanczos resize as the peer.
 */
#include <opencv2/imgproc.hpp>

#include "bench/bench.h"

namespace zrisp::bench {
namespace {

Row Binning(const char* name, uint32_t pixelType) {
  return {name, ImageRequest(ZR_ISP_TYPE_SUPER_BINNING, pixelType, {{"Scale", 1667}}),
          OpenCv("Lanczos resize", pixelType, [](const cv::Mat& in, cv::Mat& out) {
            // Matches a Scale of 1667, since 1 / 0.6 is about 1.667.
            cv::resize(in, out, {}, 0.6, 0.6, cv::INTER_LANCZOS4);
          })};
}

const Rows kRows = {
    Binning("SuperBinning 1667, Mono8", ZR_PIXEL_MONO8),
    Binning("SuperBinning 1667, RGB8", ZR_PIXEL_RGB8),
};

}  // namespace
}  // namespace zrisp::bench
