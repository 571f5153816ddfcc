/*
 * Builds rows of a padded image from an unpadded one. Rows above or below the image are taken from
 * their mirror rows, and PadRow extends each sideways. The whole-plane form is the strip form run
 * over every padded row.
 */
#include "algo/cfa/padding.h"

#include "algo/runtime/simd-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::cfa::HWY_NAMESPACE {

template <class T>
void ZrqCfaPadStrip(ConstPlane<T> image, PaddedSize size, int begin, int end, Plane<T> strip,
                    int limit) {
  for (int y = begin; y < end; ++y) {
    zrq::HWY_NAMESPACE::PadRow(image.Row(Reflect(y, size.height)), strip.Row(y - begin), size.width,
                               size.border, limit);
  }
}

template <class T>
void ZrqCfaPad(ConstPlane<T> image, PaddedSize size, Plane<T> padded) {
  // Row `begin` lands in the strip's row 0, so the target starts `border` rows up. For height 8
  // and border 4, rows -4 to 11 keep their own indices.
  ZrqCfaPadStrip(image, size, -size.border, size.height + size.border, padded.At(0, -size.border),
                 kNoLimit);
}

template void ZrqCfaPadStrip(ConstPlane<uint8_t>, PaddedSize, int, int, Plane<uint8_t>, int);
template void ZrqCfaPadStrip(ConstPlane<uint16_t>, PaddedSize, int, int, Plane<uint16_t>, int);
template void ZrqCfaPad(ConstPlane<uint8_t>, PaddedSize, Plane<uint8_t>);
template void ZrqCfaPad(ConstPlane<uint16_t>, PaddedSize, Plane<uint16_t>);

}  // namespace zrq::cfa::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
