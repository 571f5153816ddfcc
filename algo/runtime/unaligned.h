// Values that lie at any address: fields of a caller's profile, and the entries of a caller's
// lists, which a packet may place at any byte. A value is read as a copy of its bytes, which makes
// no demand on alignment and compiles to a plain load where the processor allows one.

#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace zrq {

template <class T>
T LoadUnaligned(const void* at) {
  static_assert(std::is_trivially_copyable_v<T>);
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// Entry `index` of a list of T that need not be aligned for T.
template <class T>
T EntryOf(const T* list, size_t index) {
  return LoadUnaligned<T>(reinterpret_cast<const std::byte*>(list) + index * sizeof(T));
}

}  // namespace zrq
