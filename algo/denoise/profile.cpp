/*
 * Checks profiles in a caller's buffer and gives access to their sections. ZrqNoiseProfileValidate
 * reads the format from the header, picks the layout for it and opens a view, then checks the
 * header, the length, the gains and the table lengths. A view works on a copy of the header, which
 * changes the buffer only when it is written back.
 */
#include "algo/denoise/profile.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace zrq::denoise {
namespace {

static_assert(kMonoLayout.size == 42240 && kRgbLayout.size == 165632);

// A number, not a pointer: the buffer may end before the section.
uint64_t AddressOf(const void* profile, uint32_t offset) {
  return uint64_t{reinterpret_cast<uintptr_t>(profile)} + offset;
}

// Keeps later indexing inside the sections: channels stay within the layout's room and levels
// within 1 to kMaxLevels, so there is at least one gain to compare with.
ZRQ_STATUS CheckHeader(const ProfileHeader& header, const ProfileLayout& layout) {
  if (!IsKind(header.nKind)) return kErrProfileKind;
  if (header.nChannels < 1 || header.nChannels > layout.channels) return kErrChannels;
  return IsLevelCount(header.nLevels) ? kOk : kErrLevels;
}

ZRQ_STATUS CheckGains(const ProfileView& view, float wanted) {
  const std::array gains = view.Gains();
  if (!AreSearchable(std::span(gains).first(view.header.nLevels))) return kErrLevels;
  // A single level says nothing about any other gain.
  return view.header.nLevels > 1 || std::abs(gains[0] - wanted) <= FLT_EPSILON ? kOk : kErrGain;
}

ZRQ_STATUS CheckLengths(const ProfileView& view) {
  for (int channel = 0; channel < view.header.nChannels; ++channel) {
    for (int level = 0; level < view.header.nLevels; ++level) {
      if (!IsTableLength(view.Length(channel, level).Load())) return kErrTableLength;
    }
  }
  return kOk;
}

}  // namespace

const ProfileLayout* ZrqNoiseProfileLayout(uint32_t format) {
  if (IsRgb(format)) return &kRgbLayout;
  const std::optional<FormatInfo> info = DescribeFormat(format);
  return info && info->channels == 1 && IsProfileDepth(info->bits) ? &kMonoLayout : nullptr;
}

// Ten-bit Bayer with `moreBits` of 2 gives 12-bit Bayer of the same phase, while 12 + 2 matches no
// row and gives nothing. DescribeFormat must know the format, since its result is dereferenced
// directly.
std::optional<uint32_t> ZrqProfileFormatAtDepth(uint32_t format, int moreBits) {
  constexpr struct {
    int bits;
    ZRQ_IMAGE_FORMAT mono, bayer;
  } kDepths[] = {{8, kFormatMono8, kFormatBayer8},
                 {10, kFormatMono10, kFormatBayer10},
                 {12, kFormatMono12, kFormatBayer12},
                 {16, kFormatMono16, kFormatBayer16}};
  const FormatInfo info = *DescribeFormat(format);
  for (const auto& [bits, mono, bayer] : kDepths) {
    if (bits != info.bits + moreBits) continue;
    return info.kind == FormatInfo::Kind::kBayer ? BayerFormat(bayer, info.phase) : uint32_t{mono};
  }
  return std::nullopt;
}

ProfileView::ProfileView(void* profile, const ProfileLayout& layout)
    : header(LoadUnaligned<ProfileHeader>(profile)),
      bytes_(static_cast<std::byte*>(profile)),
      layout_(&layout) {
  // The buffer may have been filled at another address, so the copy gets addresses that fit where
  // it lies now.
  header.pGains = AddressOf(profile, layout.gains);
  header.pValues = AddressOf(profile, layout.values);
  header.pGainParams = AddressOf(profile, layout.records);
  header.pTableLens = AddressOf(profile, layout.lengths);
  header.pTableA = AddressOf(profile, layout.tableA);
  header.pTableB = AddressOf(profile, layout.tableB);
}

UsbProfileView::UsbProfileView(void* profile)
    : header(LoadUnaligned<UsbProfileHeader>(profile)), bytes_(static_cast<std::byte*>(profile)) {
  header.pGains = AddressOf(profile, kGains);
  header.pTableLow = AddressOf(profile, kTables);
  header.pTableHigh = AddressOf(profile, kTables + ZrqNoiseTableBytes);
}

// Finiteness comes first because every ordering test on a NaN is false, which would mislead the
// sort test. Equal neighbours pass: 1, 2, 2 is searchable, 1, 4, 2 is not.
bool AreSearchable(std::span<const float> gains) {
  return std::all_of(gains.begin(), gains.end(), [](float gain) { return std::isfinite(gain); }) &&
         std::is_sorted(gains.begin(), gains.end());
}

// The order of the checks decides the code of a file with several faults.
ZRQ_STATUS ZrqNoiseProfileValidate(void* profile, uint32_t length, const ProfileUse& use,
                                   std::optional<ProfileView>* view) {
  if (!profile) return kErrNullPointer;
  // For an image, a header alone is too short whatever it says.
  if (length < sizeof(ProfileHeader) + (use.imageFormat ? 1 : 0)) return kErrTooShort;
  const uint32_t format = LoadUnaligned<ProfileHeader>(profile).enFormat;
  if (use.imageFormat && format != *use.imageFormat) return kErrProfileFormat;
  const ProfileLayout* layout = ZrqNoiseProfileLayout(format);
  if (!layout) return kErrImageFormat;

  const ProfileView& opened = view->emplace(profile, *layout);
  // Needs only the header, so it comes before the full length: a bad level count in a truncated
  // buffer gives kErrLevels, not kErrTooShort.
  if (const ZRQ_STATUS status = CheckHeader(opened.header, *layout)) return status;
  if (length < layout->size) return kErrTooShort;
  // Reads the gain section, hence after the length check. Without a wanted gain, the order of the
  // gains is not checked.
  if (const ZRQ_STATUS status = use.gain ? CheckGains(opened, *use.gain) : kOk) return status;
  if (const ZRQ_STATUS status = CheckLengths(opened)) return status;
  return !use.gain || IsGain(*use.gain) ? kOk : kErrGain;
}

}  // namespace zrq::denoise
