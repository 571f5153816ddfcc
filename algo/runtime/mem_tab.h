// An algorithm library never allocates. It states its needs in a memory table, the caller allocates
// the entries, and the library builds its handle inside the first one.

#pragma once

#include <cstddef>
#include <cstdint>

#include "algo/runtime/status.h"

namespace zrq {

inline constexpr int kMemTabEntries = 8;
inline constexpr uint32_t kMemAlignment = 128;
// What the entries of one table may add up to.
inline constexpr uint64_t kMemLimit = 0xFFFFFC00;

inline constexpr uint32_t kMemTypeHeap = 1;
inline constexpr uint32_t kMemTypeAlignedBase = 4;

// One entry. Entry 0 holds the handle and what else lasts, entry 1 the scratch of a request.
struct MemTab {
  uint32_t size;  // In bytes; 0 marks an entry that is not needed.
  uint32_t alignment;
  uint32_t attribute;
  uint32_t persistent;
  void* base;
  void* alignedBase;
  uint32_t memoryType;
  uint8_t reserved[68];
};

// Sizes are 64-bit, and one above kMemLimit stays above it through rounding, sums and products.
constexpr uint64_t Round128(uint64_t bytes) {
  return bytes > kMemLimit ? bytes : (bytes + kMemAlignment - 1) & ~uint64_t{kMemAlignment - 1};
}

// The rounded size of width × height elements.
constexpr uint64_t PlaneBytes(uint64_t width, uint64_t height, uint64_t elementSize) {
  uint64_t bytes = 0;
  const bool wraps = __builtin_mul_overflow(width, height, &bytes) ||
                     __builtin_mul_overflow(bytes, elementSize, &bytes);
  return wraps || bytes > kMemLimit ? kMemLimit + kMemAlignment : Round128(bytes);
}

// Cuts a block into consecutive 128-aligned regions. Without a block it only adds up their sizes,
// so that one function can both measure a layout and lay it out.
class Carver {
 public:
  explicit Carver(void* block = nullptr) : block_(static_cast<std::byte*>(block)) {}

  template <class T>
  T* Take(uint64_t count, uint64_t rows = 1) {
    std::byte* region = block_ ? block_ + used_ : nullptr;
    used_ += PlaneBytes(count, rows, sizeof(T));
    return reinterpret_cast<T*>(region);
  }

  // Room for one T in a region of a stated size.
  template <class T, uint32_t kBytes>
  T* TakeBytes() {
    static_assert(sizeof(T) <= kBytes);
    return reinterpret_cast<T*>(Take<std::byte>(kBytes));
  }

  uint64_t used() const { return used_; }

 private:
  std::byte* block_;
  uint64_t used_ = 0;
};

void ClearMemTab(MemTab* table);

// Clears the table and asks for two entries of heap memory, unless they exceed kMemLimit.
ZRQ_STATUS FillMemTab(MemTab* table, uint64_t persistentBytes, uint64_t scratchBytes,
                      uint32_t attribute);

// Whether the caller has allocated the entries as they were asked for. nAlign is a power of two.
ZRQ_STATUS ZrqCheckMemTab(const MemTab* pTab, int32_t nCount = kMemTabEntries,
                          uint32_t nAlign = kMemAlignment);

// Ends the life of any library's handle. There is nothing to release: the caller frees the table.
ZRQ_STATUS ZRQISP_Destroy(void* hAlg);

}  // namespace zrq
