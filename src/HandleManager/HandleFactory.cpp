/*
 * Keeps the table that leads from a token to a manager and to the lock guarding it. The registry's
 * own lock covers one lookup or change at a time and is free again before a caller waits for a
 * handle's lock or a manager is taken down.
 */
#include "src/HandleManager/HandleFactory.h"

#include <memory>
#include <mutex>
#include <new>
#include <utility>

namespace zrisp {

// Distinct numbers of creation map to distinct tokens, none of them zero, and the tokens show
// nothing of where a manager lies.
constexpr uint64_t kTokenFactor = 0x9E3779B97F4A7C15;  // odd, so the map is one to one

// The caller holds lock_. Token 0 finds a free slot.
CHandleFactory::HandleSlot* CHandleFactory::FindSlot(uintptr_t token) {
  for (HandleSlot& slot : slots_) {
    if (slot.token == token) return &slot;
  }
  return nullptr;
}

os::Lock* CHandleFactory::FindLock(const void* handle) {
  const std::lock_guard guard(lock_);
  // Null has to be ruled out first, since as token 0 it would match a free slot.
  HandleSlot* slot = handle ? FindSlot(reinterpret_cast<uintptr_t>(handle)) : nullptr;
  return slot ? &slot->lock : nullptr;
}

CISPManager* CHandleFactory::FindManager(const os::Lock* lock, const void* handle) {
  const std::lock_guard guard(lock_);
  for (const HandleSlot& slot : slots_) {
    if (&slot.lock == lock) {
      // The slot may have been given to a newer handle during the wait, and then its token
      // differs.
      return slot.token == reinterpret_cast<uintptr_t>(handle) ? slot.manager : nullptr;
    }
  }
  return nullptr;
}

void* CHandleFactory::AddHandle(std::unique_ptr<CISPManager> manager) try {
  const std::lock_guard guard(lock_);
  HandleSlot* free = FindSlot(0);
  // A std::list never moves its elements, so lock pointers already handed out stay valid as it
  // grows.
  HandleSlot& slot = free ? *free : slots_.emplace_back();
  // Counting starts at 1, as 0 would give the token of a free slot.
  slot.token = static_cast<uintptr_t>(++created_ * kTokenFactor);
  slot.manager = manager.release();
  return reinterpret_cast<void*>(slot.token);
} catch (const std::bad_alloc&) {
  return nullptr;
}

void CHandleFactory::RemoveHandle(const CISPManager* manager) {
  const std::lock_guard guard(lock_);
  for (HandleSlot& slot : slots_) {
    if (slot.manager != manager) continue;
    slot.token = 0;
    slot.manager = nullptr;
    return;
  }
}

void* CISPHandleFactory::CreateManagerHandle() {
  std::unique_ptr<CISPManager> manager(new (std::nothrow) CISPManager);
  return manager ? AddHandle(std::move(manager)) : nullptr;
}

void CISPHandleFactory::DestroyManagerHandle(CISPManager* manager) {
  // Removed first, so that no lookup can return the manager while it is being destroyed.
  RemoveHandle(manager);
  manager->Deinit();
  delete manager;
}

}  // namespace zrisp
