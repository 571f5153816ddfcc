// The benchmark's pictures. Methods that branch on the content need more than noise or a flat
// field.

#include <cmath>
#include <opencv2/imgproc.hpp>

#include "algo/runtime/image.h"
#include "bench/bench.h"
#include "src/Tools/PixelFormat.h"

namespace zrisp::bench {
namespace {

// Red, green and blue, from 0 to 1.
cv::Mat Scene(cv::Size size) {
  // The fixed seed gives the same picture on every run. Adding or reordering a draw changes
  // whatever is drawn after it.
  cv::RNG random(1);
  cv::Mat colours(9, 11, CV_32FC3);
  random.fill(colours, cv::RNG::UNIFORM, 0.1, 0.9);
  cv::Mat scene;
  // Stretching 11 x 9 random colours gives a background of smooth gradients.
  cv::resize(colours, scene, size);

  for (int i = 0; i < 600; ++i) {
    const cv::Point at(random.uniform(0, size.width), random.uniform(0, size.height));
    const cv::Point reach(random.uniform(-150, 150), random.uniform(-150, 150));
    const cv::Scalar colour(random.uniform(0., 1.), random.uniform(0., 1.), random.uniform(0., 1.));
    if (i % 3 == 0) cv::circle(scene, at, std::abs(reach.x) / 2, colour, cv::FILLED);
    if (i % 3 == 1) cv::rectangle(scene, at, at + reach, colour, cv::FILLED);
    if (i % 3 == 2) cv::line(scene, at, at + 4 * reach, colour, 2);
  }
  cv::GaussianBlur(scene, scene, {3, 3}, 0.7);

  // Added after the blur, which would otherwise soften the noise too.
  cv::Mat noise(size, CV_32FC3);
  random.fill(noise, cv::RNG::NORMAL, 0, 0.012);
  return cv::max(cv::min(scene + noise, 1.0), 0.0);
}

// Keeps one channel per pixel. The phase's number picks a row of kChannels, which lists a 2 x 2
// block row by row: x = 3, y = 2 reads entry 1.
cv::Mat Mosaic(const cv::Mat& scene, zrq::BayerPhase phase) {
  constexpr int kChannels[4][4] = {{1, 0, 2, 1}, {0, 1, 1, 2}, {2, 1, 1, 0}, {1, 2, 0, 1}};
  cv::Mat mosaic(scene.size(), CV_32F);
  for (int y = 0; y < scene.rows; ++y) {
    for (int x = 0; x < scene.cols; ++x) {
      const int channel = kChannels[static_cast<int>(phase)][y % 2 * 2 + x % 2];
      mosaic.at<float>(y, x) = scene.at<cv::Vec3f>(y, x)[channel];
    }
  }
  return mosaic;
}

}  // namespace

cv::Mat Frame(uint32_t pixelType, cv::Size size) {
  // Keeps the scene of the last size asked for, so that other pixel types of that size reuse it.
  static cv::Mat scene;
  if (scene.size() != size) scene = Scene(size);

  const zrq::FormatInfo info = DescribePixelType(pixelType).value();
  cv::Mat frame;
  if (info.kind == zrq::FormatInfo::Kind::kBayer) {
    frame = Mosaic(scene, info.phase);
  } else if (info.channels == 1) {
    cv::cvtColor(scene, frame, cv::COLOR_RGB2GRAY);
  } else if (info.channels == 4) {
    cv::cvtColor(scene, frame, cv::COLOR_RGB2RGBA);
  } else {
    // Shares the cached scene's pixels, which must stay unchanged; convertTo below writes to a
    // separate matrix.
    frame = scene;
  }
  cv::Mat samples;
  // Scales 1.0 to info.Max(); samples of more than 8 bits take 16.
  frame.convertTo(samples, info.bits > 8 ? CV_16U : CV_8U, info.Max());
  return samples;
}

}  // namespace zrisp::bench
