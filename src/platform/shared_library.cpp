// Loading shared libraries through the dynamic linker.
#include "platform/shared_library.h"

#include <dlfcn.h>

namespace platform {

void* OpenSharedLibrary(const char* name, std::string* error) {
  void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    *error = why ? why : name;
  }
  return library;
}

void* SharedLibrarySymbol(void* library, const char* symbol) {
  return dlsym(library, symbol);
}

}  // namespace platform
