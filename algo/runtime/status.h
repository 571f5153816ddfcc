// The result codes that all algorithm libraries share. A library's own codes are 0x104xxxxx.

#pragma once

#include <cstdint>

namespace zrq {

using ZRQ_STATUS = uint32_t;

inline constexpr ZRQ_STATUS kOk = 0;
inline constexpr ZRQ_STATUS kErrFailed = 0x10000000;
inline constexpr ZRQ_STATUS kErrCreateParam = 0x10000001;
inline constexpr ZRQ_STATUS kErrMemNull = 0x10000002;
inline constexpr ZRQ_STATUS kErrMemAlignmentField = 0x10000003;
inline constexpr ZRQ_STATUS kErrMemTooSmall = 0x10000004;
inline constexpr ZRQ_STATUS kErrMemSizeUnaligned = 0x10000005;
inline constexpr ZRQ_STATUS kErrMemUnaligned = 0x10000006;
inline constexpr ZRQ_STATUS kErrImageFormat = 0x10000007;
inline constexpr ZRQ_STATUS kErrImageSize = 0x10000008;
inline constexpr ZRQ_STATUS kErrImageStep = 0x10000009;
inline constexpr ZRQ_STATUS kErrImagePlane = 0x1000000A;
inline constexpr ZRQ_STATUS kErrConfigType = 0x1000000B;
inline constexpr ZRQ_STATUS kErrConfigSize = 0x1000000C;
inline constexpr ZRQ_STATUS kErrProcessType = 0x1000000D;
inline constexpr ZRQ_STATUS kErrBlockSize = 0x1000000E;
inline constexpr ZRQ_STATUS kErrKey = 0x10000011;
inline constexpr ZRQ_STATUS kErrRange = 0x10000012;
inline constexpr ZRQ_STATUS kErrCount = 0x10000013;
inline constexpr ZRQ_STATUS kErrNullPointer = 0x10000014;
inline constexpr ZRQ_STATUS kErrMemLimit = 0x10000015;
// The system has refused something, such as a thread: the process or its user is at a limit.
inline constexpr ZRQ_STATUS kErrNoResource = 0x10000016;
inline constexpr ZRQ_STATUS kErrInvalidValue = 0x10000019;
inline constexpr ZRQ_STATUS kErrWorkImageSize = 0x1000001A;
inline constexpr ZRQ_STATUS kErrWorkImageStep = 0x1000001B;
inline constexpr ZRQ_STATUS kErrAffinity = 0x1000002C;

}  // namespace zrq
