#include "examples/files.h"

#include <png.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

using std::string;
using std::to_string;

// The phases of a depth have consecutive codes, in this order.
constexpr const char* kPhases[] = {"BayerGR", "BayerRG", "BayerGB", "BayerBG"};
constexpr struct {
  int bits;
  uint32_t firstCode;
} kDepths[] = {{8, ZR_PIXEL_BAYER_GR8},
               {10, ZR_PIXEL_BAYER_GR10},
               {12, ZR_PIXEL_BAYER_GR12},
               {16, ZR_PIXEL_BAYER_GR16}};

uint32_t PixelTypeNamed(const string& name) {
  for (const auto& [bits, firstCode] : kDepths) {
    for (uint32_t phase = 0; phase < std::size(kPhases); ++phase) {
      if (name == kPhases[phase] + to_string(bits)) return firstCode + phase;
    }
  }
  throw std::runtime_error(name + " is not a Bayer pixel type");
}

std::vector<uint8_t> TopBits(const Image& image) {
  for (const auto& [bits, firstCode] : kDepths) {
    if (bits == 8 || image.pixelType - firstCode >= std::size(kPhases)) continue;
    std::vector<uint8_t> top(size_t{image.width} * image.height);
    for (size_t i = 0; i < top.size(); ++i) {
      top[i] = (image.bytes[2 * i] | image.bytes[2 * i + 1] << 8) >> (bits - 8);
    }
    return top;
  }
  return image.bytes;
}

string Element(const string& tag, const string& text) {
  return "<" + tag + ">" + text + "</" + tag + ">";
}

string Feature(const string& tag, const string& name, const string& elements) {
  return "    <" + tag + " Name=\"" + name + "\">" + elements + "</" + tag + ">\n";
}

// A range must be given, but nothing depends on it.
const string kRange = Element("MinValue", "0") + Element("MaxValue", "0");

// `key` is the feature's AlgorithmIndex in res/, if it has one.
string Integer(const string& name, int value, const string& key = "") {
  return Feature("Integer", name,
                 (key.empty() ? "" : Element("AlgorithmIndex", key)) + kRange +
                     Element("DefaultValue", "0") + Element("CurValue", to_string(value)));
}

string Integers(const string& name, const std::vector<int32_t>& values) {
  string elements = kRange + Element("Length", to_string(values.size()));
  for (const int32_t value : values) elements += Element("Value", to_string(value));
  return Feature("IntegerArray", name, elements);
}

// The entries of the denoise methods that serve a mosaic.
string DenoiseMethod(Denoise::Method method) {
  const auto entry = [](const string& name, Denoise::Method value) {
    return "<EnumEntry Name=\"" + name + "\">" + Element("Value", to_string(value)) +
           "</EnumEntry>";
  };
  return Feature("Enumeration", "DenoiseMethod",
                 Element("AlgorithmIndex", "0x03020501") + Element("DefaultValue", "3") +
                     entry("SWWALSH", Denoise::kSwwalsh) + entry("BF", Denoise::kBf) +
                     Element("CurValue", to_string(method)));
}

string File(const string& name, const string& fileName) {
  return Feature("String", name, Element("FileName", fileName));
}

string Matrix(const string& prefix, const ColorMatrix& matrix) {
  if (matrix.enType == 0) return "";
  return Integer(prefix + "CCMType", matrix.enType) + Integer(prefix + "CCMScale", matrix.nScale) +
         Integers(prefix + "CCMat", {std::begin(matrix.nCCMat), std::end(matrix.nCCMat)});
}

}  // namespace

void WriteConfiguration(const std::filesystem::path& path, const Tuning& tuning) {
  string stages, categories;
  const auto category = [](const string& name, const string& features) {
    return "  <Category Name=\"" + name + "\">\n" + features + "  </Category>\n";
  };
  const auto add = [&](const string& stage, const string& features) {
    stages += "    " + Element("pFeature", stage) + "\n";
    categories += category(stage, features);
  };

  if (tuning.shading) add("LSC", File("LSCCalib", kShadingFile));
  if (const Denoise& denoise = tuning.denoise; denoise.method != Denoise::kNone) {
    add("SpatialDenoise", File("NoiseProfile", kNoiseFile) + DenoiseMethod(denoise.method) +
                              Integer("BayerDenoiseStrength", 128, "0x03020101") +
                              Integer("BayerNoiseCorrect", denoise.correction, "0x03020103"));
  }
  add("CFA", Integer("Method", 3, "0x03010001") + Integer("FilterType", 0, "0x03010004"));
  add("ColorCorrectPipeLine", Matrix("WB_", tuning.gains) + Matrix("", tuning.matrix) +
                                  Integer("GammaType", tuning.srgb ? 3 : 0));
  if (tuning.sharpen) {
    add("Sharpen", Integer("Radius", 3, "0x03060002") + Integer("Threshold", 6, "0x03060003") +
                       Integer("PosAmount", 30, "0x03060004") +
                       Integer("NegAmount", 30, "0x03060005") + Integers("ROIRect", {0, 0, 0, 0}));
  }

  const string text = "<ISPParam>\n" + category("Pipeline", stages) + categories + "</ISPParam>\n";
  WriteBytes(path, text.data(), text.size());
}

Image ReadRaw(const std::filesystem::path& path, uint32_t width, uint32_t height,
              const string& pixelType) {
  Image raw{width, height, PixelTypeNamed(pixelType)};
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path.string());
  raw.bytes.assign(std::istreambuf_iterator<char>(file), {});
  const size_t sampleBytes = (raw.pixelType >> 16 & 0xFF) / 8;
  if (raw.bytes.size() / sampleBytes < size_t{width} * height) {
    throw std::runtime_error(path.string() + " is too short for that size");
  }
  return raw;
}

void WriteBytes(const std::filesystem::path& path, const void* bytes, size_t size) {
  std::ofstream file(path, std::ios::binary);
  file.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size)).flush();
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

void WritePng(const std::filesystem::path& path, const Image& image) {
  png_image png{.version = PNG_IMAGE_VERSION, .width = image.width, .height = image.height};
  png.format = image.pixelType == ZR_PIXEL_RGB8 ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY;
  if (!png_image_write_to_file(&png, path.c_str(), 0, TopBits(image).data(), 0, nullptr)) {
    throw std::runtime_error(path.string() + ": " + png.message);
  }
}
