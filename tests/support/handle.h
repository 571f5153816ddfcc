// A handle of the six exported functions that is destroyed with its scope.

#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ZrISPControl.h"
#include "tests/support/picture.h"

namespace zrisp::test {

// An image request between two pictures, with both buffers at their exact sizes.
ImageProcParam ImageRequest(const Picture& source, const Picture& destination);

class Handle {
 public:
  Handle(uint32_t ispType, int width, int height, const char* cameraId = nullptr);
  // A pipeline.
  Handle(const std::string& configuration, int width, int height)
      : Handle(ZR_ISP_TYPE_PIPELINE, width, height, configuration.c_str()) {}
  ~Handle();
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  // What the creation answered.
  ZR_ISP_STATUS status() const { return status_; }
  void* get() const { return handle_; }

  // A number or an array's block.
  template <class T>
  ZR_ISP_STATUS Set(const char* name, const T& value) const {
    return ZR_ISP_SetValue(handle_, name, &value, sizeof value);
  }
  ZR_ISP_STATUS SetText(const char* name, const std::string& text) const {
    return ZR_ISP_SetValue(handle_, name, text.c_str(), static_cast<uint32_t>(text.size() + 1));
  }

  template <class Block>
  Block Get(const char* name) const {
    Block block{};
    EXPECT_EQ(ZR_ISP_GetValue(handle_, name, &block, sizeof block), ZR_ISP_OK) << name;
    return block;
  }

  template <class Block>
  ZR_ISP_STATUS Process(uint32_t processType, Block& block) const {
    return ZR_ISP_Process(handle_, processType, &block, sizeof block);
  }
  ZR_ISP_STATUS Process(const Picture& source, Picture& destination) const;

  // Whether an image request succeeds, reports the expected picture and writes exactly that.
  testing::AssertionResult Turns(const Picture& source, const Picture& expected) const;

 private:
  void* handle_ = nullptr;
  ZR_ISP_STATUS status_;
};

}  // namespace zrisp::test
