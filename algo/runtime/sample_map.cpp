/*
 * Maps a run of samples through a table: bytes by vector shuffles and then one by one, 16-bit
 * samples by plain lookups.
 */
#include "algo/runtime/sample_map-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::HWY_NAMESPACE {

template <class T>
void MapSamples(const SampleMap<T>& map, const T* in, T* out, size_t count) {
  size_t i = 0;
  if constexpr (sizeof(T) == 1) {
#if HWY_TARGET != HWY_SCALAR
    const hn::ScalableTag<T> d;
    // Stops at the last full vector. One that stepped back to `count` would map some samples twice
    // when `out` is `in`.
    for (; i + simd::kLanes<T> <= count; i += simd::kLanes<T>) {
      hn::StoreU(simd::LookUp(map, hn::LoadU(d, in + i)), d, out + i);
    }
#endif
    for (; i < count; ++i) out[i] = map.entries[in[i]];
  } else {
    const auto [table, last, shift] = map;
    for (; i < count; ++i) out[i] = static_cast<T>(table[std::min<int>(in[i], last)] >> shift);
  }
}

template void MapSamples(const SampleMap<uint8_t>&, const uint8_t*, uint8_t*, size_t);
template void MapSamples(const SampleMap<uint16_t>&, const uint16_t*, uint16_t*, size_t);

}  // namespace zrq::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
