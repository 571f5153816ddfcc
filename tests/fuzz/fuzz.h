// What a fuzzer has to supply. fuzz.cpp runs it twice on each input, with other rubbish in fresh
// memory and another thread count, and takes different results for a fault.

#pragma once

#include <cstddef>
#include <cstdint>

#include "tests/whole/choices.h"

namespace zrisp::test {

// Returns the client's digest.
size_t Fuzz(Choices& choices, int32_t threads);

}  // namespace zrisp::test
