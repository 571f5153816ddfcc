// Turns a fuzzer's bytes into a client's decisions. Most bytes decide for the usual thing, and so
// does the end of the bytes: without any input, every call is valid.

#pragma once

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>

namespace zrisp::test {

class Choices {
 public:
  Choices() = default;
  explicit Choices(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  bool AreLeft() const { return !bytes_.empty(); }

  template <class T>
  T Any() {
    T value{};
    const size_t count = std::min(sizeof value, bytes_.size());
    std::copy_n(bytes_.data(), count, reinterpret_cast<uint8_t*>(&value));
    bytes_ = bytes_.subspan(count);
    return value;
  }

  bool Unusual() { return Any<uint8_t>() >= 0xC0; }

  uint32_t Below(size_t end) { return (end <= 256 ? Any<uint8_t>() : Any<uint32_t>()) % end; }

  // The first is the usual one.
  template <class T, size_t kCount>
  T OneOf(const T (&values)[kCount]) {
    return values[Below(kCount)];
  }

  int32_t Integer(int32_t usual) { return Unusual() ? AnyInteger(usual) : usual; }
  int32_t AnyInteger(int32_t near = 0) {
    switch (Below(4)) {
      case 0: return Any<uint8_t>();
      case 1: return static_cast<int32_t>(int64_t{near} + Any<int8_t>());
      case 2: return static_cast<int32_t>((int64_t{1} << Below(33)) - Below(2));
      default: return Any<int32_t>();
    }
  }

  float Real(float usual) { return Unusual() ? AnyReal() : usual; }
  float AnyReal() {
    using Limits = std::numeric_limits<float>;
    switch (Below(4)) {
      case 0: return Any<uint8_t>();
      case 1: return static_cast<float>(Any<int8_t>()) / 64;
      case 2:
        return OneOf({FLT_EPSILON, FLT_MIN, FLT_MAX, Limits::infinity(), Limits::quiet_NaN()});
      default: return Any<float>();
    }
  }

  // Overwrites a few words or runs of words, more often near the beginning, where headers lie.
  void Spoil(std::span<uint8_t> bytes) {
    const size_t words = bytes.size() / 4;
    while (words > 0 && Unusual()) {
      const size_t first = Below(std::min<size_t>(words, OneOf({32, 512, INT32_MAX})));
      const size_t end = first + 1 + (Unusual() ? Below(words - first) : 0);
      const int32_t word = Unusual() ? std::bit_cast<int32_t>(AnyReal()) : AnyInteger();
      for (size_t i = first; i < end; ++i) std::memcpy(&bytes[4 * i], &word, sizeof word);
    }
  }

  // A buffer's length: the right one, or a little or much less, or a little more.
  uint32_t Length(uint32_t right) {
    if (!Unusual()) return right;
    return Unusual() ? Below(right + 1) : std::max<int64_t>(int64_t{right} + Any<int8_t>(), 0);
  }

 private:
  std::span<const uint8_t> bytes_;
};

}  // namespace zrisp::test
