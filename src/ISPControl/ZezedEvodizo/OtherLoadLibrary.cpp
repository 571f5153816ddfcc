/*
 * Loads the media library under a lock, keeps its module handle for the life of the process, and
 * fills the caller's table with its entry points.
 */
#include "src/ISPControl/ZezedEvodizo/OtherLoadLibrary.h"

#include <mutex>

#include "log/log.h"
#include "os/immortal.h"
#include "os/system.h"
#include "os/thread.h"

namespace zrisp {
namespace {

constexpr LogSource kLog("..\\src\\ISPControl\\ZezedEvodizo\\OtherLoadLibrary");
constexpr char kLibraryName[] = "ZezedEvodizo.dll";

Immortal<os::Lock> g_csMediaLoader;
void* g_hMPModule = nullptr;

template <class Entry>
void Resolve(Entry& entry, const char* name) {
  entry = reinterpret_cast<Entry>(os::GetProcAddress(g_hMPModule, name));
}

}  // namespace

ZR_ISP_STATUS LoadMediaLibrary(MediaLibrary* entries) {
  // Guards g_hMPModule, so that two modules starting at once do not both load the library. Resolve
  // reads the handle too and needs the lock held.
  const std::lock_guard lock(*g_csMediaLoader);
  if (!g_hMPModule) g_hMPModule = os::LoadLibrary(kLibraryName);
  if (!g_hMPModule) {
    kLog.Error("hMPModule is NULL, strMPDllName[%s], Ret[0x%x]", kLibraryName,
               ZR_ISP_E_LOAD_LIBRARY);
    return ZR_ISP_E_LOAD_LIBRARY;
  }
  Resolve(entries->createHandle, "ZR_MP_CreateHandle");
  Resolve(entries->destroyHandle, "ZR_MP_DestroyHandle");
  Resolve(entries->getVersion, "ZR_MP_GetVersion");
  Resolve(entries->rotate, "ZR_MP_Rotate");
  Resolve(entries->flip, "ZR_MP_Flip");
  return ZR_ISP_OK;
}

}  // namespace zrisp
