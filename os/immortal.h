// A process-wide object that is never destroyed. A host may exit while its other threads are still
// inside the library, and what they use has to outlive them.

#pragma once

#include <cstddef>
#include <new>

namespace zrisp {

template <class T>
class Immortal {
 public:
  Immortal() { new (storage_) T(); }
  Immortal(const Immortal&) = delete;
  Immortal& operator=(const Immortal&) = delete;

  T& operator*() { return *std::launder(reinterpret_cast<T*>(storage_)); }
  T* operator->() { return &**this; }

 private:
  alignas(T) std::byte storage_[sizeof(T)];
};

}  // namespace zrisp
