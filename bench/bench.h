// The benchmark's frame. Each module has a file of rows, and a row times one request with one
// thread and with all, beside the nearest OpenCV operation on one thread.

#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <opencv2/core.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ZrISPControl.h"

namespace zrisp::bench {

inline constexpr int kWidth = 2448;
inline constexpr int kHeight = 2048;

// What is timed. Whatever it needs is made before, and only if its row is selected.
using Job = std::function<void()>;

struct Peer {
  std::string name;
  std::function<Job()> make;
};

struct Row {
  std::string name;
  std::function<Job(int threads)> make;
  Peer peer = {};
  double pixels = double{kWidth} * kHeight;  // 0 for a request that has no image.
  std::function<std::string()> remark = {};  // For a line below the row.
};

// A constant of this type adds its rows to the table.
struct Rows {
  Rows(std::initializer_list<Row> rows);
};

// A scene of gradients, edges, fine detail and noise, as a camera of that pixel type gives it.
cv::Mat Frame(uint32_t pixelType, cv::Size size = {kWidth, kHeight});

struct Setting {
  const char* name;
  // A text that needs work, such as the path of a calibration, is given as a function.
  std::variant<int32_t, float, std::string, std::function<std::string()>, ParamValueIntArray,
               ParamValueFloatArray>
      value;
};

// Ends the benchmark unless the status is success: a refusal must never pass for a fast request.
void Check(ZR_ISP_STATUS status, std::string_view what);

// A handle that is destroyed with its last copy.
std::shared_ptr<void> CreateHandle(uint32_t ispType, int threads,
                                   const std::vector<Setting>& settings = {},
                                   cv::Size size = {kWidth, kHeight});

// Writes a file into the benchmark's temporary folder and returns its path.
std::string WriteFile(const std::string& name, const void* bytes, size_t size);

// One image request on a handle, into a buffer of its own unless one is given.
Job ImageJob(std::shared_ptr<void> handle, uint32_t pixelType, cv::Mat frame, cv::Mat result = {});

// A row's `make` for an image request on Frame(pixelType).
std::function<Job(int)> ImageRequest(uint32_t ispType, uint32_t pixelType,
                                     std::vector<Setting> settings = {});

// A peer that runs operation(source, destination) on Frame(pixelType).
Peer OpenCv(std::string name, uint32_t pixelType,
            std::function<void(const cv::Mat&, cv::Mat&)> operation);

// The least that a request can cost which writes a colour frame.
inline Peer CopyOfRgb8() {
  return OpenCv("copy of RGB8", ZR_PIXEL_RGB8,
                [](const cv::Mat& in, cv::Mat& out) { in.copyTo(out); });
}

}  // namespace zrisp::bench
