// Any sequence of values and requests on a handle of any ISP type.

#include "tests/fuzz/fuzz.h"
#include "tests/whole/client.h"

namespace zrisp::test {

size_t Fuzz(Choices& choices, int32_t threads) {
  constexpr int kMostSteps = 24;
  Client client(AllIspTypes()[choices.Below(AllIspTypes().size())], choices);
  client.WriteTuningFiles();
  if (const ZR_ISP_STATUS status = client.Create()) return status;
  client.SetThreadNum(threads);
  client.SwitchEverythingOn();
  for (int step = 0; step < kMostSteps && choices.AreLeft(); ++step) {
    switch (choices.Below(8)) {
      case 0:
      case 1: client.Work(); break;
      case 2: client.ChangeScene(); break;
      default: client.ChangeParameter();
    }
  }
  client.Work();
  return client.digest();
}

}  // namespace zrisp::test
