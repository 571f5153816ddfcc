// The last step of a method that ends with rows of colours: packs them into one row of the output,
// in whatever form the request's data type asks for.

#pragma once

#include "algo/cfa/request.h"
#include "algo/runtime/tier.h"

namespace zrq::cfa {

// Green has the source's sample type. So has Chroma, or it is uint8_t for an output of 8 bits and
// then already at that depth. Every pointer is that of the image's column 0.
ZRQ_DECLARE_TIERED(
    // From a row of green and a row of pairs, red before blue.
    template <class Green, class Chroma>
    void ZrqInterleaveGRb(const Request& request, int y, const Green* green, const Chroma* redBlue,
                          bool blueFirst);

    // From three rows, in the order in which they are to lie in a pixel.
    template <class Green, class Chroma>
    void PackRow(const Request& request, int y, const Chroma* first, const Green* green,
                 const Chroma* third);)

}  // namespace zrq::cfa
