#pragma once

#include "bench/bench.h"

namespace zrisp::bench {

// Gains, matrix, six axes and gamma, as ColorCorrectPipeLine takes them.
std::vector<Setting> FourColorStages();

// OpenCV's nearest to those.
void TransformAndLut(const cv::Mat& in, cv::Mat& out);

}  // namespace zrisp::bench
