// Runs a made-up raw frame through the pipeline of a configuration file, and writes both as PNG.

#include <ZrISPControl.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 480;

void Check(ZR_ISP_STATUS status, const char* what) {
  if (status == ZR_ISP_OK) return;
  std::fprintf(stderr, "%s failed with 0x%08x\n", what, status);
  std::exit(EXIT_FAILURE);
}

// Colour bars that fade towards the bottom, as a BayerRG8 camera sees them.
std::vector<uint8_t> RawFrame() {
  std::vector<uint8_t> raw(kWidth * kHeight);
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) {
      const bool lit = (x * 8 / kWidth) >> (x % 2 + y % 2) & 1;
      raw[y * kWidth + x] = lit ? 255 - 200 * y / kHeight : 16;
    }
  }
  return raw;
}

void WritePng(const std::filesystem::path& path, const void* pixels, uint32_t width,
              uint32_t height, uint32_t format) {
  png_image image{.version = PNG_IMAGE_VERSION, .width = width, .height = height, .format = format};
  if (!png_image_write_to_file(&image, path.c_str(), 0, pixels, 0, nullptr)) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), image.message);
    std::exit(EXIT_FAILURE);
  }
  std::printf("wrote %s\n", path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s CONFIGURATION FOLDER\n", argv[0]);
    return EXIT_FAILURE;
  }
  const std::vector<uint8_t> raw = RawFrame();
  std::vector<uint8_t> picture(3 * raw.size());

  void* pipeline = nullptr;
  const InitInfo info{kWidth, kHeight};
  Check(ZR_ISP_CreateHandle(&pipeline, argv[1], ZR_ISP_TYPE_PIPELINE, &info), "Creating");
  ImageProcParam frame{.nWidth = kWidth,
                       .nHeight = kHeight,
                       .enSrcPixelType = ZR_PIXEL_BAYER_RG8,
                       .pSrcBuf = raw.data(),
                       .nSrcBufLen = static_cast<uint32_t>(raw.size()),
                       .pDstBuf = picture.data(),
                       .nDstBufSize = static_cast<uint32_t>(picture.size())};
  Check(ZR_ISP_Process(pipeline, ZR_ISP_PRC_IMAGE, &frame, sizeof frame), "Processing");
  Check(ZR_ISP_DestroyHandle(pipeline), "Destroying");

  const std::filesystem::path folder = argv[2];
  std::filesystem::create_directories(folder);
  WritePng(folder / "raw.png", raw.data(), kWidth, kHeight, PNG_FORMAT_GRAY);
  WritePng(folder / "result.png", picture.data(), frame.nDstWidth, frame.nDstHeight,
           PNG_FORMAT_RGB);
}
