// A client of the public header alone, which scripts/memcheck runs under valgrind. It sends small
// frames of odd size through every image module, each of its methods and pixel depths, and a
// pipeline, and exits with 1 if any request fails. Each result is written to /dev/null, so that
// memcheck also reports any byte of it that nothing wrote.
//
//   client TUNING_FOLDER PIPELINE_CONFIGURATION [MODULE]
//
// With a module's name, such as CFA, or "measurements" or "pipeline", it runs only those requests.

#include <ZrISPControl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

namespace {

// Each is a little wider than a vector step: the first has a vector body, the second only a tail.
struct Size {
  uint32_t width, height;
};
constexpr Size kSizes[] = {{69, 19}, {37, 17}};
// One band holds the image, or it is cut into many.
constexpr int32_t kThreadCounts[] = {1, 3};

// How Frame lays out a picture. Samples of more than 8 bits take a 16-bit word each, so an RGB16
// pixel has 3 channels and 6 bytes.
struct Source {
  uint32_t type;
  int bits;   // Of a sample.
  int bytes;  // Of a pixel.
  int channels;
};

constexpr Source kMono8{ZR_PIXEL_MONO8, 8, 1, 1};
constexpr Source kMono10{ZR_PIXEL_MONO10, 10, 2, 1};
constexpr Source kMono12{ZR_PIXEL_MONO12, 12, 2, 1};
constexpr Source kMono16{ZR_PIXEL_MONO16, 16, 2, 1};
constexpr Source kBayerRG8{ZR_PIXEL_BAYER_RG8, 8, 1, 1};
constexpr Source kBayerGB8{ZR_PIXEL_BAYER_GB8, 8, 1, 1};
constexpr Source kBayerGR8{ZR_PIXEL_BAYER_GR8, 8, 1, 1};
constexpr Source kBayerBG8{ZR_PIXEL_BAYER_BG8, 8, 1, 1};
constexpr Source kBayerGR10{ZR_PIXEL_BAYER_GR10, 10, 2, 1};
constexpr Source kBayerBG12{ZR_PIXEL_BAYER_BG12, 12, 2, 1};
constexpr Source kBayerGB16{ZR_PIXEL_BAYER_GB16, 16, 2, 1};
constexpr Source kRgb8{ZR_PIXEL_RGB8, 8, 3, 3};
constexpr Source kBgr8{ZR_PIXEL_BGR8, 8, 3, 3};
constexpr Source kRgb16{ZR_PIXEL_RGB16, 16, 6, 3};
constexpr Source kBgr16{ZR_PIXEL_BGR16, 16, 6, 3};

struct Region {
  int32_t x, y, width, height;
};
// An Integer, Boolean or Enumeration, a Float, or a region.
using Value = std::variant<int32_t, float, Region>;
// The name is not copied, so it has to be a literal or something else that outlives the table.
struct Setting {
  const char* name;
  Value value;
};
using Settings = std::vector<Setting>;

// The files that a request reads from the tuning folder, made for its source.
enum File : unsigned {
  // Single bits, so that a module can ask for several files at once, as in kNoiseProfile |
  // kNoiseCurve.
  kNoFile = 0,
  kGammaCurve = 1,
  kClut = 2,
  kLut = 4,
  kLensShading = 8,
  kNoiseProfile = 16,
  kNoiseCurve = 32,
};

// One row of the table. For each source and size main makes the files, and Run then sends all
// variants on one handle. A module may have several rows under the same name where its sources
// need different settings.
struct Module {
  const char* name;
  uint32_t type;
  std::vector<Source> sources;
  std::vector<Settings> variants;
  unsigned files = kNoFile;
  bool pooled = true;     // Whether it has "ThreadNum".
  bool everySize = true;  // Or only the first, where a request takes long under valgrind.
};

// Within the frame, with odd offsets and sides, so that the rest is copied around it.
Region RegionOf(Size size) {
  // Leaves 3 columns on the left and 5 on the right, 1 row above and 3 below. The two sizes give
  // regions of 61 by 15 and 29 by 13.
  return {3, 1, static_cast<int32_t>(size.width) - 8, static_cast<int32_t>(size.height) - 4};
}
constexpr Region kWholeImage{0, 0, 0, 0};
// Stands for RegionOf(size) in a table.
constexpr Region kInnerRegion{-1, -1, -1, -1};

// Set by main before anything is saved or sent.
std::string g_tuning;
int g_sink = -1;
int g_requests = 0;
// Decides the exit status. It also counts handles and files that could not be made, for which no
// request may have been counted.
int g_failures = 0;

void Fail(const char* what, ZR_ISP_STATUS status) {
  std::fprintf(stderr, "%s: 0x%08X\n", what, status);
  ++g_failures;
}

// Opening the file truncates it, so nothing of an earlier, longer file for another source is left
// behind.
void Save(const std::string& name, const void* bytes, size_t size) {
  std::ofstream(g_tuning + "/" + name, std::ios::binary)
      .write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

// Writes the elements as they lie in memory, in the machine's byte order.
template <class T>
void Save(const std::string& name, const std::vector<T>& values) {
  Save(name, values.data(), values.size() * sizeof(T));
}

// Every byte of a result must be defined: memcheck checks what a system call reads.
void Sink(const void* bytes, size_t size) {
  if (write(g_sink, bytes, size) != static_cast<ssize_t>(size)) std::perror("/dev/null");
}

// A ramp with noise and a hard edge, within the depth.
std::vector<uint8_t> Frame(Source source, Size size, bool flat = false) {
  // Counts samples and not pixels: the loop below goes through all channels of a pixel before the
  // next one.
  const size_t samples = size_t{size.width} * size.height * source.channels;
  const uint32_t max = (1u << source.bits) - 1;
  std::vector<uint8_t> bytes(size_t{size.width} * size.height * source.bytes);
  for (size_t i = 0; i < samples; ++i) {
    const uint32_t x = i / source.channels % size.width;
    // A multiplicative hash of the index, which wraps in 32 bits. It makes the frame the same on
    // every run and at every call, so a failure can be repeated.
    const uint32_t mixed = static_cast<uint32_t>(i) * 2654435761u;
    // From 0 to a sixteenth of the range, so 0 to 15 for 8 bits.
    const uint32_t noise = (mixed ^ mixed >> 15) % (max / 16 + 1);
    // For 8 bits and a width of 69, the left half climbs from 31 to 62 and the right half starts
    // at 191, each with up to 15 of noise. A flat frame stays between 127 and 130.
    const uint32_t level =
        flat ? max / 2 + noise / 4
             : (x > size.width / 2 ? max * 3 / 4 : max / 8 + x * max / 4 / size.width) + noise;
    const uint32_t sample = level > max ? max : level;
    if (source.bits == 8) {
      bytes[i] = static_cast<uint8_t>(sample);
    } else {
      const auto word = static_cast<uint16_t>(sample);
      // Copied bytewise, since the vector holds bytes and not 16-bit words.
      std::memcpy(&bytes[2 * i], &word, sizeof word);
    }
  }
  return bytes;
}

// The alternative that the variant holds decides the form and size in which the library gets the
// value. Booleans and enumerations go as 32-bit integers.
ZR_ISP_STATUS Set(void* handle, const Setting& setting) {
  if (const auto* integer = std::get_if<int32_t>(&setting.value)) {
    return ZR_ISP_SetValue(handle, setting.name, integer, sizeof *integer);
  }
  if (const auto* real = std::get_if<float>(&setting.value)) {
    return ZR_ISP_SetValue(handle, setting.name, real, sizeof *real);
  }
  const Region region = std::get<Region>(setting.value);
  // Zeroed first, so that the values behind the fourth are defined when the whole block is handed
  // over.
  ParamValueIntArray array{};
  array.Length = 4;
  array.Values[0] = region.x;
  array.Values[1] = region.y;
  array.Values[2] = region.width;
  array.Values[3] = region.height;
  return ZR_ISP_SetValue(handle, setting.name, &array, sizeof array);
}

// Sends a frame, first with no room for the result to learn its size, and passes the result on.
ZR_ISP_STATUS Process(void* handle, Source source, Size size) {
  // Made anew for each request, so that one module's work on its input could not reach the next
  // request.
  const std::vector<uint8_t> frame = Frame(source, size);
  ImageProcParam param{};
  param.nWidth = size.width;
  param.nHeight = size.height;
  param.enSrcPixelType = source.type;
  param.pSrcBuf = frame.data();
  param.nSrcBufLen = static_cast<uint32_t>(frame.size());
  uint8_t none = 0;  // A null destination is refused before its size is known.
  param.pDstBuf = &none;
  const ZR_ISP_STATUS asked = ZR_ISP_Process(handle, ZR_ISP_PRC_IMAGE, &param, sizeof param);
  // The refusal is the expected answer, and it leaves the needed length in nDstLen. Any other
  // status goes back to the caller without a second request.
  if (asked != ZR_ISP_E_BUFFER_SIZE) return asked;
  // Exactly the length that was asked for, so that memcheck reports a write behind it as one
  // outside its heap block.
  std::vector<uint8_t> result(param.nDstLen);
  param.pDstBuf = result.data();
  param.nDstBufSize = static_cast<uint32_t>(result.size());
  const ZR_ISP_STATUS status = ZR_ISP_Process(handle, ZR_ISP_PRC_IMAGE, &param, sizeof param);
  if (status == ZR_ISP_OK) Sink(result.data(), param.nDstLen);
  return status;
}

// A full profile made from a curve, as SpatialDenoise reads it.
void SaveNoiseProfile(Source source) {
  // One curve of 256 entries, or three of them in a row for a colour source. Every entry is 6.
  const std::vector<int32_t> curves(source.channels == 3 ? 3 * 256 : 256, 6);
  // Room to spare. The request reports how much of it the profile fills, and only that part is
  // saved.
  std::vector<uint8_t> profile(1 << 18);
  Curve2ProfileParam param{0,
                           curves.data(),
                           static_cast<uint32_t>(curves.size() * sizeof(int32_t)),
                           source.type,
                           static_cast<uint32_t>(source.bits),
                           static_cast<uint32_t>(source.bits),
                           profile.data(),
                           static_cast<uint32_t>(profile.size()),
                           0};
  void* handle = nullptr;
  // No frame goes through this handle, so its size does not follow the source's.
  const InitInfo info{64, 64, {}};
  ZR_ISP_STATUS status =
      ZR_ISP_CreateHandle(&handle, nullptr, ZR_ISP_TYPE_NOISE_PROFILE_TRANS, &info);
  if (status == ZR_ISP_OK) {
    status = ZR_ISP_Process(handle, ZR_ISP_PRC_CURVE_TO_PROFILE, &param, sizeof param);
    ZR_ISP_DestroyHandle(handle);
  }
  // Nothing is saved after a failure.
  if (status != ZR_ISP_OK) return Fail("NoiseProfile", status);
  Save("NoiseProfile.bin", profile.data(), param.nDstNoiseProfileLen);
}

// A gain map that the calibration makes from a nearly flat frame.
void SaveLensShading(Source source, Size size) {
  const std::vector<uint8_t> frame = Frame(source, size, true);
  // One 16-bit gain for each pixel of the frame.
  std::vector<uint16_t> gains(size_t{size.width} * size.height);
  LscCalibParam param{};
  param.nWidth = size.width;
  param.nHeight = size.height;
  param.enSrcPixelType = source.type;
  param.pSrcBuf = frame.data();
  param.nSrcBufLen = static_cast<uint32_t>(frame.size());
  param.pCalibBuf = gains.data();
  param.nCalibBufSize = static_cast<uint32_t>(gains.size() * sizeof(uint16_t));
  // The calibration divides the frame into 4 by 3 sections.
  param.nSecNumW = 4;
  param.nSecNumH = 3;
  void* handle = nullptr;
  const InitInfo info{size.width, size.height, {}};
  ZR_ISP_STATUS status = ZR_ISP_CreateHandle(&handle, nullptr, ZR_ISP_TYPE_LSC_CALIB, &info);
  if (status == ZR_ISP_OK) {
    const int32_t toTheCentre = 0;
    ZR_ISP_SetValue(handle, "Method", &toTheCentre, sizeof toTheCentre);
    status = ZR_ISP_Process(handle, ZR_ISP_PRC_LSC_CALIB, &param, sizeof param);
    ZR_ISP_DestroyHandle(handle);
  }
  // Counted as a request of its own, although no row of the table names it.
  ++g_requests;
  if (status != ZR_ISP_OK) return Fail("LSCCalib", status);
  // The map is checked as a result in itself before it becomes the input of another module.
  Sink(gains.data(), param.nCalibBufLen);
  Save("LSCCalib.bin", gains.data(), param.nCalibBufLen);
}

// Makes the files that the bits name. Those which depend on the depth have one entry for each
// level, 256 for 8 bits and 65536 for 16, so they have to be made again for each source.
void SaveFiles(unsigned files, Source source, Size size) {
  const size_t levels = size_t{1} << source.bits;
  if (files & kGammaCurve) {
    std::vector<uint16_t> curve(levels);
    // A square curve that keeps both ends: for 8 bits, 0 stays 0, 128 becomes 64 and 255 stays
    // 255. The product is formed in size_t, before the cast to 16 bits.
    for (size_t i = 0; i < levels; ++i) curve[i] = static_cast<uint16_t>(i * i / (levels - 1));
    Save("GammaCurve.bin", curve);
  }
  if (files & kClut) {
    constexpr int kNodes = 17;
    std::vector<int32_t> table;
    for (int r = 0; r < kNodes; ++r) {
      for (int g = 0; g < kNodes; ++g) {
        for (int b = 0; b < kNodes; ++b) {
          // Each node maps to its own colour, in steps of 64 from 0 to 1024. Blue runs fastest and
          // red slowest, and each entry is stored as green, blue, red.
          for (const int node : {g, b, r}) table.push_back(node * 1024 / (kNodes - 1));
        }
      }
    }
    Save("CLUT.bin", table);
  }
  if (files & kLut) {
    if (source.bits == 8) {
      std::vector<uint8_t> table(levels);
      // An inverted table, one byte for each entry.
      for (size_t i = 0; i < levels; ++i) table[i] = static_cast<uint8_t>(255 - i);
      Save("LUT.bin", table);
    } else {
      // Entries for 10 bits are multiplied by 4, so the first is 1023 * 4 = 4092. For 12 bits it
      // is 4095 and for 16 bits 65535.
      const size_t scale = source.bits == 10 ? 4 : 1;
      std::vector<uint16_t> table(levels);
      for (size_t i = 0; i < levels; ++i)
        table[i] = static_cast<uint16_t>((levels - 1 - i) * scale);
      Save("LUT.bin", table);
    }
  }
  if (files & kLensShading) SaveLensShading(source, size);
  if (files & kNoiseProfile) SaveNoiseProfile(source);
  if (files & kNoiseCurve) {
    std::vector<int32_t> curve(256);
    // Rises from 4 to 19 over 256 entries, whatever the depth of the source.
    for (int i = 0; i < 256; ++i) curve[i] = 4 + i / 16;
    Save("NoiseCurve.bin", curve);
  }
}

// What a request was, for its report.
std::string Describe(const Module& module, Source source, const Settings& settings, Size size,
                     int32_t threads) {
  // Enough for "0x", eight digits and the closing zero.
  char type[16];
  std::snprintf(type, sizeof type, "0x%08X", source.type);
  std::string what = std::string(module.name) + " of pixel type " + type;
  for (const Setting& setting : settings) {
    what += std::string(", ") + setting.name;
    // Only integers are written out. A float or a region appears by its name alone.
    if (const auto* integer = std::get_if<int32_t>(&setting.value)) {
      what += " " + std::to_string(*integer);
    }
  }
  what += ", " + std::to_string(size.width) + "x" + std::to_string(size.height);
  if (module.pooled) what += ", " + std::to_string(threads) + " threads";
  return what;
}

// Sets the thread count, then the settings in their order, and sends a frame only if all were
// accepted. The first refusal ends the request and is its status.
ZR_ISP_STATUS Request(void* handle, const Module& module, Source source, const Settings& settings,
                      Size size, int32_t threads) {
  ZR_ISP_STATUS status = ZR_ISP_OK;
  if (module.pooled) status = ZR_ISP_SetValue(handle, "ThreadNum", &threads, sizeof threads);
  for (const Setting& setting : settings) {
    if (status != ZR_ISP_OK) return status;
    Setting given = setting;
    // A negative x marks kInnerRegion. The real region is put into a copy, as the table's settings
    // are shared by both sizes.
    if (const auto* region = std::get_if<Region>(&setting.value); region && region->x < 0) {
      given.value = RegionOf(size);
    }
    status = Set(handle, given);
  }
  return status == ZR_ISP_OK ? Process(handle, source, size) : status;
}

// Each variant at each thread count, on one handle, which costs less than many under valgrind.
void Run(const Module& module, Source source, Size size) {
  // The handle is created for exactly the size of the frames it will get.
  void* handle = nullptr;
  const InitInfo info{size.width, size.height, {}};
  const ZR_ISP_STATUS created = ZR_ISP_CreateHandle(&handle, "memcheck", module.type, &info);
  if (created != ZR_ISP_OK) return Fail(module.name, created);
  // Settings stay in force on the handle from one variant to the next, so all variants of a row
  // should name the same keys; otherwise a request would depend on those before it.
  for (const Settings& settings : module.variants) {
    for (const int32_t threads : kThreadCounts) {
      ++g_requests;
      // A failure is reported and the loop goes on, so that one run shows all of them.
      if (const ZR_ISP_STATUS status = Request(handle, module, source, settings, size, threads)) {
        Fail(Describe(module, source, settings, size, threads).c_str(), status);
      }
      // Without a thread count to set, a second round would only repeat the first.
      if (!module.pooled) break;
    }
  }
  if (const ZR_ISP_STATUS destroyed = ZR_ISP_DestroyHandle(handle)) Fail(module.name, destroyed);
}

// Every combination of the given settings' values.
std::vector<Settings> Combinations(const std::vector<std::vector<Setting>>& choices) {
  // Starts with one empty variant, which each round extends by every value of the next choice.
  // Lists of 3 and 2 values thus give 6 variants, and the last list changes fastest. Starting from
  // an empty list would give none.
  std::vector<Settings> all{{}};
  for (const std::vector<Setting>& choice : choices) {
    std::vector<Settings> longer;
    for (const Settings& settings : all) {
      for (const Setting& setting : choice) {
        longer.push_back(settings);
        longer.back().push_back(setting);
      }
    }
    all = longer;
  }
  return all;
}

// The caller names T, which fixes the alternative that the variant holds, and with it the form in
// which Set passes the value.
template <class T>
std::vector<Setting> Values(const char* name, std::initializer_list<T> values) {
  std::vector<Setting> settings;
  for (const T value : values) settings.push_back({name, Value(value)});
  return settings;
}

std::vector<Module> Modules() {
  const std::vector<Source> bayer{kBayerRG8,  kBayerGB8,  kBayerGR8, kBayerBG8,
                                  kBayerGR10, kBayerBG12, kBayerGB16};
  const std::vector<Source> monoAndBayer{kMono8,    kMono10,    kMono12,    kMono16,
                                         kBayerRG8, kBayerGR10, kBayerBG12, kBayerGB16};
  std::vector<Source> enhanced = monoAndBayer;
  enhanced.insert(enhanced.end(), {kRgb8, kBgr8});
  // Every module that takes a region runs both on the whole image and on a part of it.
  const auto regions = Values<Region>("ROIRect", {kWholeImage, kInnerRegion});

  std::vector<Module> modules;
  // Every demosaicing method, 6 among them, at every output and with and without smoothing. Only a
  // deeper source becomes 16 bits.
  const auto cfaOutputs = Combinations({Values<int32_t>("Method", {0, 1, 2, 3, 4, 5, 6}),
                                        Values<int32_t>("FilterType", {0, 1}),
                                        Values<int32_t>("DstPixelType", {0, 1, 2, 3, 4, 5, 6, 7})});
  std::vector<Settings> cfa8;
  for (const Settings& settings : cfaOutputs) {
    // Index 2 is DstPixelType, the third list above. Outputs 0, 1, 4 and 5 remain, which leaves 56
    // of the 112 combinations; changing the order of the lists would break this.
    if (std::get<int32_t>(settings[2].value) % 4 < 2) cfa8.push_back(settings);
  }
  modules.push_back({"CFA", ZR_ISP_TYPE_CFA, {kBayerRG8, kBayerGB8, kBayerGR8, kBayerBG8}, cfa8});
  modules.push_back({"CFA", ZR_ISP_TYPE_CFA, {kBayerGR10, kBayerBG12, kBayerGB16}, cfaOutputs});
  std::vector<Settings> dds8, ddsDeep;
  // The same rule for the outputs: four for 8-bit sources and all eight for deeper ones.
  for (int32_t output = 0; output < 8; ++output) {
    if (output % 4 < 2) dds8.push_back({{"DstPixelType", output}});
    ddsDeep.push_back({{"DstPixelType", output}});
  }
  modules.push_back({"DDS", ZR_ISP_TYPE_DDS, {kBayerRG8, kBayerGB8}, dds8, kNoiseCurve});
  modules.push_back(
      {"DDS", ZR_ISP_TYPE_DDS, {kBayerGR10, kBayerBG12, kBayerGB16}, ddsDeep, kNoiseCurve});

  // The mosaic sources get a profile and a curve, and the row after this one only a profile, along
  // with other methods.
  modules.push_back({"SpatialDenoise", ZR_ISP_TYPE_SPATIAL_DENOISE, bayer,
                     Combinations({Values<int32_t>("DenoiseMethod", {2, 3}),
                                   Values<int32_t>("SpatialDenoiseType", {1, 2}),
                                   {{"BayerSharpenStrength", 8}}}),
                     kNoiseProfile | kNoiseCurve});
  modules.push_back({"SpatialDenoise",
                     ZR_ISP_TYPE_SPATIAL_DENOISE,
                     {kMono8, kMono10, kMono12, kMono16, kRgb8},
                     Combinations({Values<int32_t>("DenoiseMethod", {1, 3})}),
                     kNoiseProfile});

  // The inner braces are one empty variant, a request with the settings that a new handle has. An
  // empty list would send nothing. The last value says that the module has no "ThreadNum".
  modules.push_back({"LSC", ZR_ISP_TYPE_LSC, monoAndBayer, {{}}, kLensShading, false});
  // Three radii and two regions make 6 variants, and two thread counts make 12 requests on each
  // handle.
  modules.push_back({"Sharpen", ZR_ISP_TYPE_SHARPEN, enhanced,
                     Combinations({Values<int32_t>("Radius", {1, 3, 4}), regions})});
  modules.push_back({"Contrast", ZR_ISP_TYPE_CONTRAST, enhanced, Combinations({regions})});
  modules.push_back({"LUT", ZR_ISP_TYPE_LUT, enhanced, Combinations({regions}), kLut});
  modules.push_back({"LCE",
                     ZR_ISP_TYPE_LCE,
                     {kMono8, kMono12, kRgb8},
                     Combinations({Values<int32_t>("WinSize", {11, 4}), regions})});

  modules.push_back({"WhiteBalance", ZR_ISP_TYPE_WHITE_BALANCE, {kRgb8, kBgr8}, {{}}});
  // A list with a single value, such as that of CCMType, adds its setting to every variant without
  // multiplying their number. This row has 4 * 2 = 8 variants.
  modules.push_back({"CCM",
                     ZR_ISP_TYPE_CCM,
                     {kRgb8, kBgr8, kRgb16, kBgr16},
                     Combinations({{{"CCMType", 2}},
                                   Values<int32_t>("GammaType", {0, 1, 2, 3}),
                                   {{"GammaValue", 0.45f}},
                                   Values<int32_t>("GammaDirection", {0, 1})}),
                     kGammaCurve});
  // Looking up fills a table first, which takes a minute under valgrind: it runs once.
  modules.push_back(
      {"CLUT",
       ZR_ISP_TYPE_CLUT,
       {kRgb8, kBgr8, kRgb16, kBgr16},
       Combinations({{{"Method", 0}}, {{"CCMType", 2}}, Values<int32_t>("GammaType", {0, 2})}),
       kClut | kGammaCurve});
  // The closing true keeps both thread counts, and the false limits the row to the size of 69 by
  // 19.
  modules.push_back({"CLUT",
                     ZR_ISP_TYPE_CLUT,
                     {kRgb8},
                     {{{"Method", 1}, {"CCMType", 2}, {"GammaType", 2}}},
                     kClut | kGammaCurve,
                     true,
                     false});
  modules.push_back({"SixAxis",
                     ZR_ISP_TYPE_SIX_AXIS,
                     {kRgb8, kBgr8},
                     Combinations({{{"Method", 0}},
                                   {{"SixAxisEnable", 1}},
                                   {{"CCMType", 2}},
                                   Values<int32_t>("GammaType", {0, 3})}),
                     kGammaCurve});
  // Method 1 has a row of its own again, with one source, one variant and one size.
  modules.push_back({"SixAxis",
                     ZR_ISP_TYPE_SIX_AXIS,
                     {kRgb8},
                     {{{"Method", 1}, {"SixAxisEnable", 1}, {"CCMType", 2}, {"GammaType", 3}}},
                     kGammaCurve,
                     true,
                     false});
  // All four types run in both directions, also those that may not use the value or the curve
  // file.
  modules.push_back({"Gamma",
                     ZR_ISP_TYPE_GAMMA,
                     {kMono8, kMono10, kMono12, kMono16, kRgb8, kBgr8, kRgb16, kBgr16},
                     Combinations({Values<int32_t>("GammaType", {1, 2, 3, 4}),
                                   {{"GammaValue", 0.45f}},
                                   Values<int32_t>("GammaDirection", {0, 1})}),
                     kGammaCurve});
  modules.push_back({"ColorCorrectPipeLine",
                     ZR_ISP_TYPE_COLOR_PIPELINE,
                     {kRgb8, kBgr8},
                     Combinations({{{"SixAxisEnable", 1}},
                                   {{"CCMType", 2}},
                                   {{"WB_CCMType", 2}},
                                   Values<int32_t>("GammaType", {0, 2, 3})}),
                     kGammaCurve});
  modules.push_back({"PurpleFringingCorrect",
                     ZR_ISP_TYPE_PURPLE_FRINGING,
                     {kRgb8, kBgr8},
                     Combinations({Values<int32_t>("EdgeThreshold", {0, 180}),
                                   Values<int32_t>("KernelSize", {3, 5}), regions})});
  // Scale 700 enlarges, 1000 copies, and 1500 and 2000 shrink. With two methods and two regions
  // that makes 16 variants.
  modules.push_back({"SuperBinning",
                     ZR_ISP_TYPE_SUPER_BINNING,
                     {kMono8, kMono12, kRgb8},
                     Combinations({Values<int32_t>("Scale", {700, 1000, 1500, 2000}),
                                   Values<int32_t>("InterMethod", {1, 2}), regions})});
  modules.push_back({"Rotate",
                     ZR_ISP_TYPE_ROTATE,
                     {kMono8, kRgb8, kBgr8},
                     Combinations({Values<int32_t>("RotationAngle", {1, 2, 3})})});
  modules.push_back({"Flip",
                     ZR_ISP_TYPE_FLIP,
                     {kMono8, kRgb8, kBgr8},
                     Combinations({Values<int32_t>("FlipType", {1, 2})})});
  return modules;
}

// The requests other than ZR_ISP_PRC_IMAGE that read a frame.
void MeasureFrames() {
  // The handle, the thread count, the init request and the estimate follow one another, and each
  // step is skipped once an earlier one has failed, so the status that is reported is that of the
  // first failure.
  for (const Source source : {kMono8, kMono12, kBayerRG8, kBayerBG12, kBayerGB16, kRgb8}) {
    for (const Size size : kSizes) {
      void* handle = nullptr;
      const InitInfo info{size.width, size.height, {}};
      ZR_ISP_STATUS status =
          ZR_ISP_CreateHandle(&handle, nullptr, ZR_ISP_TYPE_NOISE_ESTIMATE, &info);
      const std::vector<uint8_t> frame = Frame(source, size);
      std::vector<uint8_t> profile(165632), compact(2304);
      NoiseEstInitParam run{source.type, 0, 0, 0, 1};
      NoiseEstParam param{};
      param.nWidth = size.width;
      param.nHeight = size.height;
      param.enPixelType = source.type;
      param.pSrcBuf = frame.data();
      param.nSrcBufLen = static_cast<uint32_t>(frame.size());
      param.pNoiseProfile = profile.data();
      param.nNoiseProfileSize = static_cast<uint32_t>(profile.size());
      param.pUSBNoiseProfile = compact.data();
      param.nUSBNoiseProfileSize = static_cast<uint32_t>(compact.size());
      const int32_t threads = 3;
      if (status == ZR_ISP_OK)
        status = ZR_ISP_SetValue(handle, "ThreadNum", &threads, sizeof threads);
      if (status == ZR_ISP_OK) {
        status = ZR_ISP_Process(handle, ZR_ISP_PRC_NOISE_ESTIMATE_INIT, &run, sizeof run);
      }
      if (status == ZR_ISP_OK) {
        status = ZR_ISP_Process(handle, ZR_ISP_PRC_NOISE_ESTIMATE, &param, sizeof param);
      }
      // The estimate has to be complete after this one frame, so an unset flag counts as a failure
      // even though the request itself succeeded.
      if (status == ZR_ISP_OK && !param.out_flag) status = ZR_ISP_E_PARAMETER;
      ++g_requests;
      if (status != ZR_ISP_OK) {
        Fail("NoiseEstimate", status);
      } else {
        Sink(profile.data(), profile.size());
        Sink(compact.data(), compact.size());
      }
      // Also reached after a failure, so that a handle which was created is not left open.
      if (handle) ZR_ISP_DestroyHandle(handle);
    }
  }

  for (const Source source : {kRgb8, kBgr8}) {
    const Size size = kSizes[0];
    const std::vector<uint8_t> frame = Frame(source, size);
    // A single pixel in the corner, a region inside the frame, and one that ends exactly at its
    // last column and row: 60 + 9 = 69 and 10 + 9 = 19. The last would not fit the smaller size.
    const ColorRegion regions[] = {{0, 0, 1, 1}, {3, 1, 33, 17}, {60, 10, 9, 9}};
    for (const int32_t method : {0, 1}) {
      // Three bytes for each region, left uninitialised so that memcheck notices any that the
      // request does not write.
      uint8_t colors[3 * std::size(regions)];
      RgbStatisticsParam param{};
      param.nWidth = size.width;
      param.nHeight = size.height;
      param.enPixelType = source.type;
      param.pImageBuf = frame.data();
      param.pRegions = regions;
      param.nRegionNum = std::size(regions);
      param.enMethod = method;
      param.pColors = colors;
      void* handle = nullptr;
      const InitInfo info{size.width, size.height, {}};
      ZR_ISP_STATUS status =
          ZR_ISP_CreateHandle(&handle, nullptr, ZR_ISP_TYPE_RGB_STATISTICS, &info);
      if (status == ZR_ISP_OK) {
        status = ZR_ISP_Process(handle, ZR_ISP_PRC_RGB_STATISTICS, &param, sizeof param);
        ZR_ISP_DestroyHandle(handle);
      }
      ++g_requests;
      if (status != ZR_ISP_OK) Fail("RGBStatistics", status);
      if (status == ZR_ISP_OK) Sink(colors, sizeof colors);
    }
  }
}

// The stages of the configuration file, from a mosaic to a finished picture.
void RunPipeline(const char* configuration) {
  for (const Source source : {kBayerRG8, kBayerBG12}) {
    for (const Size size : kSizes) {
      // Comes before the handle, since both files must match the source and size of the frame that
      // the stages will get.
      SaveFiles(kNoiseProfile | kLensShading, source, size);
      void* handle = nullptr;
      const InitInfo info{size.width, size.height, {}};
      ZR_ISP_STATUS status =
          ZR_ISP_CreateHandle(&handle, configuration, ZR_ISP_TYPE_PIPELINE, &info);
      if (status == ZR_ISP_OK) {
        status = Process(handle, source, size);
        ZR_ISP_DestroyHandle(handle);
      }
      ++g_requests;
      if (status != ZR_ISP_OK) Fail("pipeline", status);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // A wrong call exits with 2, which keeps it apart from the 1 of failed requests.
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s TUNING_FOLDER PIPELINE_CONFIGURATION [MODULE]\n", argv[0]);
    return 2;
  }
  // The folder and the sink have to be set before the loop, as SaveFiles may already send requests
  // and pass on their results.
  g_tuning = argv[1];
  g_sink = open("/dev/null", O_WRONLY);
  const char* only = argc == 4 ? argv[3] : nullptr;
  for (const Module& module : Modules()) {
    // Goes on after a match, because names such as CFA and CLUT have more than one row.
    if (only && std::strcmp(only, module.name) != 0) continue;
    for (const Source source : module.sources) {
      for (const Size size : kSizes) {
        // The files are replaced for every source and size, and must be there before Run creates
        // the handle that reads them.
        SaveFiles(module.files, source, size);
        Run(module, source, size);
        if (!module.everySize) break;
      }
    }
  }
  if (!only || std::strcmp(only, "measurements") == 0) MeasureFrames();
  if (!only || std::strcmp(only, "pipeline") == 0) RunPipeline(argv[2]);
  std::printf("%d requests, %d failed\n", g_requests, g_failures);
  close(g_sink);
  return g_failures == 0 ? 0 : 1;
}
