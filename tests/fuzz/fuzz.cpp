#include "tests/fuzz/fuzz.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "algo/runtime/cpu.h"
#include "tests/support/files.h"
#include "tests/support/heap.h"
#include "tests/whole/client.h"

namespace zrisp::test {
namespace {

// Room for the largest module, and little more. Larger handles are refused.
constexpr size_t kHeapLimit = 700 << 20;

size_t RunOnce(std::span<const uint8_t> input, uint8_t rubbish, int32_t threads) {
  Choices choices(input);
  zrq::LimitIsaLevel(
      choices.OneOf({zrq::kIsaAvx2, zrq::kIsaSse42, zrq::kIsaSse41, zrq::kIsaSsse3}));
  heap::SetRubbish(rubbish);
  return Fuzz(choices, threads);
}

}  // namespace
}  // namespace zrisp::test

using namespace zrisp::test;

// Fresh pages and new threads take most of a run's time. So freed memory is soon used again, and a
// new handle finds one processor.
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() {
  return "quarantine_size_mb=16:allocator_release_to_os_interval_ms=-1:malloc_context_size=8";
}

extern "C" decltype(sysconf) __real_sysconf;
extern "C" long __wrap_sysconf(int name) {
  return name == _SC_NPROCESSORS_ONLN ? 1 : __real_sysconf(name);
}

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  heap::SetLimit(kHeapLimit);
  // Every line of the log is formatted, and one open handle keeps the logger running.
  WriteFile("Temp/ZrISPLog/LogServer.ini", "[Level]\nLogDebugLevel=3\n");
  static Choices none;
  static Client anchor(ZR_ISP_TYPE_FLIP, none);
  return static_cast<int>(anchor.Create());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (RunOnce({data, size}, 0x3C, 1) != RunOnce({data, size}, 0xFF, 3)) {
    std::fprintf(stderr, "The results depend on fresh memory or on the thread count.\n");
    std::abort();
  }
  return 0;
}
