// An allocator for long vectors of zeros: storage from calloc, whose fresh pages are zero
// already, and elements made without a value written, so that the pages a vector never
// writes cost nothing. Only for vectors sized once of plain numbers, or of plain records whose
// first state is all zero bits (a vector grown again inside its capacity would keep old values
// in place of zeros).
#pragma once
#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>

namespace vorn {

template <class T>
struct ZeroedAlloc {
  using value_type = T;
  ZeroedAlloc() = default;
  template <class U>
  ZeroedAlloc(const ZeroedAlloc<U>&) noexcept {}
  T* allocate(std::size_t n) {
    void* p = std::calloc(n, sizeof(T));
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t) noexcept { std::free(p); }
  // Value-initialisation leaves calloc's zeros; any other construction is the usual one.
  template <class U>
  void construct(U*) noexcept {}
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
  template <class U>
  bool operator==(const ZeroedAlloc<U>&) const noexcept { return true; }
};

}  // namespace vorn
