// A camera's whole way from the mosaic to a picture: the default demosaicing and all four stages of
// colour correction.

#include <malloc.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <fstream>
#include <opencv2/imgproc.hpp>

#include "bench/color.h"
#include "src/XmlParse/XmlParse.h"

namespace zrisp::bench {
namespace {

using tinyxml2::XMLElement;

constexpr uint32_t kMosaic = ZR_PIXEL_BAYER_RG8;

// The name must be among the children: the loop has no other end.
XMLElement& ChildNamed(XMLElement& parent, const char* name) {
  XMLElement* child = parent.FirstChildElement();
  while (!child->Attribute("Name", name)) child = child->NextSiblingElement();
  return *child;
}

// A number goes into CurValue, and a list into the successive Value elements, of which the feature
// must have at least Length. A setting of any other type leaves the document as it is.
void Apply(XMLElement& category, const Setting& setting) {
  XMLElement& feature = ChildNamed(category, setting.name);
  const auto set = [&]<class T>(const T& value) {
    if constexpr (std::is_arithmetic_v<T>) {
      feature.FirstChildElement("CurValue")->SetText(value);
    } else if constexpr (requires { value.Values; }) {
      XMLElement* element = feature.FirstChildElement("Value");
      for (uint32_t i = 0; i < value.Length; ++i, element = element->NextSiblingElement("Value")) {
        element->SetText(value.Values[i]);
      }
    }
  };
  std::visit(set, setting.value);
}

// Builds a configuration from the library's own description: lists the two stages, sets their
// values, writes the document to a file and creates the handle from that.
std::shared_ptr<void> CreatePipeline(int threads, cv::Size size) {
  const std::string_view description = LoadXmlResource(kDescriptionResource);
  tinyxml2::XMLDocument document;
  // The size is passed because a string_view need not end in a null.
  document.Parse(description.data(), description.size());
  XMLElement& root = *document.RootElement();
  // Each pFeature is appended after the existing children, so CFA comes before colour correction.
  for (const char* stage : {"CFA", "ColorCorrectPipeLine"}) {
    ChildNamed(root, "Pipeline").InsertNewChildElement("pFeature")->SetText(stage);
    Apply(ChildNamed(root, stage), {"ThreadNum", threads});
  }
  for (const Setting& setting : FourColorStages()) {
    Apply(ChildNamed(root, "ColorCorrectPipeLine"), setting);
  }
  tinyxml2::XMLPrinter text;
  document.Print(&text);
  // CStrSize counts the closing null, which does not belong in the file.
  const std::string path = WriteFile("ZrISPConfig.xml", text.CStr(), text.CStrSize() - 1);

  const InitInfo info{static_cast<uint32_t>(size.width), static_cast<uint32_t>(size.height)};
  void* handle = nullptr;
  Check(ZR_ISP_CreateHandle(&handle, path.c_str(), ZR_ISP_TYPE_PIPELINE, &info), "The pipeline");
  return {handle, ZR_ISP_DestroyHandle};
}

Row PipelineRow(const char* name, cv::Size size, Peer peer = {}) {
  // The pipeline is created when `make` is called with a thread count, not when the row is built.
  const auto make = [=](int threads) {
    return ImageJob(CreatePipeline(threads, size), kMosaic, Frame(kMosaic, size));
  };
  // The last value is the number of pixels in a frame: 1152 x 864 gives 995,328.
  return {name, make, std::move(peer), static_cast<double>(size.area())};
}

Job StagesAlone(int threads) {
  // Copies of a cv::Mat share their pixels, so what the first job writes here is what the second
  // reads. The jobs must therefore run in this order.
  const cv::Mat between(kHeight, kWidth, CV_8UC3);
  const Job demosaic =
      ImageJob(CreateHandle(ZR_ISP_TYPE_CFA, threads), kMosaic, Frame(kMosaic), between);
  const Job correct = ImageJob(CreateHandle(ZR_ISP_TYPE_COLOR_PIPELINE, threads, FourColorStages()),
                               ZR_PIXEL_RGB8, between);
  return [=] {
    demosaic();
    correct();
  };
}

double ResidentMiB() {
  // Hands free heap memory back to the system first, so that it does not count as resident.
  malloc_trim(0);
  double pages = 0;
  // The second field of statm is the resident pages, so the first is read and overwritten. With
  // pages of 4096 bytes, 2560 pages make 10 MiB.
  std::ifstream("/proc/self/statm") >> pages >> pages;
  return pages * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

std::string ResidentMemory() {
  // Filling the result with ones touches its pages, so they are already resident at the first
  // reading and drop out of the difference.
  const cv::Mat frame = Frame(kMosaic), result = cv::Mat::ones(kHeight, kWidth, CV_8UC3);
  const double before = ResidentMiB();
  const Job job = ImageJob(CreatePipeline(0, frame.size()), kMosaic, frame, result);
  // Memory counts as resident once it is touched, hence one run. The job is still alive at the
  // second reading.
  job();
  return cv::format("%.1f MiB resident, besides the caller's two frames", ResidentMiB() - before);
}

Row MainRow() {
  Row row =
      PipelineRow("Pipeline CFA, colour", {kWidth, kHeight},
                  OpenCv("VNG, transform and LUT", kMosaic, [](const cv::Mat& in, cv::Mat& out) {
                    // OpenCV names a mosaic by the second and third pixels of its second row, so
                    // its BayerBG is BayerRG here.
                    cv::demosaicing(in, out, cv::COLOR_BayerBG2RGB_VNG);
                    TransformAndLut(out, out);
                  }));
  row.remark = ResidentMemory;
  return row;
}

const Rows kRows = {
    MainRow(),
    {"Pipeline's stages alone", StagesAlone},
    PipelineRow("Pipeline, 1 megapixel", {1152, 864}),
    PipelineRow("Pipeline, 25 megapixels", {5120, 5120}),
};

}  // namespace
}  // namespace zrisp::bench
