/*
 * Reads the processor's features with CPUID and reduces them to SSE, AVX and overall levels.
 * ReadCpuFeatures queries the hardware afresh on each call and applies the limit set by
 * LimitIsaLevel, so a new limit shows in the next query but not in values already taken.
 */
#include "algo/runtime/cpu.h"

#include <cpuid.h>

#include <atomic>

#include "os/system.h"

namespace zrq {
namespace {

// Hides only SSE4.1 and later; lower sets are reported whatever the limit.
std::atomic<ZRQ_ISA_LEVEL> g_isaLimit = kIsaAvx2;

struct Leaf {
  uint32_t eax, ebx, ecx, edx;
};

Leaf ReadLeaf(uint32_t number, uint32_t highest) {
  Leaf leaf{};
  // A leaf beyond the highest can return another leaf's data, so it stays zero and its features
  // count as absent.
  if (number <= highest) __cpuid_count(number, 0, leaf.eax, leaf.ebx, leaf.ecx, leaf.edx);
  return leaf;
}

bool HasAll(uint32_t word, uint32_t bits) { return (word & bits) == bits; }

}  // namespace

ZRQ_SSE_LEVEL CpuFeatures::SseLevel() const {
  uint32_t level = kSseNone;
  for (const bool present : {sse, sse2, sse3, ssse3, sse41, sse42}) {
    // Stops at the first gap: with SSE and SSE2 but no SSE3 the level is 2, even if a later flag
    // is set.
    if (!present) break;
    ++level;
  }
  return static_cast<ZRQ_SSE_LEVEL>(level);
}

ZRQ_AVX_LEVEL CpuFeatures::AvxLevel() const {
  // The AVX registers are usable only if the system saves them on a context switch, whatever the
  // processor offers.
  if (!avx || !hasAvxState || !systemSavesState) return kAvxNone;
  return avx2 ? kAvx2 : kAvx1;
}

ZRQ_ISA_LEVEL CpuFeatures::IsaLevel() const {
  if (family < 6) return kIsaNone;
  if (avx2 && systemSavesState) return kIsaAvx2;
  if (avx && systemSavesState) return kIsaAvx;
  if (sse42) return kIsaSse42;
  if (sse41) return kIsaSse41;
  if (ssse3) return kIsaSsse3;
  if (sse3) return kIsaSse3;
  if (sse2) return kIsaSse2;
  if (sse) return kIsaSse;
  return mmx ? kIsaMmx : kIsaNone;
}

CpuFeatures ReadCpuFeatures() {
  // Bits 1 and 2 of the state mask stand for the SSE and AVX registers.
  constexpr uint32_t kSseAndAvxState = 0b110;
  const uint32_t highest = ReadLeaf(0, 0).eax;
  const Leaf basic = ReadLeaf(1, highest);
  // Read once, so that all fields follow the same limit even if another thread changes it.
  const ZRQ_ISA_LEVEL limit = g_isaLimit;
  return {.family = basic.eax >> 8 & 0xF,
          .mmx = HasAll(basic.edx, bit_MMX),
          .sse = HasAll(basic.edx, bit_SSE),
          .sse2 = HasAll(basic.edx, bit_SSE2),
          .sse3 = HasAll(basic.ecx, bit_SSE3),
          .ssse3 = HasAll(basic.ecx, bit_SSSE3),
          .sse41 = limit >= kIsaSse41 && HasAll(basic.ecx, bit_SSE4_1),
          .sse42 = limit >= kIsaSse42 && HasAll(basic.ecx, bit_SSE4_2),
          .avx = limit >= kIsaAvx && HasAll(basic.ecx, bit_AVX | bit_OSXSAVE),
          .avx2 = limit >= kIsaAvx2 && HasAll(ReadLeaf(7, highest).ebx, bit_AVX2),
          .hasAvxState = HasAll(ReadLeaf(0xD, highest).eax, kSseAndAvxState),
          .systemSavesState = HasAll(basic.ecx, bit_OSXSAVE) && zrisp::os::SystemSavesAvxState()};
}

void ZrqGetSseLevel(uint32_t* pnLevel) { *pnLevel = ReadCpuFeatures().SseLevel(); }
void ZrqGetAvxLevel(uint32_t* pnLevel) { *pnLevel = ReadCpuFeatures().AvxLevel(); }
uint32_t ZrqGetIsaLevel() { return ReadCpuFeatures().IsaLevel(); }

ZRQ_STATUS ZrqGetSseLevelChecked(uint32_t* pnLevel) {
  if (!pnLevel) return kErrNullPointer;
  ZrqGetSseLevel(pnLevel);
  return kOk;
}

ZRQ_STATUS ZrqGetAvxLevelChecked(uint32_t* pnLevel) {
  if (!pnLevel) return kErrNullPointer;
  ZrqGetAvxLevel(pnLevel);
  return kOk;
}

void LimitIsaLevel(ZRQ_ISA_LEVEL level) { g_isaLimit = level; }

}  // namespace zrq
