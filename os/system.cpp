#include "os/system.h"

#include <dlfcn.h>
#include <sched.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

namespace zrisp::os {
namespace {

// The folder of this library, with its closing slash. Taken at load time: the loader may know the
// library by a relative path, which means something else once the host has changed directory.
struct OwnFolder {
  OwnFolder() {
    Dl_info info;
    const bool found = dladdr(this, &info) != 0 && realpath(info.dli_fname, path) != nullptr;
    *(found ? std::strrchr(path, '/') + 1 : path) = '\0';
  }
  char path[PATH_MAX];
};
const OwnFolder kOwnFolder;

}  // namespace

double GetTickMs() {
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now().time_since_epoch();
  return seconds.count() * 1000.0;
}

void SleepMs(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

LocalTime GetLocalTime() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  return {.year = local.tm_year + 1900,
          .month = local.tm_mon + 1,
          .day = local.tm_mday,
          .hour = local.tm_hour,
          .minute = local.tm_min,
          .second = local.tm_sec,
          .millisecond = static_cast<int>(now.tv_nsec / 1'000'000)};
}

uint32_t GetProcessId() { return getpid(); }

void GetProcessName(char* name, size_t size) {
  char path[PATH_MAX] = {};
  const bool found = readlink("/proc/self/exe", path, sizeof path - 1) > 0;
  const char* slash = found ? std::strrchr(path, '/') : nullptr;
  std::snprintf(name, size, "%s", slash ? slash + 1 : "");
}

int GetProcessorCount() {
  const long count = sysconf(_SC_NPROCESSORS_ONLN);
  return count > 0 ? static_cast<int>(count) : 1;
}

int GetUsableProcessorCount() {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return GetProcessorCount();
  // A thread that may run anywhere gets the count of processors online.
  const int count = CPU_COUNT(&allowed);
  return count > 0 && count < get_nprocs() ? count : GetProcessorCount();
}

bool SystemSavesAvxState() {
  constexpr uint32_t kSseAndAvxState = 0b110;
  uint32_t low, high;
  asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return (low & kSseAndAvxState) == kSseAndAvxState;
}

float ParseFloat(const char* text) {
  // The "C" locale is built into the C library, so this can neither fail nor leak.
  static const locale_t plain = newlocale(LC_ALL_MASK, "C", nullptr);
  return strtof_l(text, nullptr, plain);
}

void* LoadLibrary(std::string_view name) {
  const std::string file = "lib" + std::string(name.substr(0, name.rfind('.'))) + ".so";
  void* beside = dlopen((kOwnFolder.path + file).c_str(), RTLD_NOW | RTLD_LOCAL);
  return beside ? beside : dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* GetProcAddress(void* library, const char* entry) { return dlsym(library, entry); }

}  // namespace zrisp::os
