// Noise profiles, noise and gamma curves, colour and tone tables and gain maps, each cut or spoilt
// and given to a module that reads it.

#include "tests/fuzz/fuzz.h"
#include "tests/whole/client.h"

namespace zrisp::test {

size_t Fuzz(Choices& choices, int32_t threads) {
  constexpr uint32_t kReaders[] = {ZR_ISP_TYPE_SPATIAL_DENOISE,
                                   ZR_ISP_TYPE_NOISE_PROFILE_TRANS,
                                   ZR_ISP_TYPE_DDS,
                                   ZR_ISP_TYPE_GAMMA,
                                   ZR_ISP_TYPE_CCM,
                                   ZR_ISP_TYPE_CLUT,
                                   ZR_ISP_TYPE_LUT,
                                   ZR_ISP_TYPE_LSC};
  Client client(choices.OneOf(kReaders), choices);
  client.WriteTuningFiles();
  if (const ZR_ISP_STATUS status = client.Create()) return status;
  client.SetThreadNum(threads);
  // The second request finds the file loaded, and perhaps changed by the first.
  for (int request = 0; request < 2; ++request) {
    client.SwitchEverythingOn();
    client.Work();
  }
  return client.digest();
}

}  // namespace zrisp::test
