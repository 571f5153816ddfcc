// What the example reads and writes: raw frames, PNG pictures and the pipeline's configuration.
// Each function throws if it fails.

#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "examples/camera.h"

// The tuning files that a configuration may name, in its folder.
inline constexpr const char* kShadingFile = "LSCCalib.bin";
inline constexpr const char* kNoiseFile = "NoiseProfile.bin";

// How the mosaic is denoised, under the profile kNoiseFile.
struct Denoise {
  enum Method { kNone = 0, kSwwalsh = 2, kBf = 3 };  // The values of "DenoiseMethod".
  Method method = kNone;
  int correction = 128;  // Of the profile's noise, in 128ths.
};

// What a configuration says. A new one only demosaics.
struct Tuning {
  bool shading = false;  // With the gain map kShadingFile.
  Denoise denoise = {};
  ColorMatrix gains = {};
  ColorMatrix matrix = {};
  bool srgb = false;
  bool sharpen = false;
};

void WriteConfiguration(const std::filesystem::path& path, const Tuning& tuning);

// `pixelType` is a name such as BayerRG8 or BayerGB12.
Image ReadRaw(const std::filesystem::path& path, uint32_t width, uint32_t height,
              const std::string& pixelType);

void WriteBytes(const std::filesystem::path& path, const void* bytes, size_t size);

// RGB8, or a mosaic as the grey of its top 8 bits.
void WritePng(const std::filesystem::path& path, const Image& image);
