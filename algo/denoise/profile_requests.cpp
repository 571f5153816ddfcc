// The entries that read a profile: parsing it, recording the settings at a gain, and the curve of
// a gain.

#include <algorithm>
#include <array>

#include "algo/denoise/gain_levels.h"
#include "algo/denoise/handle.h"
#include "algo/denoise/profile.h"

namespace zrq::denoise {
namespace {

// A mono or Bayer profile that the caller hands over piece by piece.
class ProfileReader {
 public:
  // Keeps a reference to the request, which must outlive the reader. Open has to succeed before
  // the other methods are used, as they rely on the level count and lengths that it checks.
  explicit ProfileReader(const ZRQISP_DENOISE_PROFILE2CURVE_IN& in) : in_(in) {}

  // Reads and checks the gains and the table lengths.
  ZRQ_STATUS Open() {
    ProfileHeader header{};
    if (!Read(0, &header, 1)) return kErrShortRead;
    // The count sizes the next two reads, whose arrays hold kMaxLevels entries, so it is checked
    // first.
    if (!IsLevelCount(header.nLevels)) return kErrLevels;
    levels_ = header.nLevels;
    if (!Read(kMonoLayout.gains, gains_.data(), levels_) ||
        !Read(kMonoLayout.lengths, lengths_.data(), levels_)) {
      return kErrShortRead;
    }
    if (!AreSearchable(Gains())) return kErrLevels;
    return std::all_of(lengths_.data(), lengths_.data() + levels_, IsTableLength) ? kOk
                                                                                  : kErrTableLength;
  }

  std::span<const float> Gains() const { return std::span(gains_).first(levels_); }
  int Length(int level) const { return lengths_[level]; }

  // The last valid entry stands in for those after it.
  bool ReadTableB(int level, NoiseTable& table) const {
    // Open has made sure that this is at least 1, so entry length - 1 exists. With a length of 5,
    // entries from 5 on repeat entry 4, which lets a short table be interpolated over a longer
    // neighbour's length.
    const int length = Length(level);
    if (!Read(kMonoLayout.tableB + level * ZrqNoiseTableBytes, table.data(), length)) return false;
    std::fill(table.begin() + length, table.end(), table[length - 1]);
    return true;
  }

 private:
  template <class T>
  bool Read(uint32_t offset, T* values, int count) const {
    const auto bytes = static_cast<uint32_t>(count * sizeof(T));
    return in_.pfnRead(in_.nReadContext, offset, values, bytes) == bytes;
  }

  const ZRQISP_DENOISE_PROFILE2CURVE_IN& in_;
  int levels_ = 0;
  std::array<float, kMaxLevels> gains_{};
  std::array<int32_t, kMaxLevels> lengths_{};
};

}  // namespace

ZRQ_STATUS ZrqDenoiseProfileParse(ZrqDenoiseHandle&, const ZRQISP_DENOISE_PROFILE_IN& in,
                                  ZrqNoiseProfileInfo& out) {
  std::optional<ProfileView> view;
  const ZRQ_STATUS status = ZrqNoiseProfileValidate(in.pProfile, in.nProfileLen, {}, &view);
  // A profile that fails a later check still hands over its header, provided that its format has a
  // layout.
  if (view) out.header = view->header;
  return status;
}

// Only the header is read, so only the header need be there.
ZRQ_STATUS ZrqDenoiseProfileView(ZrqDenoiseHandle&, const ZRQISP_DENOISE_PROFILE_IN& in,
                                 ZrqUsbProfileInfo& out) {
  if (!in.pProfile) return kErrNullPointer;
  if (in.nProfileLen < sizeof(UsbProfileHeader)) return kErrTooShort;
  // The header goes out before it is checked, so the caller has it with kErrProfileKind and
  // kErrLevels too.
  out.header = UsbProfileView(in.pProfile).header;
  if (!IsKind(out.header.nKind)) return kErrProfileKind;
  return out.header.nLevels == UsbProfileView::kLevels ? kOk : kErrLevels;
}

ZRQ_STATUS ZrqDenoiseProfileSetGainParams(ZrqDenoiseHandle& handle,
                                          const ZRQISP_DENOISE_PROFILE_IN& in,
                                          ZRQISP_DENOISE_SETGAIN_OUT& out) {
  std::optional<ProfileView> view;
  if (const ZRQ_STATUS status =
          ZrqNoiseProfileValidate(in.pProfile, in.nProfileLen, {.gain = in.fGain}, &view)) {
    return status;
  }
  if (const ZRQ_STATUS status =
          ZrqNoiseProfileFindOrInsertGain(*view, in.fGain, handle.settings.Record(), &out.nLevel)) {
    return status;
  }
  // The view's header is a copy; without this step, a level count changed there would not reach
  // the caller's buffer.
  view->WriteHeaderBack();
  out.pProfile = in.pProfile;
  out.nProfileLen = in.nProfileLen;
  return kOk;
}

ZRQ_STATUS ZrqDenoiseProfileToCurve(ZrqDenoiseHandle&, const ZRQISP_DENOISE_PROFILE2CURVE_IN& in,
                                    ZRQISP_DENOISE_PROFILE2CURVE_OUT& out) {
  if (!in.pfnRead || !out.pCurve) return kErrNullPointer;
  if (!IsGain(in.fGain)) return kErrGain;
  ProfileReader reader(in);
  if (const ZRQ_STATUS status = reader.Open()) return status;

  // For a gain between two levels, place.level is the upper one and place.level - 1 the lower.
  const GainPlace place = PlaceGain(reader.Gains(), in.fGain);
  const bool between = place.kind == GainPlace::Kind::kBetween;
  NoiseTable lower{};
  NoiseTable curve{};
  if (between && !reader.ReadTableB(place.level - 1, lower)) return kErrShortRead;
  if (!reader.ReadTableB(place.level, curve)) return kErrShortRead;
  // The result takes the upper level's length: with 100 valid entries below and 120 above, the
  // curve has 120 points.
  const int length = reader.Length(place.level);
  if (between) InterpolateTable(lower, curve, length, place.weight);
  // Reached only once the reads have succeeded, so a failed read leaves pCurve as it was. The
  // caller's array needs room for `length` points, at most kNoiseBins.
  std::copy_n(curve.begin(), length, out.pCurve);
  out.nPointCount = length;
  return kOk;
}

}  // namespace zrq::denoise
