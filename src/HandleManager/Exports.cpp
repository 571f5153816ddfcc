// The six exported functions. No exception leaves them.

#include <exception>
#include <mutex>

#include "ZrISPControl.h"
#include "os/immortal.h"
#include "src/HandleManager/HandleFactory.h"

namespace zrisp {
namespace {

// The one place the version is written: CMakeLists.txt reads it from here.
constexpr uint32_t kVersion = 0x02000001;

// Its destructor never runs, so calls that are still under way while the process exits find the
// slots and their locks intact.
Immortal<CISPHandleFactory> g_registry;

// The library itself throws only when it runs out of memory.
template <class Operation>
ZR_ISP_STATUS WithoutExceptions(const Operation& operation) {
  try {
    return operation();
  } catch (const std::exception&) {
    return ZR_ISP_E_RESOURCE;
  }
}

// Runs operation(manager) under the handle's lock, if the handle is open.
template <class Operation>
ZR_ISP_STATUS WithManager(void* handle, const Operation& operation) {
  // The handle is looked up twice. The wait for the lock may outlast the handle, so FindManager
  // asks again once the lock is held, and a caller that lost the race gets ZR_ISP_E_HANDLE. Calls
  // on one handle run one after another, while different handles can work at the same time.
  os::Lock* lock = g_registry->FindLock(handle);
  if (!lock) return ZR_ISP_E_HANDLE;
  const std::lock_guard guard(*lock);
  CISPManager* manager = g_registry->FindManager(lock, handle);
  if (!manager) return ZR_ISP_E_HANDLE;
  return WithoutExceptions([&] { return operation(*manager); });
}

// Runs with the handle's lock held. That lock belongs to the slot and not to the manager, so the
// guard in WithManager can still release it after the manager is gone. `manager` must not be used
// afterwards.
ZR_ISP_STATUS Destroy(CISPManager& manager) {
  manager.Deinit();
  g_registry->DestroyManagerHandle(&manager);
  return ZR_ISP_OK;
}

}  // namespace
}  // namespace zrisp

using namespace zrisp;

uint32_t ZR_ISP_GetVersion(void) { return kVersion; }

ZR_ISP_STATUS ZR_ISP_CreateHandle(void** phHandle, const char* strCameraID, uint32_t enISPType,
                                  const InitInfo* pstInfo) {
  if (!phHandle || !pstInfo) return ZR_ISP_E_PARAMETER;
  // Null needs no test here, because WithManager answers it with ZR_ISP_E_HANDLE.
  void* handle = g_registry->CreateManagerHandle();
  return WithManager(handle, [&](CISPManager& manager) {
    const ZR_ISP_STATUS status =
        WithoutExceptions([&] { return manager.Init(strCameraID, enISPType, pstInfo); });
    // The caller's variable is written only on success and otherwise keeps its old value.
    if (status == ZR_ISP_OK) {
      *phHandle = handle;
    } else {
      Destroy(manager);
    }
    return status;
  });
}

ZR_ISP_STATUS ZR_ISP_DestroyHandle(void* hHandle) { return WithManager(hHandle, Destroy); }

ZR_ISP_STATUS ZR_ISP_GetValue(void* hHandle, const char* strKey, void* pstValue,
                              uint32_t nValueSize) {
  return WithManager(hHandle, [&](CISPManager& manager) {
    CISP_Base* module = manager.module();
    // A pipeline has no module to ask, so its handle ends here with ZR_ISP_E_NOT_CREATED.
    return module ? module->GetValue(strKey, pstValue, nValueSize) : ZR_ISP_E_NOT_CREATED;
  });
}

ZR_ISP_STATUS ZR_ISP_SetValue(void* hHandle, const char* strKey, const void* pstValue,
                              uint32_t nValueSize) {
  return WithManager(hHandle, [&](CISPManager& manager) {
    CISP_Base* module = manager.module();
    return module ? module->SetValue(strKey, pstValue, nValueSize) : ZR_ISP_E_NOT_CREATED;
  });
}

ZR_ISP_STATUS ZR_ISP_Process(void* hHandle, uint32_t enPrcType, void* pstParam,
                             uint32_t nParamSize) {
  return WithManager(hHandle, [&](CISPManager& manager) {
    return manager.Process(enPrcType, pstParam, nParamSize);
  });
}
