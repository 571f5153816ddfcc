/* Unloads the library named by its argument while the threads of a handle are running. */

#include <ZrISPControl.h>
#include <dlfcn.h>
#include <stddef.h>
#include <unistd.h>

int main(int argc, char** argv) {
  void* library = argc == 2 ? dlopen(argv[1], RTLD_NOW) : NULL;
  if (!library) return 1;
  __typeof__(ZR_ISP_CreateHandle)* create = dlsym(library, "ZR_ISP_CreateHandle");
  const InitInfo info = {64, 64, {0}};
  void* handle = NULL;
  if (create(&handle, NULL, ZR_ISP_TYPE_CFA, &info) != ZR_ISP_OK || dlclose(library) != 0) return 1;
  return usleep(50000);
}
