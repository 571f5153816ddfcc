// Configuration by numeric key. A library's settings are a structure of 32-bit words and one table
// that describes them; everything else about keys is here.

#pragma once

#include <cstdint>
#include <span>

#include "algo/runtime/status.h"
#include "algo/runtime/thread_pool.h"

namespace zrq {

// What a SetConfig call does. GetConfig shares the first two.
enum ZRQ_CFG_TYPE : uint32_t {
  kConfigKey = 1,       // ZRQ_KEY_PARAM
  kConfigKeyList = 2,   // ZRQ_KEY_PARAM_LIST
  kConfigDefaults = 3,  // No block.
  kConfigRestart = 4,   // No block. Forgets what earlier requests left, where a library keeps any.
  kConfigAffinity = 7,  // ZRQ_AFFINITY_PARAM
  kConfigReserved = 8,  // 76 bytes that are accepted and not read.
};

struct ZRQ_KEY_PARAM {
  uint32_t KeyIndex;
  int32_t KeyValue;
};

struct ZRQ_KEY_PARAM_LIST {
  static constexpr uint32_t kCapacity = 256;

  uint32_t count;
  ZRQ_KEY_PARAM items[kCapacity];
};

struct ZRQ_AFFINITY_PARAM {
  uint64_t mask;
  uint8_t reserved[32];
};

inline ZRQ_STATUS CheckConfigBlock(const void* block, uint32_t size, size_t expectedSize) {
  if (!block) return kErrNullPointer;
  return size == expectedSize ? kOk : kErrConfigSize;
}

template <class Settings>
struct Key {
  uint32_t index;
  uint32_t modules;   // The handle needs one of these module bits.
  uint32_t min, max;  // Compared unsigned, so a negative value is out of range.
  uint32_t initial;
  uint32_t Settings::*field;
};

// The keys of one handle: its library's table, applied to its settings.
template <class Settings>
class KeyStore {
 public:
  KeyStore(std::span<const Key<Settings>> table, Settings& settings, uint32_t modules)
      : table_(table), settings_(settings), modules_(modules) {}

  // Restores every key, whatever its module.
  void SetDefaults() const {
    for (const Key<Settings>& key : table_) settings_.*key.field = key.initial;
  }

  // All or nothing.
  ZRQ_STATUS Set(std::span<const ZRQ_KEY_PARAM> items) const {
    for (const ZRQ_KEY_PARAM& item : items) {
      const Key<Settings>* key = Find(item.KeyIndex);
      if (!key) return kErrKey;
      const auto value = static_cast<uint32_t>(item.KeyValue);
      if (value < key->min || value > key->max) return kErrRange;
    }
    for (const ZRQ_KEY_PARAM& item : items) settings_.*Find(item.KeyIndex)->field = item.KeyValue;
    return kOk;
  }

  // All or nothing.
  ZRQ_STATUS Get(std::span<ZRQ_KEY_PARAM> items) const {
    for (const ZRQ_KEY_PARAM& item : items) {
      if (!Find(item.KeyIndex)) return kErrKey;
    }
    for (ZRQ_KEY_PARAM& item : items) item.KeyValue = settings_.*Find(item.KeyIndex)->field;
    return kOk;
  }

  // A library's SetConfig, after the types that it treats in its own way. The mask of an accepted
  // affinity goes to *affinity, if the handle keeps it.
  ZRQ_STATUS SetConfig(uint32_t type, const void* block, uint32_t size, ZRQ_THREAD_POOL* pool,
                       uint64_t* affinity) const;

  // A library's GetConfig for kConfigKey and kConfigKeyList.
  ZRQ_STATUS GetConfig(uint32_t type, void* block, uint32_t size) const;

 private:
  const Key<Settings>* Find(uint32_t index) const {
    for (const Key<Settings>& key : table_) {
      if (key.index == index) return key.modules & modules_ ? &key : nullptr;
    }
    return nullptr;
  }

  std::span<const Key<Settings>> table_;
  Settings& settings_;
  uint32_t modules_;
};

// The items of a block of kConfigKey or kConfigKeyList.
ZRQ_STATUS GetKeyItems(uint32_t type, void* block, uint32_t size, std::span<ZRQ_KEY_PARAM>* items);

ZRQ_STATUS SetAffinityConfig(const void* block, uint32_t size, ZRQ_THREAD_POOL* pool,
                             uint64_t* affinity);

template <class Settings>
ZRQ_STATUS KeyStore<Settings>::SetConfig(uint32_t type, const void* block, uint32_t size,
                                         ZRQ_THREAD_POOL* pool, uint64_t* affinity) const {
  constexpr size_t kReservedBlockSize = 76;
  switch (type) {
    case kConfigDefaults: SetDefaults(); return kOk;
    case kConfigRestart: return kOk;
    case kConfigAffinity: return SetAffinityConfig(block, size, pool, affinity);
    case kConfigReserved: return CheckConfigBlock(block, size, kReservedBlockSize);
    default: break;
  }
  std::span<ZRQ_KEY_PARAM> items;
  if (const ZRQ_STATUS status = GetKeyItems(type, const_cast<void*>(block), size, &items)) {
    return status;
  }
  return Set(items);
}

template <class Settings>
ZRQ_STATUS KeyStore<Settings>::GetConfig(uint32_t type, void* block, uint32_t size) const {
  std::span<ZRQ_KEY_PARAM> items;
  if (const ZRQ_STATUS status = GetKeyItems(type, block, size, &items)) return status;
  return Get(items);
}

}  // namespace zrq
