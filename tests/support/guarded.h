// Memory for what a test hands to the library. Touching the byte after it ends the test at once,
// and a change to the bytes before it is reported when it is freed. It starts full of rubbish.

#pragma once

#include <cstddef>
#include <cstdint>

namespace zrisp::test {

class GuardedBytes {
 public:
  explicit GuardedBytes(size_t size);
  GuardedBytes(const GuardedBytes& other);
  GuardedBytes& operator=(GuardedBytes other);
  ~GuardedBytes();

  uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  uint8_t* mapping_;
  uint8_t* data_;
  size_t size_;
};

}  // namespace zrisp::test
