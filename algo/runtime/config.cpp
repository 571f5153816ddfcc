/*
 * Checks a configuration block's type and size before reading it. GetKeyItems presents a single
 * key and a list alike as a span into the caller's own block, so KeyStore can read values from it
 * or write answers back.
 */
#include "algo/runtime/config.h"

namespace zrq {

ZRQ_STATUS GetKeyItems(uint32_t type, void* block, uint32_t size, std::span<ZRQ_KEY_PARAM>* items) {
  if (type == kConfigKey) {
    if (const ZRQ_STATUS status = CheckConfigBlock(block, size, sizeof(ZRQ_KEY_PARAM))) {
      return status;
    }
    *items = {static_cast<ZRQ_KEY_PARAM*>(block), 1};
    return kOk;
  }
  if (type != kConfigKeyList) return kErrConfigType;
  if (const ZRQ_STATUS status = CheckConfigBlock(block, size, sizeof(ZRQ_KEY_PARAM_LIST))) {
    return status;
  }
  ZRQ_KEY_PARAM_LIST& list = *static_cast<ZRQ_KEY_PARAM_LIST*>(block);
  // The block always has the full capacity's size, so only this count tells how many items are
  // valid.
  if (list.count < 1 || list.count > ZRQ_KEY_PARAM_LIST::kCapacity) return kErrCount;
  *items = {list.items, list.count};
  return kOk;
}

ZRQ_STATUS SetAffinityConfig(const void* block, uint32_t size, ZRQ_THREAD_POOL* pool,
                             uint64_t* affinity) {
  if (const ZRQ_STATUS status = CheckConfigBlock(block, size, sizeof(ZRQ_AFFINITY_PARAM))) {
    return status;
  }
  const uint64_t mask = static_cast<const ZRQ_AFFINITY_PARAM*>(block)->mask;
  // The mask is stored only once the pool has accepted it.
  if (ZrqThreadPoolSetAffinity(pool, mask, kAffinityShared) != kOk) return kErrAffinity;
  if (affinity) *affinity = mask;
  return kOk;
}

}  // namespace zrq
