// Mirrors and transposes images of one or three bytes a pixel. The size is the source's, a step may
// be negative, and the images do not overlap.

#pragma once

#include <cstdint>

#include "algo/runtime/plane.h"
#include "algo/runtime/tier.h"

namespace media {

ZRQ_DECLARE_TIERED(template <int kChannels>
                   void Mirror(zrq::Plane<const uint8_t> source, zrq::Plane<uint8_t> destination,
                               int width, int height);
                   template <int kChannels>
                   void Transpose(zrq::Plane<const uint8_t> source, zrq::Plane<uint8_t> destination,
                                  int width, int height);)

}  // namespace media
