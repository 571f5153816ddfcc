// A library's Process is a table: which process type needs which module bits, and who serves it.

#pragma once

#include <cstdint>
#include <span>

#include "algo/runtime/status.h"

namespace zrq {

template <class Handle>
struct ProcessEntry {
  uint32_t type;
  uint32_t modules;  // The handle needs all of these module bits.
  ZRQ_STATUS (*run)(Handle& handle, void* in, uint32_t inSize, void* out, uint32_t outSize);
};

template <auto Entry>
struct TypedEntry;

template <class Handle, class In, class Out, ZRQ_STATUS (*Entry)(Handle&, In&, Out&)>
struct TypedEntry<Entry> {
  static ZRQ_STATUS Run(Handle& handle, void* in, uint32_t inSize, void* out, uint32_t outSize) {
    if (inSize != sizeof(In) || outSize != sizeof(Out)) return kErrBlockSize;
    return Entry(handle, *static_cast<In*>(in), *static_cast<Out*>(out));
  }
};

// Turns `ZRQ_STATUS Entry(Handle&, In&, Out&)` into a table's `run`, with both sizes checked.
template <auto Entry>
inline constexpr auto kTyped = &TypedEntry<Entry>::Run;

// Checks the pointers, then the process type and its modules, and runs its entry. A Handle has its
// module bits in nModuEnable.
template <class Handle>
ZRQ_STATUS RunProcessEntry(std::span<const ProcessEntry<Handle>> table, void* handle, uint32_t type,
                           void* in, uint32_t inSize, void* out, uint32_t outSize) {
  if (!handle || !in || !out) return kErrNullPointer;
  Handle& self = *static_cast<Handle*>(handle);
  for (const ProcessEntry<Handle>& entry : table) {
    if (entry.type == type && (self.nModuEnable & entry.modules) == entry.modules) {
      return entry.run(self, in, inSize, out, outSize);
    }
  }
  return kErrProcessType;
}

}  // namespace zrq
