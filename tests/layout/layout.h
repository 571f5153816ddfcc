// The files here are only compiled, for 32-bit x86, where blocks have their documented layout.

#pragma once

#include <cstddef>

static_assert(sizeof(void*) == 4);

#define EXPECT_SIZE(Type, bytes) static_assert(sizeof(Type) == (bytes))
#define EXPECT_OFFSET(Type, field, bytes) static_assert(offsetof(Type, field) == (bytes))
