// The last step on a tile: its green as integers. They are truncated, so at 10, 14 and 16 bits even
// a green sample can come back one lower.

#include <algorithm>

#include "algo/cfa/amaze/sites-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::cfa::amaze::HWY_NAMESPACE {

template <class T>
void StoreGreen(const Tile& tile, Plane<T> green) {
  const Region kept = tile.coverage.kept;
  const int width = kept.right - kept.left;
  // In whole blocks, AVX2 rounds the product to single precision first.
  constexpr int kBlockColumns = 32;
  const int blocksEnd = kIsAvx2 ? width / kBlockColumns * kBlockColumns : 0;
  const int max = tile.max;

  for (int y = kept.top; y < kept.bottom; ++y) {
    const int first = y * kPitch + kept.left / 2;
    const float* own = tile.planes->mosaic.green.entries + first;
    const float* estimated = tile.planes->green.entries + first;
    const bool greenFirst = tile.sites.GreenColumn(y) == 0;
    const float* even = greenFirst ? own : estimated;
    const float* odd = greenFirst ? estimated : own;
    float row[kTileStep];
    for (int i = 0; i < kTileStep / 2; ++i) {
      row[2 * i] = even[i];
      row[2 * i + 1] = odd[i];
    }

    T* to = green.Row(tile.top + y - kept.top) + tile.left;
    const auto store = [=, &row](int x, auto scale) HWY_ATTR {
      to[x] = static_cast<T>(std::min(std::max(static_cast<int>(row[x] * scale), 0), max));
    };
    for (int x = 0; x < blocksEnd; ++x) store(x, static_cast<float>(max));
    for (int x = blocksEnd; x < width; ++x) store(x, static_cast<double>(max));
  }
}

template void StoreGreen(const Tile&, Plane<uint8_t>);
template void StoreGreen(const Tile&, Plane<uint16_t>);

}  // namespace zrq::cfa::amaze::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
