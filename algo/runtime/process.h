// A library's Process is a table: which process type needs which module bits, and who serves it.
// A request that reads lists of the caller's also names the checks that it makes before it reads
// them in full, so that its module can run those first and set aside only lists that will be read.

#pragma once

#include <cstdint>
#include <span>

#include "algo/runtime/status.h"

namespace zrq {

template <class Handle>
struct ProcessEntry {
  using Function = ZRQ_STATUS (*)(Handle& handle, void* in, uint32_t inSize, void* out,
                                  uint32_t outSize);

  uint32_t type;
  uint32_t modules;  // The handle needs all of these module bits.
  Function run;
  // What `run` answers before it reads a list of the caller's in full, reading of the lists only
  // the entries that it reads by then, and changing nothing. Null for a request without lists.
  Function check = nullptr;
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

// Checks the pointers, then the process type and its modules, and calls the entry's `run` or its
// `check`; a request without checks of its own passes them. A Handle has its module bits in
// nModuEnable.
template <class Handle, typename ProcessEntry<Handle>::Function ProcessEntry<Handle>::*kFunction>
ZRQ_STATUS CallProcessEntry(std::span<const ProcessEntry<Handle>> table, void* handle,
                            uint32_t type, void* in, uint32_t inSize, void* out, uint32_t outSize) {
  if (!handle || !in || !out) return kErrNullPointer;
  Handle& self = *static_cast<Handle*>(handle);
  for (const ProcessEntry<Handle>& entry : table) {
    if (entry.type == type && (self.nModuEnable & entry.modules) == entry.modules) {
      const auto function = entry.*kFunction;
      return function ? function(self, in, inSize, out, outSize) : kOk;
    }
  }
  return kErrProcessType;
}

template <class Handle>
ZRQ_STATUS RunProcessEntry(std::span<const ProcessEntry<Handle>> table, void* handle, uint32_t type,
                           void* in, uint32_t inSize, void* out, uint32_t outSize) {
  return CallProcessEntry<Handle, &ProcessEntry<Handle>::run>(table, handle, type, in, inSize, out,
                                                              outSize);
}

template <class Handle>
ZRQ_STATUS CheckProcessEntry(std::span<const ProcessEntry<Handle>> table, void* handle,
                             uint32_t type, void* in, uint32_t inSize, void* out,
                             uint32_t outSize) {
  return CallProcessEntry<Handle, &ProcessEntry<Handle>::check>(table, handle, type, in, inSize,
                                                                out, outSize);
}

}  // namespace zrq
