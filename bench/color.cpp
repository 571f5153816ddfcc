/*
 * Times the colour stages singly and as one pipeline, beside an OpenCV matrix transform, table
 * lookup or bilateral filter. Settings are kept as small lists that operator+ joins, so a row
 * states its stage and, where needed, the method on top. The list of the whole pipeline and its
 * peer are also offered to other files through the header.
 */
#include "bench/color.h"

#include <cmath>
#include <opencv2/imgproc.hpp>

namespace zrisp::bench {
namespace {

using Settings = std::vector<Setting>;

Settings operator+(Settings first, const Settings& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// A lattice of 17³ nodes that lifts the shadows.
std::string WriteLattice() {
  std::vector<int32_t> nodes;
  // One pass per channel, each writing a whole plane of 4913 nodes, with the first channel's index
  // changing slowest. Node 300 = 1 · 289 + 0 · 17 + 11 has the indices 1, 0 and 11.
  for (const int stride : {17 * 17, 17, 1}) {
    for (int i = 0; i < 17 * 17 * 17; ++i) {
      // Integer division and remainder come first, and 16.0 then turns the index into a fraction.
      // Index 8 gives 1024 · 0.5^0.8, stored as 588 where a neutral lattice would hold 512.
      nodes.push_back(static_cast<int32_t>(1024 * std::pow(i / stride % 17 / 16.0, 0.8)));
    }
  }
  return WriteFile("CLUT.bin", nodes.data(), nodes.size() * sizeof(int32_t));
}

const Settings kGains = {{"WB_CCMType", 2},
                         {"WB_CCMat", ParamValueIntArray{9, {1400, 0, 0, 0, 1024, 0, 0, 0, 1700}}}};
// Each row sums to 1024, so a grey keeps equal channels. Transform uses the same matrix divided by
// 1024: 1600 becomes 1.56.
const Settings kMatrix = {
    {"CCMType", 2},
    {"CCMat", ParamValueIntArray{9, {1600, -400, -176, -250, 1500, -226, -60, -500, 1584}}}};
const Settings kAxes = {{"SixAxisEnable", 1},
                        {"Tonal", ParamValueFloatArray{6, {.1f, -.1f, .2f, 0, -.2f, .1f}}},
                        {"Saturation", ParamValueFloatArray{6, {1.2f, .9f, 1.1f, 1, .8f, 1.3f}}}};
const Settings kGamma = {{"GammaType", 3}};
const Settings kLattice = {{"CLUT", WriteLattice}};
const Settings kCalculate = {{"Method", 0}};

void Transform(const cv::Mat& in, cv::Mat& out) {
  cv::transform(in, out,
                cv::Matx33f(1.56f, -.39f, -.17f, -.24f, 1.46f, -.22f, -.06f, -.49f, 1.55f));
}

void Lut(const cv::Mat& in, cv::Mat& out) {
  // One channel of table serves all three of the image. Its content is arbitrary, since the lookup
  // costs the same for other values.
  static const cv::Mat table(1, 256, CV_8U, cv::Scalar(1));
  cv::LUT(in, table, out);
}

const Peer kTransform = OpenCv("transform", ZR_PIXEL_RGB8, Transform);
const Peer kLut = OpenCv("LUT, RGB8", ZR_PIXEL_RGB8, Lut);
const Peer kBoth = OpenCv("transform and LUT", ZR_PIXEL_RGB8, TransformAndLut);
const Peer kBilateral =
    OpenCv("bilateral 5x5, mono", ZR_PIXEL_MONO8,
           [](const cv::Mat& in, cv::Mat& out) { cv::bilateralFilter(in, out, 5, 25, 2); });

auto Rgb8(uint32_t ispType, const Settings& settings) {
  return ImageRequest(ispType, ZR_PIXEL_RGB8, settings);
}

const Rows kRows = {
    {"Colour matrix", Rgb8(ZR_ISP_TYPE_CCM, kMatrix), kTransform},
    {"Colour white balance", Rgb8(ZR_ISP_TYPE_WHITE_BALANCE, kGains), kTransform},
    {"Colour gamma", Rgb8(ZR_ISP_TYPE_GAMMA, kGamma), kLut},
    {"Colour six axes, calculated", Rgb8(ZR_ISP_TYPE_SIX_AXIS, kAxes + kCalculate), kTransform},
    {"Colour six axes, by lookup", Rgb8(ZR_ISP_TYPE_SIX_AXIS, kAxes), kLut},
    {"Colour pipeline, four stages", Rgb8(ZR_ISP_TYPE_COLOR_PIPELINE, FourColorStages()), kBoth},
    {"Colour CLUT, calculated", Rgb8(ZR_ISP_TYPE_CLUT, kLattice + kCalculate), kLut},
    {"Colour CLUT, by lookup", Rgb8(ZR_ISP_TYPE_CLUT, kLattice), kLut},
    {"Colour CLUT, RGB16", ImageRequest(ZR_ISP_TYPE_CLUT, ZR_PIXEL_RGB16, kLattice), kLut},
    {"Colour fringes, 5x5", Rgb8(ZR_ISP_TYPE_PURPLE_FRINGING, {{"KernelSize", 5}}), kBilateral},
    {"Colour fringes, 7x7", Rgb8(ZR_ISP_TYPE_PURPLE_FRINGING, {{"KernelSize", 7}}), kBilateral},
};

}  // namespace

// Reads constants of this file, so a static initialiser in another file cannot rely on it; kRows
// above can, because it follows them.
Settings FourColorStages() { return kGains + kMatrix + kAxes + kGamma; }

void TransformAndLut(const cv::Mat& in, cv::Mat& out) {
  Transform(in, out);
  Lut(out, out);
}

}  // namespace zrisp::bench
