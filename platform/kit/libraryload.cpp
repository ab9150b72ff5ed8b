/*
 * Opens a shared library, looks up its calls by name and reports the outcome once at the end, so
 * callers need no check after each lookup.
 */
#include "platform/kit/libraryload.h"

#include <dlfcn.h>

#include <cstdio>

namespace vorn {

LibraryLoad::LibraryLoad(const char* library) : library(library), handle(dlopen(library, RTLD_NOW | RTLD_LOCAL)) {}

void* LibraryLoad::symbol(const char* name) {
  void* p = handle != nullptr ? dlsym(handle, name) : nullptr;
  if (p == nullptr && missing == nullptr) missing = name;
  return p;
}

bool LibraryLoad::finish(const char* kind) {
  // Tested before missing, which is also set when calls are taken after a failed open; symbol()
  // runs no dlsym then, so dlerror() still tells about dlopen.
  if (handle == nullptr) {
    std::fprintf(stderr, "The %s library %s cannot be loaded: %s\n", kind, library, dlerror());
    return false;
  }
  if (missing != nullptr) {
    std::fprintf(stderr, "The %s library %s has no %s\n", kind, library, missing);
    dlclose(handle);
    handle = nullptr;
    return false;
  }
  return true;
}

}  // namespace vorn
