// A typed view of rows of samples, and what is done to planes regardless of their meaning.

#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "algo/runtime/image.h"

namespace zrq {

template <class T>
struct Plane {
  T* Row(ptrdiff_t y) const { return data + y * step; }
  // The plane whose origin is sample (x, y) of this one.
  Plane At(ptrdiff_t x, ptrdiff_t y) const { return {Row(y) + x, step}; }
  operator Plane<const T>() const { return {data, step}; }

  T* data;
  ptrdiff_t step;  // In samples.
};

// A plane that a function only reads. It leaves T to the other arguments, so a Plane<T> converts.
template <class T>
using ConstPlane = std::type_identity_t<Plane<const T>>;

template <class T>
Plane<T> PlaneOf(const ZRQ_IMAGE& image, int index = 0) {
  return {static_cast<T*>(image.plane[index]), image.step[index]};
}

// Mirrors an index into [0, size) about the first and the last one, as often as it takes. The edge
// is not repeated, so the index keeps its parity and a mosaic its phase.
constexpr int Reflect(int index, int size) {
  if (index >= 0 && index < size) return index;
  if (size == 1) return 0;
  const int period = 2 * (size - 1);
  const int folded = (index < 0 ? -index : index) % period;
  return folded < size ? folded : period - folded;
}

// Fills the columns on either side of a row.
template <class T>
void MirrorColumns(T* row, int width, int border) {
  for (int i = 1; i <= border; ++i) {
    row[-i] = row[Reflect(-i, width)];
    row[width - 1 + i] = row[Reflect(width - 1 + i, width)];
  }
}

inline bool Overlap(const void* a, uint64_t aBytes, const void* b, uint64_t bBytes) {
  const auto aBegin = reinterpret_cast<uintptr_t>(a);
  const auto bBegin = reinterpret_cast<uintptr_t>(b);
  return aBegin < bBegin + bBytes && bBegin < aBegin + aBytes;
}

// A plane may be copied onto itself.
template <class T>
void ZrqCopyRows(ConstPlane<T> source, Plane<T> destination, int width, int rows) {
  if (width <= 0 || (source.data == destination.data && source.step == destination.step)) return;
  for (int y = 0; y < rows; ++y) std::memmove(destination.Row(y), source.Row(y), width * sizeof(T));
}

inline constexpr auto ZrqCopyRowsU8 = &ZrqCopyRows<uint8_t>;
inline constexpr auto ZrqCopyRowsU16 = &ZrqCopyRows<uint16_t>;
// The C library already copies with the widest moves that the processor has.
inline constexpr auto ZrqCopyPlane8 = ZrqCopyRowsU8;

// The width counts pixels of three bytes.
inline void ZrqCopyPlaneRgb8(Plane<const uint8_t> source, Plane<uint8_t> destination, int width,
                             int rows) {
  ZrqCopyPlane8(source, destination, 3 * width, rows);
}

}  // namespace zrq
