// Profiles in a caller's buffer. Every access goes through a view, which finds the sections from
// the format alone and needs no alignment.

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

#include "algo/denoise/denoise.h"
#include "algo/runtime/unaligned.h"

namespace zrq::denoise {

// A value that lies at any address.
template <class T>
class Stored {
 public:
  explicit Stored(std::byte* at) : at_(at) {}

  T Load() const { return LoadUnaligned<T>(at_); }
  void Store(const T& value) const { std::memcpy(at_, &value, sizeof value); }
  template <class Change>
  void Update(const Change& change) const {
    T value = Load();
    change(value);
    Store(value);
  }

 private:
  std::byte* at_;
};

// Where the sections begin. Each has room for kMaxLevels, channel after channel.
struct ProfileLayout {
  constexpr explicit ProfileLayout(int channelRoom) : channels(channelRoom) {}

  int channels;
  uint32_t rows = channels * kMaxLevels;
  uint32_t gains = Round128(sizeof(ProfileHeader));
  uint32_t values = gains + Round128(kMaxLevels * sizeof(float));
  uint32_t records = values + Round128(rows * sizeof(int32_t));
  uint32_t lengths = records + Round128(kMaxLevels * sizeof(ZrqDenoiseGainParams));
  uint32_t tableA = lengths + Round128(rows * sizeof(int32_t));
  uint32_t tableB = tableA + rows * ZrqNoiseTableBytes;
  uint32_t size = tableB + rows * ZrqNoiseTableBytes;
};

inline constexpr ProfileLayout kMonoLayout(1);  // Bayer too.
inline constexpr ProfileLayout kRgbLayout(kMaxChannels);

constexpr bool IsRgb(uint32_t format) {
  return format == kFormatRgb8Planar || format == kFormatRgb8;
}

constexpr bool IsProfileDepth(int bits) {
  return bits == 8 || bits == 10 || bits == 12 || bits == 16;
}

// Null for a format that has no profile.
const ProfileLayout* ZrqNoiseProfileLayout(uint32_t format);

// The mono or Bayer format with `moreBits` more than this one, if that has a profile.
std::optional<uint32_t> ZrqProfileFormatAtDepth(uint32_t format, int moreBits);

class ProfileView {
 public:
  ProfileView(void* profile, const ProfileLayout& layout);

  Stored<float> Gain(int level) const { return At<float>(layout_->gains, 0, level); }
  Stored<ZrqDenoiseGainParams> Record(int level) const {
    return At<ZrqDenoiseGainParams>(layout_->records, 0, level);
  }
  Stored<int32_t> Value(int channel, int level) const {
    return At<int32_t>(layout_->values, channel, level);
  }
  // How many entries of the two tables are valid.
  Stored<int32_t> Length(int channel, int level) const {
    return At<int32_t>(layout_->lengths, channel, level);
  }
  // The bins that estimation has filled: entry b is b or 0.
  Stored<NoiseTable> TableA(int channel, int level) const {
    return At<NoiseTable>(layout_->tableA, channel, level);
  }
  Stored<NoiseTable> TableB(int channel, int level) const {
    return At<NoiseTable>(layout_->tableB, channel, level);
  }

  // All of the section, of which the header's nLevels count.
  std::array<float, kMaxLevels> Gains() const {
    return At<std::array<float, kMaxLevels>>(layout_->gains, 0, 0).Load();
  }

  const ProfileLayout& layout() const { return *layout_; }
  void Clear(uint32_t begin, uint32_t end) const { std::memset(bytes_ + begin, 0, end - begin); }
  Stored<ProfileHeader> StoredHeader() const { return Stored<ProfileHeader>(bytes_); }
  void WriteHeaderBack() const { StoredHeader().Store(header); }

  // A working copy, with the addresses of this buffer.
  ProfileHeader header;

 private:
  template <class T>
  Stored<T> At(uint32_t section, int channel, int level) const {
    return Stored<T>(bytes_ + section + (channel * kMaxLevels + level) * sizeof(T));
  }

  std::byte* bytes_;
  const ProfileLayout* layout_;
};

// The same for a compact profile.
class UsbProfileView {
 public:
  static constexpr int kLevels = 2;
  static constexpr uint32_t kGains = 0x80;
  static constexpr uint32_t kTables = 0x100;
  static constexpr uint32_t kSize = kTables + kLevels * ZrqNoiseTableBytes;

  explicit UsbProfileView(void* profile);

  Stored<float> Gain(int level) const {
    return Stored<float>(bytes_ + kGains + level * sizeof(float));
  }
  Stored<NoiseTable> Table(int level) const {
    return Stored<NoiseTable>(bytes_ + kTables + level * sizeof(NoiseTable));
  }

  void ClearGains() const { std::memset(bytes_ + kGains, 0, kTables - kGains); }
  Stored<UsbProfileHeader> StoredHeader() const { return Stored<UsbProfileHeader>(bytes_); }
  void WriteHeaderBack() const { StoredHeader().Store(header); }

  UsbProfileHeader header;

 private:
  std::byte* bytes_;
};

// Marks either header as that of a finished profile.
template <class Header>
void Stamp(Header& header, int levels) {
  header.nTag = kProfileTag;
  header.nKind = kKindTables;
  header.nLevels = levels;
}

constexpr bool IsKind(int32_t kind) { return kind >= kKindTables && kind <= kKindEmpty; }
constexpr bool IsLevelCount(int32_t levels) { return levels >= 1 && levels <= kMaxLevels; }
constexpr bool IsTableLength(int32_t length) { return length >= 1 && length <= kNoiseBins; }
// False also for what is not a number.
constexpr bool IsGain(float gain) { return gain >= 0; }

// Whether a level can be searched among these gains: all are finite, and none is below the last.
bool AreSearchable(std::span<const float> gains);

// What a reader wants of a profile, beyond its being whole.
struct ProfileUse {
  std::optional<uint32_t> imageFormat;
  std::optional<float> gain;
};

// *view is set as soon as the layout is known. After a failure only its header may be used.
ZRQ_STATUS ZrqNoiseProfileValidate(void* profile, uint32_t length, const ProfileUse& use,
                                   std::optional<ProfileView>* view);

}  // namespace zrq::denoise
