// A printf format that is checked against its argument types at compile time. Unlike the compiler's
// own check, this one also covers formats that stand in tables.

#pragma once

#include <string_view>
#include <type_traits>

namespace zrisp {

// Not constexpr and not defined: reaching it makes the compiler reject the format.
void LogFormatDoesNotMatchItsArguments();

// The conversions that can print a T. Integers must fit 32 bits.
template <class T>
constexpr std::string_view LogConversions() {
  if (std::is_convertible_v<T, const char*>) return "sp";
  if (std::is_pointer_v<T>) return "p";
  if (std::is_floating_point_v<T>) return "f";
  return (std::is_integral_v<T> || std::is_enum_v<T>)&&sizeof(T) <= 4 ? "duxX" : "";
}

// A format may leave arguments at the end unused, so that one call can serve a table of texts.
template <class... Args>
struct LogFormat {
  consteval LogFormat(const char* format, int sourceLine = __builtin_LINE())
      : text(format), line(sourceLine) {
    constexpr std::string_view kAccepted[] = {LogConversions<Args>()..., ""};
    size_t argument = 0;
    for (const char* c = format; *c; ++c) {
      if (*c != '%' || *++c == '%') continue;
      while ((*c >= '0' && *c <= '9') || *c == '.' || *c == '-') ++c;
      if (kAccepted[argument++].find(*c) == std::string_view::npos) {
        LogFormatDoesNotMatchItsArguments();
      }
    }
  }

  const char* text;
  int line;
};

}  // namespace zrisp
