/*
 * Takes one tile from samples to integer green through steps that share its planes, so their order
 * is fixed.
 */
#include "algo/cfa/amaze/tile.h"

#include "algo/runtime/simd-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zrq::cfa::amaze::HWY_NAMESPACE {

template <class T>
void GreenOfTile(const Tile& tile, const Frame& frame, Plane<const T> source, Plane<T> green) {
  LoadTile(tile, frame, source);
  EstimateDifferences(tile);
  WeighDirections(tile);
  const std::optional<Region> fineTexture = FindFineTexture(tile);
  // Overwrites part of the downWeight that WeighDirections filled, so it must stay between that
  // step and InterpolateGreen.
  if (fineTexture) WeighFineTexture(tile, *fineTexture);
  InterpolateGreen(tile);
  if (fineTexture) RefineFineTexture(tile);
  StoreGreen(tile, green);
}

template void GreenOfTile(const Tile&, const Frame&, Plane<const uint8_t>, Plane<uint8_t>);
template void GreenOfTile(const Tile&, const Frame&, Plane<const uint16_t>, Plane<uint16_t>);

}  // namespace zrq::cfa::amaze::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
