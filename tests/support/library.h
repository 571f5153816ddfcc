// A handle of an algorithm library, for what the six exported functions cannot reach.

#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "algo/runtime/config.h"
#include "src/ISPControl/Base/AlgorithmInstance.h"

namespace zrisp::test {

// Names a library by its create parameter and its four functions.
template <class Param, auto GetMemSize, auto Create, auto SetConfig, auto Run>
class Library {
 public:
  Library(int width, int height, uint32_t modules, int threads = 1) {
    Param param{};
    param.nWidth = width;
    param.nHeight = height;
    param.nModuEnable = modules;
    EXPECT_EQ(instance_.Create(param, threads, GetMemSize, Create).status, zrq::kOk);
  }

  void* get() const { return instance_.handle(); }

  zrq::ZRQ_STATUS Set(uint32_t key, int32_t value) const {
    zrq::ZRQ_KEY_PARAM item{key, value};
    return SetConfig(get(), zrq::kConfigKey, &item, sizeof item);
  }

  template <class In, class Out>
  zrq::ZRQ_STATUS Process(uint32_t type, In&& in, Out&& out) const {
    return Run(get(), type, &in, sizeof in, &out, sizeof out);
  }

 private:
  AlgorithmInstance instance_;
};

}  // namespace zrisp::test
