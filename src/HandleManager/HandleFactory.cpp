#include "src/HandleManager/HandleFactory.h"

#include <memory>
#include <mutex>
#include <new>

namespace zrisp {

CHandleFactory::HandleSlot* CHandleFactory::FindSlot(const void* handle) {
  for (HandleSlot& slot : slots_) {
    if (slot.hHandle == handle) return &slot;
  }
  return nullptr;
}

os::Lock* CHandleFactory::FindLock(const void* handle) {
  const std::lock_guard guard(lock_);
  HandleSlot* slot = handle ? FindSlot(handle) : nullptr;
  return slot ? &slot->lock : nullptr;
}

void* CHandleFactory::FindHandle(const os::Lock* lock) {
  const std::lock_guard guard(lock_);
  for (const HandleSlot& slot : slots_) {
    if (&slot.lock == lock) return slot.hHandle;
  }
  return nullptr;
}

bool CHandleFactory::AddHandle(void* handle) try {
  const std::lock_guard guard(lock_);
  HandleSlot* free = FindSlot(nullptr);
  (free ? *free : slots_.emplace_back()).hHandle = handle;
  return true;
} catch (const std::bad_alloc&) {
  return false;
}

void CHandleFactory::RemoveHandle(const void* handle) {
  const std::lock_guard guard(lock_);
  if (HandleSlot* slot = FindSlot(handle)) slot->hHandle = nullptr;
}

CISPManager* CISPHandleFactory::CreateManagerHandle() {
  std::unique_ptr<CISPManager> manager(new (std::nothrow) CISPManager);
  return manager && AddHandle(manager.get()) ? manager.release() : nullptr;
}

void CISPHandleFactory::DestroyManagerHandle(CISPManager* manager) {
  RemoveHandle(manager);
  manager->Deinit();
  delete manager;
}

}  // namespace zrisp
