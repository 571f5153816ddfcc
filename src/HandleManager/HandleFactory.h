// The registry of open handles. A handle is an opaque token that the registry maps to its manager,
// and no token is handed out twice in a process, so a stale or invented one does no harm: it is
// never followed, and never reaches a handle created after it.
//
// Lock order: a handle's lock, then the registry's, then the log's.

#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "os/thread.h"
#include "src/HandleManager/CISPManager.h"

namespace zrisp {

class CHandleFactory {
 public:
  // The lock that serialises the calls on a handle, or null. The handle can be destroyed while a
  // caller waits for that lock, so the caller asks FindManager once it holds it.
  os::Lock* FindLock(const void* handle);
  // The manager of the handle, if the handle still holds the slot of that lock; otherwise null.
  CISPManager* FindManager(const os::Lock* lock, const void* handle);

 protected:
  // The new handle of a manager, which the registry then holds until DestroyManagerHandle; null,
  // with the manager freed, if there is no memory for a new slot.
  void* AddHandle(std::unique_ptr<CISPManager> manager);
  void RemoveHandle(const CISPManager* manager);

 private:
  // A slot is reused but never removed: another thread may be waiting for its lock.
  struct HandleSlot {
    uintptr_t token = 0;  // Zero while the slot is free.
    CISPManager* manager = nullptr;
    os::Lock lock;
  };

  HandleSlot* FindSlot(uintptr_t token);

  os::Lock lock_;
  uint64_t created_ = 0;
  std::list<HandleSlot> slots_;
};

class CISPHandleFactory : public CHandleFactory {
 public:
  // The handle of a new manager, or null if there is no memory.
  void* CreateManagerHandle();
  // The caller holds the handle's lock.
  void DestroyManagerHandle(CISPManager* manager);
};

}  // namespace zrisp
