/*
 * Turns a Tuning into the XML configuration of a processing pipeline, reads raw mosaics from disk
 * and writes images as PNG. The XML grows from the inside out: small helpers wrap values in
 * elements, elements in features, and WriteConfiguration gathers the features into one category
 * for each stage. ReadRaw and TopBits share one table of depths and phases, the first to turn a
 * name into a pixel code, the second to recognise samples that need narrowing. The functions keep
 * no state between calls and report failure by throwing std::runtime_error.
 */
#include "examples/files.h"

#include <png.h>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <stdexcept>

namespace {

using std::string;
using std::to_string;

// The phases of a depth have consecutive codes, in this order.
constexpr const char* kPhases[] = {"BayerGR", "BayerRG", "BayerGB", "BayerBG"};
// Only the GR code of each depth is stored; the other three follow by adding the index in kPhases.
constexpr struct {
  int bits;
  uint32_t firstCode;
} kDepths[] = {{8, ZR_PIXEL_BAYER_GR8},
               {10, ZR_PIXEL_BAYER_GR10},
               {12, ZR_PIXEL_BAYER_GR12},
               {16, ZR_PIXEL_BAYER_GR16}};

// Builds each known name and compares it whole, so case and spelling must match exactly. BayerGB12
// is phase 2 of 12 bits: 0x01100010 + 2 = 0x01100012.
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
    // The subtraction is unsigned, so a code below firstCode wraps to a huge number and fails the
    // same single test as one above the four phases.
    if (bits == 8 || image.pixelType - firstCode >= std::size(kPhases)) continue;
    std::vector<uint8_t> top(size_t{image.width} * image.height);
    for (size_t i = 0; i < top.size(); ++i) {
      // Samples are little-endian, low byte first. At 12 bits the bytes BC 0A give 0xABC, and
      // shifting right by 4 leaves 0xAB.
      top[i] = (image.bytes[2 * i] | image.bytes[2 * i + 1] << 8) >> (bits - 8);
    }
    return top;
  }
  // Reached by 8-bit mosaics and by types outside the table, such as RGB8.
  return image.bytes;
}

// The text goes in unescaped, which is what lets elements nest.
string Element(const string& tag, const string& text) {
  return "<" + tag + ">" + text + "</" + tag + ">";
}

string Feature(const string& tag, const string& name, const string& elements) {
  return "    <" + tag + " Name=\"" + name + "\">" + elements + "</" + tag + ">\n";
}

// Each feature is written as the module's own description has it, with the same type, range,
// default and key, so that the file can be copied and its values edited.
string Key(const string& key) { return key.empty() ? "" : Element("AlgorithmIndex", key); }

struct Range {
  int min, max, byDefault;
};

// The value is written as given, without a check against the range. An empty key leaves out the
// AlgorithmIndex element.
string Integer(const string& name, int value, Range range, const string& key = "") {
  return Feature("Integer", name,
                 Key(key) + Element("DefaultValue", to_string(range.byDefault)) +
                     Element("MinValue", to_string(range.min)) +
                     Element("MaxValue", to_string(range.max)) +
                     Element("CurValue", to_string(value)));
}

string Boolean(const string& name, bool value, bool byDefault, const string& key) {
  return Feature("Boolean", name,
                 Key(key) + Element("DefaultValue", to_string(byDefault)) +
                     Element("CurValue", to_string(value)));
}

struct Entry {
  const char* name;
  int value;
};

string Enumeration(const string& name, int value, std::initializer_list<Entry> entries,
                   int byDefault, const string& key = "") {
  string elements = Key(key) + Element("DefaultValue", to_string(byDefault));
  for (const auto& [entry, number] : entries) {
    elements += "<EnumEntry Name=\"" + string(entry) + "\">" + Element("Value", to_string(number)) +
                "</EnumEntry>";
  }
  return Feature("Enumeration", name, elements + Element("CurValue", to_string(value)));
}

string Integers(const string& name, const std::vector<int32_t>& values, int min, int max) {
  // Length comes from the vector itself, so it cannot disagree with the Value elements that
  // follow.
  string elements = Element("Length", to_string(values.size())) +
                    Element("MinValue", to_string(min)) + Element("MaxValue", to_string(max));
  for (const int32_t value : values) elements += Element("Value", to_string(value));
  return Feature("IntegerArray", name, elements);
}

// kNone has no entry here; WriteConfiguration leaves out the whole stage instead.
string DenoiseMethod(Denoise::Method method) {
  return Enumeration("DenoiseMethod", method,
                     {{"SWDCT", 1}, {"SWWALSH", Denoise::kSwwalsh}, {"BF", Denoise::kBf}},
                     Denoise::kBf, "0x03020501");
}

string File(const string& name, const string& fileName) {
  return Feature("String", name, Element("FileName", fileName));
}

string Matrix(const string& prefix, const ColorMatrix& matrix) {
  // A default ColorMatrix has type 0, so an unset matrix adds no features to its stage.
  if (matrix.enType == 0) return "";
  constexpr int kLargest = 1 << 20;
  return Enumeration(prefix + "CCMType", matrix.enType, {{"None", 0}, {"Quantised", 2}}, 0) +
         Integer(prefix + "CCMScale", matrix.nScale, {2, 65536, 1024}) +
         Integers(prefix + "CCMat", {std::begin(matrix.nCCMat), std::end(matrix.nCCMat)}, -kLargest,
                  kLargest);
}

}  // namespace

void WriteConfiguration(const std::filesystem::path& path, const Tuning& tuning) {
  string stages, categories;
  const auto category = [](const string& name, const string& features) {
    return "  <Category Name=\"" + name + "\">\n" + features + "  </Category>\n";
  };
  // Extends both strings together, so each stage listed under Pipeline has a category of the same
  // name, in the same order.
  const auto add = [&](const string& stage, const string& features) {
    stages += "    " + Element("pFeature", stage) + "\n";
    categories += category(stage, features);
  };

  if (tuning.shading) add("LSC", File("LSCCalib", kShadingFile));
  if (const Denoise& denoise = tuning.denoise; denoise.method != Denoise::kNone) {
    // The correction counts in 128ths: 128 takes the profile's noise as it is, 64 halves it.
    add("SpatialDenoise",
        File("NoiseProfile", kNoiseFile) + DenoiseMethod(denoise.method) +
            Integer("BayerDenoiseStrength", 128, {0, 128, 128}, "0x03020101") +
            Integer("BayerNoiseCorrect", denoise.correction, {0, 12800, 1280}, "0x03020103"));
  }
  add("CFA",
      Enumeration("Method", 3, {{"NEAREST", 0}, {"BILINEAR", 1}, {"CFA_H", 2}, {"CFA_NH", 3}}, 3,
                  "0x03010001") +
          Boolean("FilterType", false, false, "0x03010004"));
  // Both matrices share this stage, and the WB_ prefix keeps their feature names apart. The stage
  // is written even if both are unset and gamma is off.
  add("ColorCorrectPipeLine",
      Matrix("WB_", tuning.gains) + Matrix("", tuning.matrix) +
          Enumeration(
              "GammaType", tuning.srgb ? 3 : 0,
              {{"None", 0}, {"UserValue", 1}, {"UserCurve", 2}, {"LRGB2SRGB", 3}, {"SRGB2LRGB", 4}},
              0));
  if (tuning.sharpen) {
    add("Sharpen", Integer("Radius", 3, {1, 21, 1}, "0x03060002") +
                       Integer("Threshold", 6, {0, 255, 0}, "0x03060003") +
                       Integer("PosAmount", 30, {0, 500, 50}, "0x03060004") +
                       Integer("NegAmount", 30, {0, 500, 50}, "0x03060005") +
                       Integers("ROIRect", {0, 0, 0, 0}, 0, 65535));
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
  // Bits 16 to 23 hold the bits per pixel: BayerRG12 is 0x01100011, so 0x10 = 16 bits, or 2 bytes.
  // Every name that PixelTypeNamed accepts gives 1 or 2, so the division below is never by zero.
  const size_t sampleBytes = (raw.pixelType >> 16 & 0xFF) / 8;
  // Widening before multiplying keeps large sizes from overflowing 32 bits. A longer file passes,
  // and its surplus bytes stay in raw.bytes.
  if (raw.bytes.size() / sampleBytes < size_t{width} * height) {
    throw std::runtime_error(path.string() + " is too short for that size");
  }
  return raw;
}

void WriteBytes(const std::filesystem::path& path, const void* bytes, size_t size) {
  std::ofstream file(path, std::ios::binary);
  // Flushing before the check brings out errors that buffering would otherwise delay until the
  // destructor, which cannot report them.
  file.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size)).flush();
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

void WritePng(const std::filesystem::path& path, const Image& image) {
  // The members not named here become zero, as libpng requires of the opaque pointer.
  png_image png{.version = PNG_IMAGE_VERSION, .width = image.width, .height = image.height};
  png.format = image.pixelType == ZR_PIXEL_RGB8 ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY;
  // The temporary from TopBits lives until the call returns. A row stride of 0 tells libpng that
  // the rows are packed without gaps.
  if (!png_image_write_to_file(&png, path.c_str(), 0, TopBits(image).data(), 0, nullptr)) {
    throw std::runtime_error(path.string() + ": " + png.message);
  }
}
