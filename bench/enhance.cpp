/*
 * Sets up the benchmark rows for sharpening, lookup tables, contrast and LCE. Each row joins a
 * name to a request for the library, and some add an OpenCV peer on the same pixel type to compare
 * with. The table that the Mono8 LUT request loads and the one that its peer applies come from the
 * same function, so both map samples alike.
 */
#include <numeric>
#include <opencv2/imgproc.hpp>

#include "bench/bench.h"

namespace zrisp::bench {
namespace {

template <class T>
std::vector<T> Negative(int entries) {
  std::vector<T> table(entries);
  // Filling from the back gives table[i] = entries - 1 - i: with 256 entries, 0 maps to 255 and
  // 255 to 0. T must be able to hold entries - 1.
  std::iota(table.rbegin(), table.rend(), T{0});
  return table;
}

template <class T>
auto Lut(uint32_t pixelType, int entries) {
  const std::function<std::string()> file = [=] {
    // The size is in bytes: 4096 entries of uint16_t make 8192.
    return WriteFile("LUT.bin", Negative<T>(entries).data(), entries * sizeof(T));
  };
  return ImageRequest(ZR_ISP_TYPE_LUT, pixelType, {{"LUT", file}});
}

auto Sharpen(uint32_t pixelType, int32_t radius = 1) {
  return ImageRequest(ZR_ISP_TYPE_SHARPEN, pixelType, {{"Radius", radius}});
}

Peer UnsharpMask(uint32_t pixelType) {
  return OpenCv("unsharp mask", pixelType, [](const cv::Mat& in, cv::Mat& out) {
    cv::GaussianBlur(in, out, {3, 3}, 0);
    // Adds half the difference from the blur: a sample of 100 whose blur is 80 becomes 110. `out`
    // holds first the blur, then the result.
    cv::addWeighted(in, 1.5, out, -0.5, 0, out);
  });
}

Peer TableLookup() {
  return OpenCv("LUT", ZR_PIXEL_MONO8,
                [table = Negative<uint8_t>(256)](const cv::Mat& in, cv::Mat& out) {
                  cv::LUT(in, table, out);
                });
}

Peer Bilateral(int side) {
  const std::string name = "bilateral " + std::to_string(side) + "x" + std::to_string(side);
  return OpenCv(name, ZR_PIXEL_MONO8, [=](const cv::Mat& in, cv::Mat& out) {
    // bilateralFilter cannot work in place, so `in` and `out` must be different images.
    cv::bilateralFilter(in, out, side, 70, 5);
  });
}

const Rows kRows = {
    {"Sharpen Mono8", Sharpen(ZR_PIXEL_MONO8), UnsharpMask(ZR_PIXEL_MONO8)},
    {"Sharpen Mono8, radius 21", Sharpen(ZR_PIXEL_MONO8, 21)},
    {"Sharpen Mono12", Sharpen(ZR_PIXEL_MONO12), UnsharpMask(ZR_PIXEL_MONO12)},
    {"Sharpen Mono12, radius 21", Sharpen(ZR_PIXEL_MONO12, 21)},
    {"Sharpen Bayer8", Sharpen(ZR_PIXEL_BAYER_RG8)},
    {"Sharpen RGB8", Sharpen(ZR_PIXEL_RGB8), UnsharpMask(ZR_PIXEL_RGB8)},
    {"LUT Mono8", Lut<uint8_t>(ZR_PIXEL_MONO8, 256), TableLookup()},
    {"LUT Mono12", Lut<uint16_t>(ZR_PIXEL_MONO12, 4096)},
    {"Contrast Mono8", ImageRequest(ZR_ISP_TYPE_CONTRAST, ZR_PIXEL_MONO8), TableLookup()},
    {"Contrast Mono12", ImageRequest(ZR_ISP_TYPE_CONTRAST, ZR_PIXEL_MONO12)},
    {"LCE Mono8, 11x11", ImageRequest(ZR_ISP_TYPE_LCE, ZR_PIXEL_MONO8), Bilateral(5)},
    {"LCE RGB8, 11x11", ImageRequest(ZR_ISP_TYPE_LCE, ZR_PIXEL_RGB8)},
};

}  // namespace
}  // namespace zrisp::bench
