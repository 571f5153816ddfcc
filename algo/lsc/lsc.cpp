// The life of an instance: its geometry, its memory, its keys and its one request.

#include "algo/lsc/lsc.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <optional>

#include "algo/lsc/instance.h"
#include "algo/runtime/mem_tab.h"

namespace zrq::lsc {
namespace {

constexpr uint32_t kMinSide = 16;
constexpr uint32_t kMinSections = 10;

// The grids follow the state, and the reserve follows the grids.
constexpr uint32_t kStateBytes = 108;
// GetMemSize adds the reserve to its answer, but Create accepts a buffer without it.
constexpr uint32_t kReserveBytes = 256;
// Create builds the Instance at the start of the buffer and puts the grids kStateBytes further on,
// so a larger Instance would run into them.
static_assert(sizeof(Instance) <= kStateBytes);

// A grid's side counts both places of a quad, and so does its border of one cell at either end.
constexpr uint32_t kGridBorder = 4;

std::optional<FormatInfo> MonoOrBayer(uint32_t format) {
  const std::optional<FormatInfo> info = DescribeFormat(format);
  return info && info->channels == 1 ? info : std::nullopt;
}

// Rounding the block down can yield more sections than wished: 100 pixels in 30 sections give
// blocks of one quad, hence 50 sections and a side of 104. `sections` must not be 0.
uint32_t GridSide(uint32_t pixels, uint32_t sections) {
  const uint32_t blockQuads = std::max(pixels / 2 / sections, 1u);
  return pixels / (2 * blockQuads) * 2 + kGridBorder;
}

// The grid's width and height for the wished sections.
std::array<uint32_t, 2> ChooseGrid(const QEL_LSC_PARAM& param) {
  // The upper bound is at least 8, because GetMemSize refuses small images before it comes here;
  // std::clamp needs a bound no lower than 1.
  uint32_t across = std::clamp(param.nSecNumW & UINT16_MAX, 1u, param.nWidth / 2);
  uint32_t down = std::clamp(param.nSecNumH & UINT16_MAX, 1u, param.nHeight / 2);
  if (across * down < kMinSections && down > across) {
    // Raises the larger count until the product reaches the minimum: 1 × 3 becomes 1 × 11. That
    // may exceed half the image's side, but GridSide keeps blocks at one quad or more.
    down = kMinSections / across + 1;
  } else if (across * down < kMinSections) {
    across = kMinSections / down + 1;
  }
  return {GridSide(param.nWidth, across), GridSide(param.nHeight, down)};
}

uint64_t GridBytes(uint64_t width, uint64_t height) { return width * height * sizeof(uint16_t); }

// The inverse of GridSide: 1000 pixels and a side of 18 give 9 cells, 7 of them inside the image,
// with blocks of 142. They cover 994 pixels, and the 6 left over give an offset of 4. The lower
// limit on the divisor matters for correction instances, whose section counts GetMemSize leaves as
// they came.
Axis AxisOf(uint32_t pixels, uint32_t gridSide) {
  const int size = static_cast<uint16_t>(pixels);
  const int cells = static_cast<uint16_t>(gridSide) / 2;
  const int block = 2 * (size / std::max(2 * (cells - 2), 1));
  return {size, cells, block, 2 * ((size - (cells - 2) * block + 2) / 4)};
}

// Two limits and two defaults depend on the instance.
auto KeysOf(const Instance& instance) {
  const uint32_t maxSample = instance.format.Max();
  // An instance created without grids gets 0 as the highest mode, so no key can switch it to
  // calibration. One with grids may change between both modes.
  const uint32_t createdMode = instance.grids ? kModeCalibration : kModeCorrection;
  return std::to_array<Key<Settings>>({
      {kKeyMethod, 1, 0, kMethodTargetGray, kMethodCentre, &Settings::method},
      {kKeyTargetGray, 1, 0, maxSample, 128, &Settings::targetGray},
      {kKeyPadCoef, 1, 1, 5, 2, &Settings::padCoef},
      {kKeyUnused, 1, 1, 16, 1, &Settings::unused},
      {kKeyMode, 1, 0, createdMode, createdMode, &Settings::mode},
      {kKeyIntegerBits, 1, 1, 8, instance.format.bits == 8 ? 7u : 3u, &Settings::integerBits},
  });
}

template <class T>
void Run(const Instance& instance, const QEL_LSC_IN& in, void* destination) {
  const T* source = static_cast<const T*>(in.source);
  // Calibration fills the gain map first, so that the correction below can apply the new gains to
  // the same image within one request.
  if (instance.settings.mode == kModeCalibration) Calibrate(instance, source, in.gainMap);
  if (!destination) return;
  const auto correct = ZRQ_TIERED(Correct<T>)[CurrentTier()];
  correct(instance, source, in.gainMap, static_cast<T*>(destination));
}

}  // namespace

ZRQ_STATUS QEL_LSC_GetMemSize(QEL_LSC_PARAM* param, QEL_LSC_MEM_INFO* info) {
  if (!param || !info) return kErrNullPointer;
  const auto [shorter, longer] = std::minmax(param->nWidth, param->nHeight);
  if (shorter < kMinSide || longer > UINT16_MAX) return kErrImageSize;
  if (!MonoOrBayer(param->format)) return kErrImageFormat;
  if (param->mode > kModeCalibration) return kErrRange;

  uint64_t size = kStateBytes + kReserveBytes;
  if (param->mode == kModeCalibration) {
    const auto [width, height] = ChooseGrid(*param);
    size += GridBytes(width, height);
    // AxisOf keeps only 16 bits of a side. The widest image cut into single quads would have a
    // side of 65538, which must be refused here.
    if (std::max(width, height) > UINT16_MAX || size > UINT32_MAX) return kErrImageSize;
    // Written only after every check has passed, so a failed query leaves the wishes intact. Set
    // them anew before another query: at 1000 pixels, 10 sections become 24, and asking again with
    // 24 would give 54.
    param->nSecNumW = width;
    param->nSecNumH = height;
  }
  *info = {nullptr, static_cast<uint32_t>(size), kMemAlignment};
  return kOk;
}

ZRQ_STATUS QEL_LSC_Create(const QEL_LSC_PARAM* param, const QEL_LSC_MEM_INFO* info, void** handle) {
  if (!param || !info || !info->buffer || !handle) return kErrNullPointer;
  const bool calibrates = param->mode == kModeCalibration;
  const uint64_t gridBytes = calibrates ? GridBytes(param->nSecNumW, param->nSecNumH) : 0;
  if (info->size < kStateBytes + gridBytes) return kErrMemLimit;
  // Clears all the bytes the caller declared, not just those needed, and does so before the format
  // is checked, so a refused format still costs the buffer its contents.
  std::memset(info->buffer, 0, info->size);
  const std::optional<FormatInfo> format = MonoOrBayer(param->format);
  if (!format) return kErrCreateParam;

  auto* grids = reinterpret_cast<uint16_t*>(static_cast<std::byte*>(info->buffer) + kStateBytes);
  auto* instance = new (info->buffer) Instance{.across = AxisOf(param->nWidth, param->nSecNumW),
                                               .down = AxisOf(param->nHeight, param->nSecNumH),
                                               .format = *format,
                                               .grids = calibrates ? grids : nullptr};
  // KeysOf reads the format and the grids, so the instance must be built first. The store only
  // views the table, a temporary that lasts until the end of this statement; don't keep the store
  // in a variable.
  KeyStore<Settings>(KeysOf(*instance), instance->settings, 1).SetDefaults();
  *handle = instance;
  return kOk;
}

ZRQ_STATUS QEL_LSC_SetConfig(void* handle, uint32_t type, const ZRQ_KEY_PARAM* item,
                             uint32_t size) {
  if (!handle || !item) return kErrNullPointer;
  if (type != kConfigKey) return kErrConfigType;
  if (size != sizeof *item) return kErrBlockSize;
  // This key is accepted and changes nothing, though the handle, type and size must still be
  // right.
  if (item->KeyIndex == kKeyNothing) return kOk;
  Instance& instance = *static_cast<Instance*>(handle);
  return KeyStore<Settings>(KeysOf(instance), instance.settings, 1).Set({item, 1});
}

ZRQ_STATUS QEL_LSC_Process(void* handle, const QEL_LSC_IN* in, const QEL_LSC_OUT* out) {
  if (!handle || !in || !out) return kErrNullPointer;
  const Instance& instance = *static_cast<Instance*>(handle);
  // The mode is the current setting, not the one at creation. This test precedes the other null
  // checks, so a correction without a destination reports kErrFailed.
  if (!out->destination && instance.settings.mode == kModeCorrection) return kErrFailed;
  if (!in->gainMap || !in->source) return kErrNullPointer;
  (instance.format.bits == 8 ? Run<uint8_t> : Run<uint16_t>)(instance, *in, out->destination);
  return kOk;
}

}  // namespace zrq::lsc
