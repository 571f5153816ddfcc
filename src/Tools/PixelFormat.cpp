/*
 * One table ties the listed pixel types to their sample depth and to the format the algorithms
 * use. GetPixelType leads from type to format and AlgTypeToPixelType back, and both let
 * DescribeFormat decide whether the format can be used. For image sizes the table says just
 * whether a type is known; the bits per pixel come from the type's own number.
 */
#include "src/Tools/PixelFormat.h"

#include "algo/runtime/image.h"

namespace zrisp {
namespace {

using namespace zrq;
using enum BayerPhase;

// Marks a type that has a size and a depth but no algorithm format. GetPixelType uses it for
// unlisted types too, so both end in the same refusal.
constexpr uint32_t kNoFormat = 0;

struct PixelFormat {
  uint32_t type;
  uint32_t bitDepth;
  uint32_t format;
};

constexpr PixelFormat kPixelFormats[] = {
    {ZR_PIXEL_MONO8, 8, kFormatMono8},
    {ZR_PIXEL_MONO10, 10, kFormatMono10},
    {ZR_PIXEL_MONO12, 12, kFormatMono12},
    {ZR_PIXEL_MONO16, 16, kFormatMono16},
    {ZR_PIXEL_BAYER_GR8, 8, BayerFormat(kFormatBayer8, kGr)},
    {ZR_PIXEL_BAYER_RG8, 8, BayerFormat(kFormatBayer8, kRg)},
    {ZR_PIXEL_BAYER_GB8, 8, BayerFormat(kFormatBayer8, kGb)},
    {ZR_PIXEL_BAYER_BG8, 8, BayerFormat(kFormatBayer8, kBg)},
    {ZR_PIXEL_BAYER_GR10, 10, BayerFormat(kFormatBayer10, kGr)},
    {ZR_PIXEL_BAYER_RG10, 10, BayerFormat(kFormatBayer10, kRg)},
    {ZR_PIXEL_BAYER_GB10, 10, BayerFormat(kFormatBayer10, kGb)},
    {ZR_PIXEL_BAYER_BG10, 10, BayerFormat(kFormatBayer10, kBg)},
    {ZR_PIXEL_BAYER_GR12, 12, BayerFormat(kFormatBayer12, kGr)},
    {ZR_PIXEL_BAYER_RG12, 12, BayerFormat(kFormatBayer12, kRg)},
    {ZR_PIXEL_BAYER_GB12, 12, BayerFormat(kFormatBayer12, kGb)},
    {ZR_PIXEL_BAYER_BG12, 12, BayerFormat(kFormatBayer12, kBg)},
    {ZR_PIXEL_BAYER_GR16, 16, BayerFormat(kFormatBayer16, kGr)},
    {ZR_PIXEL_BAYER_RG16, 16, BayerFormat(kFormatBayer16, kRg)},
    {ZR_PIXEL_BAYER_GB16, 16, BayerFormat(kFormatBayer16, kGb)},
    {ZR_PIXEL_BAYER_BG16, 16, BayerFormat(kFormatBayer16, kBg)},
    {ZR_PIXEL_RGB8, 8, kFormatRgb8},
    {ZR_PIXEL_BGR8, 8, kFormatBgr8},
    {ZR_PIXEL_RGBA8, 8, kFormatRgba8},
    {ZR_PIXEL_BGRA8, 8, kFormatBgra8},
    {ZR_PIXEL_RGB16, 16, kFormatRgb16},
    {ZR_PIXEL_BGR16, 16, kFormatBgr16},
    {ZR_PIXEL_RGBA16, 16, kFormatRgba16},
    {ZR_PIXEL_BGRA16, 16, kFormatBgra16},
    {ZR_PIXEL_MONO10_PACKED, 10, kNoFormat},
    {ZR_PIXEL_BAYER_GR10_PACKED, 10, kNoFormat},
    {ZR_PIXEL_BAYER_RG10_PACKED, 10, kNoFormat},
    {ZR_PIXEL_BAYER_GB10_PACKED, 10, kNoFormat},
    {ZR_PIXEL_BAYER_BG10_PACKED, 10, kNoFormat},
    {ZR_PIXEL_RGB10, 10, kNoFormat},
    {ZR_PIXEL_BGR10, 10, kNoFormat},
    {ZR_PIXEL_MONO12_PACKED, 12, kNoFormat},
    {ZR_PIXEL_BAYER_GR12_PACKED, 12, kNoFormat},
    {ZR_PIXEL_BAYER_RG12_PACKED, 12, kNoFormat},
    {ZR_PIXEL_BAYER_GB12_PACKED, 12, kNoFormat},
    {ZR_PIXEL_BAYER_BG12_PACKED, 12, kNoFormat},
    {ZR_PIXEL_RGB12, 12, kNoFormat},
    {ZR_PIXEL_BGR12, 12, kNoFormat},
    {ZR_PIXEL_YUV422_UYVY, 0, kNoFormat},
    {ZR_PIXEL_YUV422_YUYV, 0, kNoFormat},
};

// The column is a member pointer, so one search serves both directions. The first match wins:
// several rows share kNoFormat, and a search for that value gives the first of them, not null.
const PixelFormat* Find(uint32_t PixelFormat::*column, uint32_t value) {
  for (const PixelFormat& row : kPixelFormats) {
    if (row.*column == value) return &row;
  }
  return nullptr;
}

}  // namespace

uint64_t GetImageBytes(uint32_t nWidth, uint32_t nHeight, uint32_t nBitsPerPixel) {
  uint64_t bits = 0;
  // Two 32-bit factors fit in 64 bits, so the product with the bits is the one that can overflow.
  if (__builtin_mul_overflow(uint64_t{nWidth} * nHeight, nBitsPerPixel, &bits)) return UINT64_MAX;
  // Rounded once for the image, not per row: 3 × 3 pixels of 12 bits are 108 bits and give 13
  // bytes.
  return bits / 8;
}

uint64_t GetPixelSize(uint32_t nWidth, uint32_t nHeight, uint32_t enPixelType) {
  if (!Find(&PixelFormat::type, enPixelType)) return 0;
  return GetImageBytes(nWidth, nHeight, GetBitsPerPixel(enPixelType));
}

uint32_t GetBitDepth(uint32_t enPixelType) {
  const PixelFormat* row = Find(&PixelFormat::type, enPixelType);
  return row ? row->bitDepth : 0;
}

bool HasSampleWords(uint32_t enPixelType) {
  constexpr uint32_t kWordBits = 16;
  // Both tests are needed: four 8-bit samples make 32 bits, a multiple of 16, and fail by depth,
  // while a 12-bit sample packed into a 12-bit pixel fails by the remainder.
  return GetBitDepth(enPixelType) > 8 && GetBitsPerPixel(enPixelType) % kWordBits == 0;
}

ZR_ISP_STATUS GetPixelType(uint32_t enPixelType, uint8_t* pbIsBayer, uint32_t* pnChannels,
                           uint32_t* pnAlgType) {
  const PixelFormat* row = Find(&PixelFormat::type, enPixelType);
  const uint32_t format = row ? row->format : kNoFormat;
  const std::optional<FormatInfo> info = DescribeFormat(format);
  // The optional outputs are filled on failure as well, with no Bayer pattern and one channel.
  // pnAlgType is then left as it was; on success it must not be null.
  if (pbIsBayer) *pbIsBayer = info && info->kind == FormatInfo::Kind::kBayer;
  if (pnChannels) *pnChannels = info ? info->channels : 1;
  if (!info) return ZR_ISP_E_NOT_SUPPORTED;
  *pnAlgType = format;
  return ZR_ISP_OK;
}

std::optional<zrq::FormatInfo> DescribePixelType(uint32_t enPixelType) {
  uint32_t format = 0;
  if (GetPixelType(enPixelType, nullptr, nullptr, &format) != ZR_ISP_OK) return std::nullopt;
  return zrq::DescribeFormat(format);
}

ZR_ISP_STATUS AlgTypeToPixelType(uint32_t nAlgType, uint32_t* penPixelType) {
  if (!penPixelType) return ZR_ISP_E_PARAMETER;
  const PixelFormat* row = Find(&PixelFormat::format, nAlgType);
  const std::optional<FormatInfo> info = DescribeFormat(nAlgType);
  // A row alone is not enough, because a search for kNoFormat finds a packed type; DescribeFormat
  // has to know the format too.
  if (!row || !info || (info->channels > 1 && info->bits > 8)) return ZR_ISP_E_NOT_SUPPORTED;
  *penPixelType = row->type;
  return ZR_ISP_OK;
}

}  // namespace zrisp
