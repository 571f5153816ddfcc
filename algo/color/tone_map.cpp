/*
 * Maps a run of samples through a tone table, or passes them on when the table is null. Bytes go a
 * vector at a time through the XOR steps of the map, and those left over through the table itself,
 * with the same result. Samples of 16 bits are clamped and looked up one by one.
 */
#include "algo/color/tone_map.h"

#include <algorithm>
#include <cstring>

#include "algo/color/lanes-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::color::HWY_NAMESPACE {
namespace {

using ByteMap = ToneMap<uint8_t>;

#if HWY_TARGET != HWY_SCALAR
// An index turns negative after its own row, and from then on the shuffles give 0.
HWY_INLINE Bytes LookUp(const uint8_t* steps, Bytes samples) {
  // Sample 200 gives index 72 in the upper half. Rows 0 to 4 each yield their column 8, whose XOR
  // is the entry for 200; at row 5 the index is -8 and adds nothing.
  Bytes index = hn::And(samples, hn::Set(kBytes, ByteMap::kHalf - 1));
  const auto isLower = index == samples;
  Bytes lower = hn::Zero(kBytes);
  Bytes upper = hn::Zero(kBytes);
  for (int row = 0; row < ByteMap::kHalf; row += ByteMap::kRow) {
    lower ^= hn::TableLookupBytesOr0(hn::LoadDup128(kBytes, steps + row), index);
    upper ^= hn::TableLookupBytesOr0(hn::LoadDup128(kBytes, steps + ByteMap::kHalf + row), index);
    index -= hn::Set(kBytes, ByteMap::kRow);
  }
  return hn::IfThenElse(isLower, lower, upper);
}
#endif

void Map(const ByteMap& map, const uint8_t* source, uint8_t* destination, size_t count) {
  const uint16_t* table = map.table;
  if (!table) {
    if (destination != source) std::memmove(destination, source, count);
    return;
  }
  size_t i = 0;
#if HWY_TARGET != HWY_SCALAR
  for (; i + simd::kLanes<uint8_t> <= count; i += simd::kLanes<uint8_t>) {
    // The whole vector is loaded before the store, so mapping in place works.
    hn::StoreU(LookUp(map.steps, hn::LoadU(kBytes, source + i)), kBytes, destination + i);
  }
#endif
  for (; i < count; ++i) destination[i] = static_cast<uint8_t>(table[source[i]]);
}

void Map(const ToneMap<uint16_t>& map, const uint16_t* source, uint16_t* destination,
         size_t count) {
  const uint16_t* table = map.table;
  const auto max = static_cast<uint16_t>(map.max);
  for (size_t i = 0; i < count; ++i) {
    // The clamp keeps the index inside the table, and it holds without a table too: with a max of
    // 4095, 5000 becomes 4095 either way.
    const uint16_t sample = std::min(source[i], max);
    destination[i] = table ? table[sample] : sample;
  }
}

}  // namespace

template <class T>
void ZrqColorGammaRun(const ToneMap<T>& map, const T* source, T* destination, size_t count) {
  Map(map, source, destination, count);
}

template void ZrqColorGammaRun(const ToneMap<uint8_t>&, const uint8_t*, uint8_t*, size_t);
template void ZrqColorGammaRun(const ToneMap<uint16_t>&, const uint16_t*, uint16_t*, size_t);

}  // namespace zrq::color::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
