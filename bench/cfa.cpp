/*
 * Times demosaicing requests, with and without denoising, over several methods and bit depths. Cfa
 * and Dds turn a few numbers into settings and return a factory that makes its handle and frame
 * once the row is run, while the zone plate brings a frame of its own. The peers are OpenCV
 * demosaicers that choose their frame by their own pixel type, so a 12-bit or 16-bit row may stand
 * beside an 8-bit peer.
 */
#include <cmath>
#include <opencv2/imgproc.hpp>

#include "bench/bench.h"

namespace zrisp::bench {
namespace {

constexpr int32_t kToRgb8 = 0;
constexpr int32_t kToRgb16 = 2;

// OpenCV names a mosaic after its second row and column.
Peer Demosaicing(const char* name, uint32_t pixelType, int code = cv::COLOR_BayerBG2RGB) {
  return OpenCv(name, pixelType,
                [=](const cv::Mat& in, cv::Mat& out) { cv::demosaicing(in, out, code); });
}

auto Cfa(int32_t method, uint32_t pixelType, int32_t output, int32_t filterType = 1) {
  return ImageRequest(ZR_ISP_TYPE_CFA, pixelType,
                      {{"Method", method}, {"DstPixelType", output}, {"FilterType", filterType}});
}

// Rings that grow finer outwards, up to the finest that the mosaic holds: AMaZE's slowest case.
Job AmazeOfZonePlate(int threads) {
  cv::Mat plate(kHeight, kWidth, CV_8UC1);
  plate.forEach<uint8_t>([](uint8_t& sample, const int* at) {
    const double radius = std::hypot(at[0] - kHeight / 2, at[1] - kWidth / 2);
    // The phase πr² / kWidth advances by r / kWidth cycles per sample at radius r. At the left and
    // right edges, where r is 1224 of 2448, that is half a cycle, the finest a grid can hold; the
    // corners lie beyond it. The values run from 8 to 248, so nothing clips.
    sample = static_cast<uint8_t>(128 + 120 * std::cos(CV_PI * radius * radius / kWidth));
  });
  return ImageJob(CreateHandle(ZR_ISP_TYPE_CFA, threads, {{"Method", 6}}), ZR_PIXEL_BAYER_RG8,
                  plate);
}

// Under a flat curve of `noise`, on the scale of the samples, which is taken six times.
auto Dds(uint32_t pixelType, int32_t output, int32_t noise) {
  // Given as a function because the temporary folder does not exist yet while the rows are being
  // built. It runs when the settings are applied, so writing the file is not timed.
  const std::function<std::string()> curveFile = [=] {
    // The rows scale `noise` with the depth: 5 at 8 bits, 80 at 12 and 1280 at 16 are the same
    // share of full range, and give entries of 80, 1280 and 20480.
    const std::vector<int32_t> curve(256, 16 * noise);
    return WriteFile("NoiseCurve.bin", curve.data(), curve.size() * sizeof(int32_t));
  };
  return ImageRequest(ZR_ISP_TYPE_DDS, pixelType,
                      {{"NoiseCurve", curveFile}, {"NoiseCorrect", 768}, {"DstPixelType", output}});
}

// These two must stay above kRows, which copies them while it is initialised.
const Peer kVng = Demosaicing("VNG", ZR_PIXEL_BAYER_RG8, cv::COLOR_BayerBG2RGB_VNG);
const Peer kDeepEdgeAware =
    Demosaicing("edge-aware, 16 bits", ZR_PIXEL_BAYER_RG12, cv::COLOR_BayerBG2RGB_EA);

const Rows kRows = {
    {"CFA nearest, 8 bits to RGB8", Cfa(0, ZR_PIXEL_BAYER_RG8, kToRgb8), CopyOfRgb8()},
    {"CFA bilinear, 8 bits to RGB8", Cfa(1, ZR_PIXEL_BAYER_RG8, kToRgb8),
     Demosaicing("bilinear", ZR_PIXEL_BAYER_RG8)},
    {"CFA bilinear, 12 bits to RGB8", Cfa(1, ZR_PIXEL_BAYER_RG12, kToRgb8),
     Demosaicing("bilinear, 16 bits", ZR_PIXEL_BAYER_RG12)},
    {"CFA bilinear, 12 bits to RGB16", Cfa(1, ZR_PIXEL_BAYER_RG12, kToRgb16),
     Demosaicing("bilinear, 16 bits", ZR_PIXEL_BAYER_RG12)},
    {"CFA_H, 8 bits to RGB8", Cfa(2, ZR_PIXEL_BAYER_RG8, kToRgb8),
     Demosaicing("edge-aware", ZR_PIXEL_BAYER_RG8, cv::COLOR_BayerBG2RGB_EA)},
    {"CFA_H, 12 bits to RGB8", Cfa(2, ZR_PIXEL_BAYER_RG12, kToRgb8), kDeepEdgeAware},
    {"CFA_H, 12 bits to RGB16", Cfa(2, ZR_PIXEL_BAYER_RG12, kToRgb16), kDeepEdgeAware},
    {"CFA_NH, 8 bits to RGB8", Cfa(3, ZR_PIXEL_BAYER_RG8, kToRgb8), kVng},
    {"CFA_NH, 8 bits to RGB8, FilterType 0", Cfa(3, ZR_PIXEL_BAYER_RG8, kToRgb8, 0), kVng},
    {"CFA_NH, 12 bits to RGB8", Cfa(3, ZR_PIXEL_BAYER_RG12, kToRgb8), kDeepEdgeAware},
    {"CFA_NH, 12 bits to RGB16", Cfa(3, ZR_PIXEL_BAYER_RG12, kToRgb16), kDeepEdgeAware},
    {"AMaZE, 8 bits to RGB8", Cfa(6, ZR_PIXEL_BAYER_RG8, kToRgb8), kVng},
    {"AMaZE, 12 bits to RGB8", Cfa(6, ZR_PIXEL_BAYER_RG12, kToRgb8)},
    {"AMaZE, 8 bits to RGB8, zone plate", AmazeOfZonePlate},
    {"DDS, 8 bits to RGB8", Dds(ZR_PIXEL_BAYER_RG8, kToRgb8, 5), kVng},
    {"DDS, 12 bits to RGB8", Dds(ZR_PIXEL_BAYER_RG12, kToRgb8, 80), kVng},
    {"DDS, 16 bits to RGB16", Dds(ZR_PIXEL_BAYER_RG16, kToRgb16, 1280), kVng},
    {"DDS, 16 bits to RGB16, levels above 32767", Dds(ZR_PIXEL_BAYER_RG16, kToRgb16, 10000), kVng},
};

}  // namespace
}  // namespace zrisp::bench
