// What the library asks of the process and the machine: clocks, names, processors, libraries.

#pragma once

#include <cstdint>
#include <string_view>

namespace zrisp::os {

// Milliseconds from an arbitrary origin.
double GetTickMs();
void SleepMs(int milliseconds);

struct LocalTime {
  int year, month, day, hour, minute, second, millisecond;
};
LocalTime GetLocalTime();

uint32_t GetProcessId();
// The file name of the host's executable, terminated and cut to fit.
void GetProcessName(char* name, size_t size);

// The processors online, which numbers the bits of an affinity mask.
int GetProcessorCount();
// Those of them that the calling thread may run on: an application pinned to two cores gets 2.
int GetUsableProcessorCount();
// Whether the system keeps the SSE and AVX registers over a switch of threads. Ask only if the
// processor reports OSXSAVE.
bool SystemSavesAvxState();

// Reads a leading number with a decimal point, whatever the host's locale; 0 if there is none.
float ParseFloat(const char* text);

// Loads "Name.dll" as libName.so, from beside this library or else by the system's search, and
// keeps it loaded. Null if there is none.
void* LoadLibrary(std::string_view name);
void* GetProcAddress(void* library, const char* entry);

}  // namespace zrisp::os
