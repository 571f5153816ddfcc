/*
 * Keeps an image's samples without gaps, as bytes up to 8 bits and as uint16_t above, and lets
 * tests use both as integers. Sample lists and noise are written through Set. Set and operator()
 * both find their place through IndexOf, which counts in samples rather than bytes and throws
 * outside the picture. Describe passes on the same memory, and Same compares two pictures through
 * operator().
 */
#include "tests/support/picture.h"

#include <random>
#include <stdexcept>

#include "src/ISPControl/Base/ImageRequest.h"
#include "src/Tools/PixelFormat.h"

namespace zrisp::test {

// bits_ must stay declared before channels_, which is computed from it: a pixel of 48 bits with
// 16-bit samples has 48 / 16 = 3 channels.
Picture::Picture(uint32_t pixelType, int width, int height)
    : pixelType_(pixelType),
      width_(width),
      height_(height),
      bits_(static_cast<int>(GetBitDepth(pixelType))),
      channels_(static_cast<int>(GetBitsPerPixel(pixelType)) / (bits_ > 8 ? 16 : 8)),
      bytes_(GetPixelSize(width, height, pixelType)) {}

Picture::Picture(uint32_t pixelType, int width, int height, std::initializer_list<int> samples)
    : Picture(pixelType, width, height) {
  if (std::ssize(samples) != width * height * channels_) throw std::length_error("samples");
  for (int i = 0; const int sample : samples) {
    // With 3 channels and a width of 2, sample 7 belongs to pixel 2 and goes to x = 0, y = 1,
    // channel 1.
    Set(i / channels_ % width, i / channels_ / width, i % channels_, sample);
    ++i;
  }
}

Picture Picture::Noise(uint32_t pixelType, int width, int height, int max, uint32_t seed) {
  const uint32_t levels = max < 0 ? 1u << GetBitDepth(pixelType) : max + 1;
  // The standard fixes this generator's sequence, and a plain remainder reduces it, so a seed does
  // not depend on the standard library.
  std::mt19937 random(seed);
  return Of(pixelType, width, height, [&](int, int, int) { return random() % levels; });
}

size_t Picture::IndexOf(int x, int y, int channel) const {
  if (x < 0 || x >= width_ || y < 0 || y >= height_ || channel < 0 || channel >= channels_) {
    throw std::out_of_range("a sample outside the picture");
  }
  return (static_cast<size_t>(y) * width_ + x) * channels_ + channel;
}

int Picture::operator()(int x, int y, int channel) const {
  const size_t index = IndexOf(x, y, channel);
  return bits_ > 8 ? AsPlane<uint16_t>().data[index] : data()[index];
}

void Picture::Set(int x, int y, int channel, int value) {
  const size_t index = IndexOf(x, y, channel);
  if (bits_ > 8) {
    AsPlane<uint16_t>().data[index] = static_cast<uint16_t>(value);
  } else {
    data()[index] = static_cast<uint8_t>(value);
  }
}

zrq::ZRQ_IMAGE Picture::Describe() const {
  zrq::ZRQ_IMAGE image;
  EXPECT_EQ(DescribeImage(pixelType_, width_, height_, data(), &image), ZR_ISP_OK);
  return image;
}

testing::AssertionResult Same(const Picture& actual, const Picture& expected) {
  // The shapes must agree first, or the loops could read outside `expected` and throw. Pixel types
  // are not compared.
  if (actual.width() != expected.width() || actual.height() != expected.height() ||
      actual.channels() != expected.channels()) {
    return testing::AssertionFailure() << "the pictures differ in shape";
  }
  for (int y = 0; y < actual.height(); ++y) {
    for (int x = 0; x < actual.width(); ++x) {
      for (int c = 0; c < actual.channels(); ++c) {
        if (actual(x, y, c) == expected(x, y, c)) continue;
        return testing::AssertionFailure()
               << "sample " << c << " at x = " << x << ", y = " << y << " of " << actual.width()
               << " x " << actual.height() << " is " << actual(x, y, c) << ", not "
               << expected(x, y, c);
      }
    }
  }
  return testing::AssertionSuccess();
}

}  // namespace zrisp::test
