// One named parameter of a module.

#pragma once

#include <cstdint>
#include <string_view>

#include "ZrISPControl.h"

namespace zrisp {

enum class ParamType : uint32_t {
  kNone,
  kInteger,
  kBoolean,
  kFloat,
  kString,
  kEnumeration,
  kIntegerArray,
  kFloatArray,
};

inline constexpr std::string_view kVersionName = "Version";
inline constexpr std::string_view kThreadNumName = "ThreadNum";

struct ParamRecord {
  bool IsNamed(std::string_view name) const { return name == szName; }

  // Whether value.integer.CurValue is the current value: these three blocks begin alike.
  bool HoldsInteger() const {
    using enum ParamType;
    return enType == kInteger || enType == kBoolean || enType == kEnumeration;
  }

  char szName[1024];
  uint32_t nAlgorithmIndex;  // The algorithm library's key, or 0.
  ParamType enType;
  // The block of enType, and zeros after it. A configuration file chooses the type, so a module may
  // find another than it expects; it reads the bytes as they lie, and a text is still terminated.
  union {
    uint8_t bytes[2080];
    ParamValueInteger integer;
    ParamValueBoolean boolean;
    ParamValueFloat real;
    ParamValueString string;
    ParamValueEnum enumeration;
    ParamValueIntArray integers;
    ParamValueFloatArray reals;
  } value;
};

// Bytes of a type's value block; 0 for kNone.
constexpr uint32_t GetValueSize(ParamType type) {
  switch (type) {
    case ParamType::kInteger: return sizeof(ParamValueInteger);
    case ParamType::kBoolean: return sizeof(ParamValueBoolean);
    case ParamType::kFloat: return sizeof(ParamValueFloat);
    case ParamType::kString: return sizeof(ParamValueString);
    case ParamType::kEnumeration: return sizeof(ParamValueEnum);
    case ParamType::kIntegerArray: return sizeof(ParamValueIntArray);
    case ParamType::kFloatArray: return sizeof(ParamValueFloatArray);
    default: return 0;
  }
}

}  // namespace zrisp
