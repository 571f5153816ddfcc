// The three tiers of code, and how code that is compiled once reaches code that is compiled for
// each of them. See simd-inl.h for the other side.

#pragma once

#include "algo/runtime/cpu.h"

namespace zrq {

enum class Tier { kPlain, kSse42, kAvx2 };

inline Tier CurrentTier() {
  const CpuFeatures cpu = ReadCpuFeatures();
  if (cpu.AvxLevel() == kAvx2) return Tier::kAvx2;
  return cpu.SseLevel() == kSse42 ? Tier::kSse42 : Tier::kPlain;
}

// One value for each tier.
template <class T>
struct Tiered {
  constexpr const T& operator[](Tier tier) const {
    return tier == Tier::kAvx2 ? avx2 : tier == Tier::kSse42 ? sse42 : plain;
  }

  T plain, sse42, avx2;
};

template <class T>
Tiered(T, T, T) -> Tiered<T>;

}  // namespace zrq

// Repeats declarations in the namespaces that Highway gives the three tiers.
#define ZRQ_DECLARE_TIERED(...) \
  namespace N_SCALAR {          \
  __VA_ARGS__                   \
  }                             \
  namespace N_SSE4 {            \
  __VA_ARGS__                   \
  }                             \
  namespace N_AVX2 {            \
  __VA_ARGS__                   \
  }

// The three instances of a function declared that way: ZRQ_TIERED(Blur<uint8_t>)[tier](...).
#define ZRQ_TIERED(...) \
  (::zrq::Tiered{&N_SCALAR::__VA_ARGS__, &N_SSE4::__VA_ARGS__, &N_AVX2::__VA_ARGS__})

// The same from outside the namespace `scope`, in which it was declared.
#define ZRQ_TIERED_IN(scope, ...)                                            \
  (::zrq::Tiered{&scope::N_SCALAR::__VA_ARGS__, &scope::N_SSE4::__VA_ARGS__, \
                 &scope::N_AVX2::__VA_ARGS__})
