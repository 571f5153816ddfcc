// Which driver serves a request. Each function gives null if none does.

#pragma once

#include <cstdint>

#include "algo/cfa/request.h"

namespace zrq::cfa {

// The method that a value of the key stands for.
constexpr ZRQCFA_METHOD MethodOf(uint32_t value) {
  return value > kMethodNh && value < kMethodAmaze ? kMethodNh : static_cast<ZRQCFA_METHOD>(value);
}

Driver FindDemosaicDriver(const Request& request);
Driver FindDdsDriver(const Request& request);
Driver FindHalfSizeDriver(const Request& request);

}  // namespace zrq::cfa
