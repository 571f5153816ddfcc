/*
 * Plugs the method's two row steps into the shared interpolator, which owns the rows and calls
 * Green ahead of Chroma. Steps adds only the tier's function and the tie rule. The two drivers
 * differ in that rule and in the border painted afterwards.
 */
#include "algo/cfa/hamilton_adams/hamilton_adams.h"

#include "algo/cfa/hamilton_adams/steps.h"
#include "algo/cfa/interpolator.h"
#include "algo/cfa/nearest.h"

namespace zrq::cfa {
namespace hamilton_adams {
namespace {

template <class T>
struct Steps {
  using Sample = T;
  // Samples above their depth reach both steps unclamped, so the steps limit their estimates
  // themselves.
  static constexpr bool kLimitsSamples = false;

  static RowInfo InfoOf(const Request& request, int y) {
    return {request.sites(), y, request.width, request.data.bits};
  }

  void Green(const Request& request, Window<T, 2> mosaic, int y, T* green) const {
    const auto greenRow = ZRQ_TIERED(GreenRow<T>)[request.tier];
    greenRow(mosaic, InfoOf(request, y), tie, green);
  }

  ColorRows<const T> Chroma(const Request& request, Window<T, 1> mosaic, Window<T, 1> green, int y,
                            ColorRows<T> room) const {
    const auto chromaRow = ZRQ_TIERED(ChromaRow<T>)[request.tier];
    chromaRow(mosaic, green, InfoOf(request, y), room);
    return {room.red, room.green, room.blue};
  }

  // For estimates of 7 and 9 in quarters of a green, kExact averages to 8 and gives 2;
  // kHalvedFirst averages 6 and 8 to 7 and gives 1.
  Tie tie;
};

}  // namespace
}  // namespace hamilton_adams

using hamilton_adams::Steps;
using hamilton_adams::Tie;

template <class T>
void HamiltonAdams(const Request& request) {
  Interpolate(request, Steps<T>{Tie::kExact});
}

template <class T, class Pixel>
void HamiltonAdamsInFrame(const Request& request) {
  // The border is painted after its row is packed, so it replaces interpolated pixels.
  Interpolate(request, Steps<T>{Tie::kHalvedFirst},
              ZRQ_TIERED(ZrqCfaFillBorder<T, Pixel>)[request.tier]);
}

template void HamiltonAdams<uint8_t>(const Request&);
template void HamiltonAdams<uint16_t>(const Request&);
template void HamiltonAdamsInFrame<uint8_t, Rgb8>(const Request&);
template void HamiltonAdamsInFrame<uint8_t, Rgba8>(const Request&);
template void HamiltonAdamsInFrame<uint16_t, Rgb8>(const Request&);
template void HamiltonAdamsInFrame<uint16_t, Rgba8>(const Request&);

}  // namespace zrq::cfa
