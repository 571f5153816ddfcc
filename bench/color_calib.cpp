/*
 * Times the fitting of colour corrections to a synthetic chart, and the median and mean colour of
 * a full frame. A factory makes the handle and the chart or frame, which the job then owns, so the
 * timed part is the request plus the allocation of small result buffers. Send passes a parameter
 * block that merely points to this data, which therefore has to live until the call returns. The
 * fits have no image and no peer, so their pixel count is 0.
 */
#include <algorithm>
#include <cmath>

#include "bench/bench.h"

namespace zrisp::bench {
namespace {

// Patches as a camera sees them: paler than they are, slightly bent, and noisy.
template <class Sample>
struct Chart {
  explicit Chart(int patches) : count(patches), weights(patches, 1) {
    // Each row sums to 1, so greys stay grey while other colours move towards each other.
    const cv::Matx33d mixing(.72, .21, .07, .13, .75, .12, .05, .24, .71);
    // The fixed seed makes runs comparable. Patches draw from it one after another, so the first
    // 24 of a chart of 140 are the chart of 24.
    cv::RNG random(1);
    for (int i = 0; i < count; ++i) {
      cv::Vec3d color;
      random.fill(color, cv::RNG::UNIFORM, 10, 245);
      for (int c = 0; c < 3; ++c) {
        // The exponent darkens the middle slightly: a grey of 128 becomes about 124 before the
        // noise.
        const double seen = 255 * std::pow((mixing * color)[c] / 255, 1.05) + random.gaussian(1.5);
        // Rounded and clamped to 0 to 255 whatever Sample is, so the int32_t chart also holds
        // 8-bit values, as nBitDepth in ClutFit states.
        measured.push_back(cv::saturate_cast<uint8_t>(seen));
        reference.push_back(cv::saturate_cast<uint8_t>(color[c]));
      }
    }
  }

  int count;
  std::vector<float> weights;
  std::vector<Sample> measured, reference;
};

template <class Param>
void Send(const std::shared_ptr<void>& handle, uint32_t processType, Param param) {
  // The block is a copy, so whatever the call writes into it is gone before the next run.
  Check(ZR_ISP_Process(handle.get(), processType, &param, sizeof param), "ZR_ISP_Process");
}

auto MatrixFit(int patches, bool keepWhiteBalance) {
  return [=](int threads) -> Job {
    return [=, handle = CreateHandle(ZR_ISP_TYPE_CCM_CALIB, threads),
            chart = Chart<uint8_t>(patches)] {
      std::vector<uint8_t> corrected(3 * patches);
      std::vector<float> errors(patches);
      Send(handle, ZR_ISP_PRC_CCM_CALIB,
           CcmCalibParam{.pMeasured = chart.measured.data(),
                         .pReference = chart.reference.data(),
                         .pWeights = chart.weights.data(),
                         .bKeepWhiteBalance = keepWhiteBalance,
                         .nPatchesNum = patches,
                         .nScale = 1024,
                         .pCorrected = corrected.data(),
                         .pErrors = errors.data()});
    };
  };
}

Job SixAxisFit(int threads) {
  return [handle = CreateHandle(ZR_ISP_TYPE_SIX_AXIS_CALIB, threads), chart = Chart<uint8_t>(24)] {
    Send(handle, ZR_ISP_PRC_SIX_AXIS_CALIB,
         SixAxisCalibParam{chart.measured.data(), chart.reference.data(), chart.count});
  };
}

Job ClutFit(int threads) {
  return [handle = CreateHandle(ZR_ISP_TYPE_CLUT_CALIB, threads), chart = Chart<int32_t>(140)] {
    // Three values for each of 17³ nodes make 14739 entries, cleared anew in each run.
    std::vector<int32_t> table(3 * 17 * 17 * 17), fitted(3 * chart.count);
    std::vector<float> errors(chart.count);
    Send(handle, ZR_ISP_PRC_CLUT_CALIB,
         ClutCalibParam{.pMeasured = chart.measured.data(),
                        .pReference = chart.reference.data(),
                        .nPatchesNum = chart.count,
                        .nBitDepth = 8,
                        .nCLUTScale = 1024,
                        .nCLUTSize = 17,
                        .pTable = table.data(),
                        .pFitted = fitted.data(),
                        .pErrors = errors.data()});
  };
}

auto Statistics(int32_t method) {
  return [=](int threads) -> Job {
    return [=, handle = CreateHandle(ZR_ISP_TYPE_RGB_STATISTICS, threads),
            frame = Frame(ZR_PIXEL_RGB8)] {
      // One region covers the whole frame, so the default pixel count of a row is right here.
      const ColorRegion whole{0, 0, kWidth, kHeight};
      uint8_t color[3];
      Send(handle, ZR_ISP_PRC_RGB_STATISTICS,
           RgbStatisticsParam{
               kWidth, kHeight, ZR_PIXEL_RGB8, frame.data, {}, &whole, 1, method, color});
    };
  };
}

const Rows kRows = {
    {"Calibrate matrix, white kept, 24 patches", MatrixFit(24, true), {}, 0},
    {"Calibrate matrix, free, 24 patches", MatrixFit(24, false), {}, 0},
    {"Calibrate matrix, free, 140 patches", MatrixFit(140, false), {}, 0},
    {"Calibrate six axes, 24 patches", SixAxisFit, {}, 0},
    {"Calibrate CLUT of size 17, 140 patches", ClutFit, {}, 0},
    {"Region median", Statistics(0), CopyOfRgb8()},
    {"Region mean", Statistics(1), CopyOfRgb8()},
};

}  // namespace
}  // namespace zrisp::bench
