// A client's buffer. It has exactly its size, so AddressSanitizer sees any overrun, and it does not
// come from operator new, so it is neither counted nor refused with the library's memory.

#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>

#include "tests/support/heap.h"

namespace zrisp::test {

class Bytes {
 public:
  explicit Bytes(size_t size) : data_(static_cast<uint8_t*>(std::malloc(size))), size_(size) {
    std::memset(data(), heap::Rubbish(), size);
  }

  // `count` values of value(index).
  template <class T, class Function>
  static Bytes Of(size_t count, const Function& value) {
    Bytes bytes(count * sizeof(T));
    for (size_t i = 0; i < count; ++i) bytes.As<T>()[i] = static_cast<T>(value(i));
    return bytes;
  }

  // A copy that is cut, or continued with zeros.
  Bytes Resized(size_t size) const {
    Bytes copy(size);
    std::memset(copy.data(), 0, size);
    std::memcpy(copy.data(), data(), std::min(size, size_));
    return copy;
  }

  template <class T>
  T* As() const {
    return reinterpret_cast<T*>(data());
  }
  uint8_t* data() const { return data_.get(); }
  uint32_t size() const { return static_cast<uint32_t>(size_); }
  std::span<uint8_t> span() const { return {data(), size_}; }

 private:
  struct Free {
    void operator()(uint8_t* bytes) const { std::free(bytes); }
  };

  std::unique_ptr<uint8_t, Free> data_;
  size_t size_;
};

}  // namespace zrisp::test
