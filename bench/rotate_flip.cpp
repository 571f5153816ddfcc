/*
 * Sets up the benchmark rows for rotating and flipping, each with an OpenCV peer that does the
 * same on the same pixel type.
 */
#include "bench/bench.h"

namespace zrisp::bench {
namespace {

// `angle` and `turn` must describe the same turn: 1 goes with 90 degrees clockwise, 2 with 180.
Row Rotate(const char* name, uint32_t pixelType, int32_t angle, cv::RotateFlags turn) {
  return {name, ImageRequest(ZR_ISP_TYPE_ROTATE, pixelType, {{"RotationAngle", angle}}),
          OpenCv("rotate", pixelType,
                 [=](const cv::Mat& in, cv::Mat& out) { cv::rotate(in, out, turn); })};
}

Row Flip(const char* name, uint32_t pixelType, int32_t flipType) {
  return {name, ImageRequest(ZR_ISP_TYPE_FLIP, pixelType, {{"FlipType", flipType}}),
          OpenCv("flip", pixelType,
                 [=](const cv::Mat& in, cv::Mat& out) { cv::flip(in, out, flipType - 1); })};
}

const Rows kRows = {
    Rotate("Rotate 90, RGB8", ZR_PIXEL_RGB8, 1, cv::ROTATE_90_CLOCKWISE),
    Rotate("Rotate 90, Mono8", ZR_PIXEL_MONO8, 1, cv::ROTATE_90_CLOCKWISE),
    Rotate("Rotate 180, RGB8", ZR_PIXEL_RGB8, 2, cv::ROTATE_180),
    Flip("Flip vertical, RGB8", ZR_PIXEL_RGB8, 1),
    Flip("Flip horizontal, RGB8", ZR_PIXEL_RGB8, 2),
};

}  // namespace
}  // namespace zrisp::bench
