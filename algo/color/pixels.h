// A run of pixels on its way through the stages of a correction, small enough for the first cache.

#pragma once

#include <cstdint>

#include "algo/runtime/interleave.h"

namespace zrq::color {

// A stage changes the pixels in place. It may run past `count` to the end of a vector, so it needs
// no tail.
template <class T>
struct Pixels {
  static constexpr int kCapacity = sizeof(T) == 1 ? 1024 : 256;

  T* Red() { return channel[blueFirst ? 2 : 0]; }
  T* Green() { return channel[1]; }
  T* Blue() { return channel[blueFirst ? 0 : 2]; }

  template <class Sample = T>
  Planes<Sample> AsPlanes() {
    return {{channel[0], channel[1], channel[2]}, kCapacity};
  }

  alignas(64) T channel[3][kCapacity] = {};  // In the order of the image.
  int count = kCapacity;
  bool blueFirst = false;
};

}  // namespace zrq::color
