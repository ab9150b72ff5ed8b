// A library opened while the program runs, its calls taken by name: the whole table or none.
#pragma once

namespace vorn {

struct LibraryLoad {
  explicit LibraryLoad(const char* library);
  // The call of that name into call; null when the library lacks it (the first such is kept).
  template <class F>
  void take(F& call, const char* name) {
    call = reinterpret_cast<F>(symbol(name));
  }
  void* symbol(const char* name);
  // True when the library opened and had every call taken; else says why on stderr as
  // "The <kind> library ..." and closes it.
  bool finish(const char* kind);

  const char* library;
  void* handle;
  const char* missing = nullptr;
};

}  // namespace vorn
