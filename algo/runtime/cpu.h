// What the processor can do. Nothing is cached, and asking costs microseconds in a virtual machine,
// so ask once per request.

#pragma once

#include <cstdint>

#include "algo/runtime/status.h"

namespace zrq {

enum ZRQ_SSE_LEVEL : uint32_t { kSseNone, kSse1, kSse2, kSse3, kSsse3, kSse41, kSse42 };
enum ZRQ_AVX_LEVEL : uint32_t { kAvxNone, kAvx1, kAvx2 };
enum ZRQ_ISA_LEVEL : uint32_t {
  kIsaNone = 0,
  kIsaMmx = 1,
  kIsaSse = 2,
  kIsaSse2 = 3,
  kIsaSse3 = 4,
  kIsaSsse3 = 5,
  kIsaSse41 = 6,
  kIsaSse42 = 7,
  kIsaAvx = 10,
  kIsaAvx2 = 11,
};

// The answers of processor and system from which the levels follow.
struct CpuFeatures {
  uint32_t family;
  bool mmx, sse, sse2, sse3, ssse3, sse41, sse42;
  bool avx;  // Together with OSXSAVE.
  bool avx2;
  bool hasAvxState;       // The processor can save the SSE and AVX registers,
  bool systemSavesState;  // and the system has switched that on.

  ZRQ_SSE_LEVEL SseLevel() const;
  ZRQ_AVX_LEVEL AvxLevel() const;
  ZRQ_ISA_LEVEL IsaLevel() const;
};

CpuFeatures ReadCpuFeatures();

void ZrqGetSseLevel(uint32_t* pnLevel);
void ZrqGetAvxLevel(uint32_t* pnLevel);
ZRQ_STATUS ZrqGetSseLevelChecked(uint32_t* pnLevel);
ZRQ_STATUS ZrqGetAvxLevelChecked(uint32_t* pnLevel);
uint32_t ZrqGetIsaLevel();

// For tests and the benchmark: hides every instruction set above `level`, down to SSSE3, from the
// whole process.
void LimitIsaLevel(ZRQ_ISA_LEVEL level);

}  // namespace zrq
