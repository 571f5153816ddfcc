// An image with packed rows in guarded memory, whose samples a test reads and writes as integers.

#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "algo/runtime/image.h"
#include "algo/runtime/plane.h"
#include "tests/support/guarded.h"

namespace zrisp::test {

class Picture {
 public:
  // Any pixel type with whole bytes per sample; a mono type also serves as a plain plane.
  Picture(uint32_t pixelType, int width, int height);
  // With these samples, row by row.
  Picture(uint32_t pixelType, int width, int height, std::initializer_list<int> samples);

  // With the samples sample(x, y, channel).
  template <class Function>
  static Picture Of(uint32_t pixelType, int width, int height, const Function& sample) {
    Picture picture(pixelType, width, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        for (int c = 0; c < picture.channels(); ++c) picture.Set(x, y, c, sample(x, y, c));
      }
    }
    return picture;
  }

  // With samples from 0 to `max`, the pixel type's own unless given. A seed names its picture.
  static Picture Noise(uint32_t pixelType, int width, int height, int max = -1, uint32_t seed = 1);

  int operator()(int x, int y, int channel = 0) const;
  void Set(int x, int y, int channel, int value);

  uint32_t pixelType() const { return pixelType_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int channels() const { return channels_; }
  int bits() const { return bits_; }
  int max() const { return (1 << bits_) - 1; }
  uint8_t* data() const { return bytes_.data(); }
  uint32_t size() const { return static_cast<uint32_t>(bytes_.size()); }

  // The picture as an algorithm library sees it.
  zrq::ZRQ_IMAGE Describe() const;
  template <class T>
  zrq::Plane<T> AsPlane() const {
    return {reinterpret_cast<T*>(data()), width_ * channels_};
  }

 private:
  size_t IndexOf(int x, int y, int channel) const;

  uint32_t pixelType_;
  int width_, height_, bits_, channels_;
  GuardedBytes bytes_;
};

// Whether size and samples are equal; if not, says where they first differ.
testing::AssertionResult Same(const Picture& actual, const Picture& expected);

}  // namespace zrisp::test
