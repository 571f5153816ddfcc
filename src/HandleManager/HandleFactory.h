// The registry of open handles. A handle is only ever followed after it has been found here, so a
// stale or invented one does no harm.
//
// Lock order: a handle's lock, then the registry's, then the log's.

#pragma once

#include <list>

#include "os/thread.h"
#include "src/HandleManager/CISPManager.h"

namespace zrisp {

class CHandleFactory {
 public:
  // The lock that serialises the calls on a handle, or null. The handle can be destroyed while a
  // caller waits for that lock, so the caller asks FindHandle once it holds it.
  os::Lock* FindLock(const void* handle);
  void* FindHandle(const os::Lock* lock);

 protected:
  // False if there is no memory for a new slot.
  bool AddHandle(void* handle);
  void RemoveHandle(const void* handle);

 private:
  // A slot is reused but never removed: another thread may be waiting for its lock.
  struct HandleSlot {
    void* hHandle = nullptr;  // Null while the slot is free.
    os::Lock lock;
  };

  HandleSlot* FindSlot(const void* handle);

  os::Lock lock_;
  std::list<HandleSlot> slots_;
};

class CISPHandleFactory : public CHandleFactory {
 public:
  // Null if there is no memory.
  CISPManager* CreateManagerHandle();
  // The caller holds the handle's lock.
  void DestroyManagerHandle(CISPManager* manager);
};

}  // namespace zrisp
