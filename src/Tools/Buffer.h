// Owned bytes on a 128-byte boundary. They are not cleared, so what is never used costs no memory.

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace zrisp {

// Whether `data` may be read and written as `T`. A caller's memory need not be: frames cut out of
// packets start at any byte. Such memory is set aside, copied to or from a Buffer, and never read
// or written as `T` where it lies.
template <class T>
bool IsAlignedFor(const void* data) {
  return reinterpret_cast<uintptr_t>(data) % alignof(T) == 0;
}

class Buffer {
 public:
  // Makes room for at least `bytes`. Growing loses the contents, and failing the memory too.
  bool Reserve(size_t bytes) {
    if (bytes <= size()) return true;
    bytes_.reset();
    bytes_.reset(static_cast<uint8_t*>(::operator new(bytes, kAlignment, std::nothrow)));
    size_ = bytes;
    return bytes_ != nullptr;
  }

  uint8_t* data() const { return bytes_.get(); }
  size_t size() const { return bytes_ ? size_ : 0; }

 private:
  static constexpr std::align_val_t kAlignment{128};

  struct Free {
    void operator()(uint8_t* bytes) const { ::operator delete(bytes, kAlignment); }
  };

  std::unique_ptr<uint8_t, Free> bytes_;
  size_t size_ = 0;
};

}  // namespace zrisp
