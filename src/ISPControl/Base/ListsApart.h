// The caller's lists that a calibration cannot use where they lie. A list whose address is not a
// multiple of its values' alignment is never read or written as those values there, and a result
// that lies over an input would change what is still to be read. Such a list is set aside in memory
// taken for the one request that needs it: an input is copied there before the request, and a
// result is written there and copied to the caller's list once the request has succeeded. A
// request whose lists can all be used as they are takes no memory.

#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>

#include "algo/runtime/plane.h"
#include "src/Tools/Buffer.h"

namespace zrisp {

class ListsApart {
 public:
  struct List {
    const void* data;
    uint64_t bytes;
  };

  ListsApart() = default;
  // Results that lie over one of these inputs are set aside too.
  explicit ListsApart(std::initializer_list<List> inputs) {
    std::copy(inputs.begin(), inputs.end(), inputs_.begin());
    inputCount_ = inputs.size();
  }

  // Points `list`, of which the request reads `count` values, at a copy if it is misaligned for
  // them. False without memory. A null or empty list is left as it is.
  template <class T>
  bool Input(const T*& list, uint64_t count) {
    const void* data = list;
    const bool placed = InputAs<T>(data, sizeof(T) * count);
    list = static_cast<const T*>(data);
    return placed;
  }

  // The same for `bytes` at `data` that the request reads as `Value`s.
  template <class Value>
  bool InputAs(const void*& data, uint64_t bytes) {
    if (!data || bytes == 0 || IsAlignedFor<Value>(data)) return true;
    Apart* copy = Take(bytes);
    if (!copy) return false;
    data = std::memcpy(copy->room.data(), data, bytes);
    return true;
  }

  // Points `list`, to which the request writes `count` values, at room apart if it is misaligned
  // for them or lies over an input. False without memory.
  template <class T>
  bool Result(T*& list, uint64_t count) {
    const uint64_t bytes = sizeof(T) * count;
    const auto overlaps = [&](const List& input) {
      return input.data && zrq::Overlap(list, bytes, input.data, input.bytes);
    };
    const std::span<const List> inputs = std::span(inputs_).first(inputCount_);
    if (!list || bytes == 0 || (IsAlignedFor<T>(list) && std::ranges::none_of(inputs, overlaps))) {
      return true;
    }
    Apart* room = Take(bytes);
    if (!room) return false;
    room->to = list;
    list = reinterpret_cast<T*>(room->room.data());
    return true;
  }

  // Once the request has succeeded.
  void CopyBack() const {
    for (const Apart& apart : std::span(apart_).first(apartCount_)) {
      if (apart.to) std::memcpy(apart.to, apart.room.data(), apart.bytes);
    }
  }

 private:
  struct Apart {
    void* to = nullptr;  // Null for a copy of an input.
    uint64_t bytes = 0;
    Buffer room;
  };

  // As many as the request with the most lists has.
  static constexpr size_t kMostLists = 6;

  Apart* Take(uint64_t bytes) {
    if (apartCount_ == kMostLists) return nullptr;
    Apart& apart = apart_[apartCount_];
    if (!apart.room.Reserve(bytes)) return nullptr;
    apart.bytes = bytes;
    ++apartCount_;
    return &apart;
  }

  std::array<List, 3> inputs_{};
  size_t inputCount_ = 0;
  std::array<Apart, kMostLists> apart_;
  size_t apartCount_ = 0;
};

}  // namespace zrisp
